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
    // A new texture holding the picture, autoreleased; null for an empty image. Pass the image
    // with std::move to hand its pixels over without a copy. `path` names where it came from
    // ("" for generated pictures such as text).
    static Texture* createWithImage(Image image, const std::string& path);
    bool init(Image image, const std::string& path);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // The size in design units: one unit per pixel.
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const std::string& getPath() const { return _path; }

    // Straight-alpha RGBA8 pixels, rows top to bottom.
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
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
};

}  // namespace gx
