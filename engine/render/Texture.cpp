#include "engine/render/Texture.h"

#include "engine/render/Image.h"

namespace gx {

namespace {

bool everyPixelOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

}  // namespace

Texture* Texture::createWithImage(Image image, const std::string& path) {
    return gx::create<Texture>(std::move(image), path);
}

bool Texture::init(Image image, const std::string& path) {
    _path = path;
    return updateWithImage(std::move(image));
}

bool Texture::updateWithImage(Image image) {
    if (image.isEmpty()) return false;
    _width = image.getWidth();
    _height = image.getHeight();
    _pixels = std::move(image.getPixels());
    _opaque = everyPixelOpaque(_pixels);
    ++_generation;
    return true;
}

}  // namespace gx
