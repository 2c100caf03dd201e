#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"

namespace gx {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Collects what SDL writes into an SDL_RWops, so that the file itself is written atomically.
struct MemoryWriter {
    std::string bytes;

    static size_t write(SDL_RWops* ops, const void* data, size_t size, size_t count) {
        auto* self = static_cast<MemoryWriter*>(ops->hidden.unknown.data1);
        self->bytes.append(static_cast<const char*>(data), size * count);
        return count;
    }
    static Sint64 size(SDL_RWops* ops) {
        return static_cast<Sint64>(static_cast<MemoryWriter*>(ops->hidden.unknown.data1)->bytes.size());
    }
    static Sint64 seek(SDL_RWops* ops, Sint64 offset, int whence) {
        // Encoders only ask where they are; writing is strictly sequential.
        auto* self = static_cast<MemoryWriter*>(ops->hidden.unknown.data1);
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
            return static_cast<Sint64>(self->bytes.size());
        return -1;
    }
    static size_t read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static int close(SDL_RWops*) { return 0; }
};

uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPngName(const std::string& path) { return endsWith(path, ".png"); }
bool isJpegName(const std::string& path) { return endsWith(path, ".jpg") || endsWith(path, ".jpeg"); }

// The picture's size as its PNG or JPEG header states it, read before anything is decoded;
// false when the bytes are neither (or the header is cut short).
bool statedSize(const uint8_t* data, size_t size, uint64_t& width, uint64_t& height) {
    if (size >= 24 && std::memcmp(data, kPngSignature, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        width = bigEndian(data + 16, 4);
        height = bigEndian(data + 20, 4);
        return true;
    }
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    // JPEG: walk the marker segments up to the frame header (SOF0..SOF15 but DHT, JPG, DAC).
    for (size_t at = 2; at + 4 <= size;) {
        if (data[at] != 0xFF) return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const size_t length = bigEndian(data + at + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size) return false;
            height = bigEndian(data + at + 5, 2);
            width = bigEndian(data + at + 7, 2);
            return true;
        }
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

// The surface's pixels as RGBA8 rows without gaps; empty when SDL cannot convert them.
// True-colour pictures are converted straight into the buffer; a paletted or colour-keyed one
// goes through a converted surface, which turns its key into transparency.
std::vector<uint8_t> toRgba(SDL_Surface* decoded) {
    const int w = decoded->w, h = decoded->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    const bool direct = !SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) && SDL_HasColorKey(decoded) == SDL_FALSE;
    if (direct && SDL_LockSurface(decoded) == 0) {
        const int result = SDL_ConvertPixels(w, h, decoded->format->format, decoded->pixels, decoded->pitch,
                                             SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
        SDL_UnlockSurface(decoded);
        if (result == 0) return pixels;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

}  // namespace

bool Image::initWithFile(const std::string& path) {
    _pixels.clear();
    _width = _height = 0;
    const std::vector<uint8_t> data = FileLookup::getInstance().getDataFromFile(path);
    if (data.empty()) return false;
    return initWithData(data.data(), data.size());
}

bool Image::initWithData(const uint8_t* data, size_t size) {
    _pixels.clear();
    _width = _height = 0;
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    // A few kilobytes can state a picture of gigabytes: refuse it before decoding anything.
    uint64_t statedWidth = 0, statedHeight = 0;
    if (statedSize(data, size, statedWidth, statedHeight) && statedWidth * statedHeight > kMaxPixels) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return false;
    std::vector<uint8_t> pixels = toRgba(decoded);
    const int w = decoded->w, h = decoded->h;
    SDL_FreeSurface(decoded);
    return initWithRGBA(std::move(pixels), w, h);
}

bool Image::initWithRGBA(std::vector<uint8_t> pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) {
        _pixels.clear();
        _width = _height = 0;
        return false;
    }
    _pixels = std::move(pixels);
    _width = width;
    _height = height;
    return true;
}

void Image::releaseThreadState() { SDL_TLSCleanup(); }

bool Image::isEncodedFor(const uint8_t* data, size_t size, const std::string& path) {
    if (!data) return false;
    if (isPngName(path)) return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
    if (isJpegName(path)) return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    return false;
}

bool Image::saveToFile(const std::string& path) const {
    if (isEmpty()) return false;
    const bool png = isPngName(path);
    const bool jpeg = isJpegName(path);
    if (!png && !jpeg) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(_pixels.data()), _width, _height, 32,
                                                              _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    MemoryWriter writer;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &writer;
    rw->size = MemoryWriter::size;
    rw->seek = MemoryWriter::seek;
    rw->read = MemoryWriter::read;
    rw->write = MemoryWriter::write;
    rw->close = MemoryWriter::close;
    // JPEG has no alpha: quality 90 keeps flat colours within a few steps.
    const int result = png ? IMG_SavePNG_RW(surface, rw, 0) : IMG_SaveJPG_RW(surface, rw, 0, 90);
    SDL_FreeRW(rw);
    SDL_FreeSurface(surface);
    if (result != 0 || writer.bytes.empty()) return false;
    return writeFileAtomically(path, writer.bytes);
}

}  // namespace gx
