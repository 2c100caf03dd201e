#include "engine/render/Texture.h"

#include "engine/render/Image.h"

namespace gx {

Texture* Texture::createWithImage(const Image& image, const std::string& path) {
    return gx::create<Texture>(image, path);
}

bool Texture::init(const Image& image, const std::string& path) {
    _path = path;
    return updateWithImage(image);
}

bool Texture::updateWithImage(const Image& image) {
    if (image.isEmpty()) return false;
    _pixels = image.getPixels();
    _width = image.getWidth();
    _height = image.getHeight();
    ++_generation;
    return true;
}

}  // namespace gx
