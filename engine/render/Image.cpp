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
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return false;
    const int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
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

bool Image::saveToFile(const std::string& path) const {
    if (isEmpty()) return false;
    const bool png = endsWith(path, ".png");
    const bool jpeg = endsWith(path, ".jpg") || endsWith(path, ".jpeg");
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
