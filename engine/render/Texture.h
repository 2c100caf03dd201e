// Texture: a decoded picture shared by the nodes that show it. It keeps its pixels in memory and
// is uploaded lazily by the renderer in use (which keeps its own copy until the texture goes
// away). Reloading replaces the pixels in place, so the nodes holding it show the new picture.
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
    // A new texture holding a copy of the picture, autoreleased; null for an empty image.
    // `path` names where it came from ("" for generated pictures such as text).
    static Texture* createWithImage(const Image& image, const std::string& path);
    bool init(const Image& image, const std::string& path);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // The size in design units: one unit per pixel.
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const std::string& getPath() const { return _path; }

    // Straight-alpha RGBA8 pixels, rows top to bottom.
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    // Replaces the picture (reload); false, nothing changed, for an empty image.
    bool updateWithImage(const Image& image);
    // Grows by one each time the pixels change, so that renderers know to upload again.
    unsigned getGeneration() const { return _generation; }

private:
    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    std::string _path;
    unsigned _generation = 1;
};

}  // namespace gx
