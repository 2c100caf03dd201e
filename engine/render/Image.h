// Image: a decoded picture as straight-alpha RGBA8 pixels, rows top to bottom. Decodes PNG and
// JPEG (whatever SDL2_image reads) from a file or from memory, and saves PNG or JPEG chosen by the
// file name's extension, alpha kept in PNG. Logs nothing: callers say what the picture was for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gx {

class Image {
public:
    // The largest picture decoded: 4096 x 4096 pixels (64 MiB of RGBA).
    static constexpr uint64_t kMaxPixels = 4096ull * 4096;

    // Decodes the file (looked up with FileLookup; an absolute path as it is). False, the image
    // left empty, when it is missing or cannot be decoded.
    bool initWithFile(const std::string& path);
    // Decodes the encoded bytes (never reads past size). False, the image empty, on failure, and
    // for a PNG or JPEG whose header states more than kMaxPixels pixels.
    bool initWithData(const uint8_t* data, size_t size);
    // Takes width * height * 4 bytes of RGBA8 pixels. False (image empty) when the sizes disagree.
    bool initWithRGBA(std::vector<uint8_t> pixels, int width, int height);

    // Writes ".png" (alpha kept) or ".jpg"/".jpeg" (no alpha, quality 90) atomically: the file is
    // either the whole new picture or untouched. False for an empty image, another extension
    // or a write failure.
    bool saveToFile(const std::string& path) const;

    // True when the encoded bytes already are the format that saveToFile would write for the
    // path's extension (PNG bytes for ".png", JPEG bytes for ".jpg"/".jpeg"); looks at the
    // signature only, not at whether the rest decodes.
    static bool isEncodedFor(const uint8_t* data, size_t size, const std::string& path);
    // Frees the per-thread state that decoding and encoding leave in SDL, which only SDL's own
    // threads free: a thread of ours that used an Image calls it as it ends. Never on the thread
    // that draws (SDL keeps its current GL context there).
    static void releaseThreadState();

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _pixels.empty(); }
    // RGBA8, width * height * 4 bytes.
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    std::vector<uint8_t>& getPixels() { return _pixels; }

private:
    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
};

}  // namespace gx
