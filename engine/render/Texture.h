// Texture: a decoded picture shared by the nodes that show it. It holds its pixels in memory
// until a renderer has uploaded them (the renderer keeps its own copy until the texture goes
// away); a texture read from a file then lets them go and decodes the file again when they are
// asked for once more (another renderer, a reload check). A picture made in memory (text) keeps
// them. Reloading replaces the pixels in place, so the nodes holding it show the new picture.
// Engine thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace gx {

class Image;

class Texture : public Ref {
public:
    // A new texture holding the picture, autoreleased; null for an empty image. Pass the image
    // with std::move to hand its pixels over without a copy. `path` names the file it was
    // decoded from ("" for generated pictures such as text).
    static Texture* createWithImage(Image image, const std::string& path);
    // The same for a picture just decoded from the file at `path`, which may then let its pixels
    // go once uploaded (see releasePixels).
    static Texture* createFromFile(Image image, const std::string& path);
    bool init(Image image, const std::string& path, bool decodedFromFile = false);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // The size in design units: one unit per pixel.
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const std::string& getPath() const { return _path; }

    // Straight-alpha RGBA8 pixels, rows top to bottom. Pixels let go are decoded again from the
    // file first; empty (one logged line) when the file no longer gives this picture's size.
    const std::vector<uint8_t>& getPixels();
    // Lets the pixels go when the texture was decoded from a file (createFromFile); any other
    // keeps them. Renderers call this once they hold an upload.
    void releasePixels();
    bool hasPixelsInMemory() const { return !_pixels.empty(); }
    // Replaces the picture (reload), taking the image's pixels; false, nothing changed, for an
    // empty image.
    bool updateWithImage(Image image);
    // True when every pixel is fully opaque, so that drawing it "over" needs no blending.
    bool isOpaque() const { return _opaque; }
    // Grows by one each time the pixels change, so that renderers know to upload again.
    unsigned getGeneration() const { return _generation; }

private:
    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    std::string _path;
    unsigned _generation = 1;
    bool _opaque = false;
    bool _decodedFromFile = false;
};

}  // namespace gx
