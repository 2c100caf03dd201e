/*
 * Keeps a picture's pixels, size and opacity in step. Both init and a reload go through
 * updateWithImage, which is where the generation grows. After releasePixels, getPixels may decode
 * the file again, but it leaves size, opacity and generation alone.
 */
#include "engine/render/Texture.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace gx {

namespace {

bool everyPixelOpaque(const std::vector<uint8_t>& rgba) {
    // Starts at 3, the alpha byte of the first RGBA pixel.
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

}  // namespace

Texture* Texture::createWithImage(Image image, const std::string& path) {
    return gx::create<Texture>(std::move(image), path);
}

Texture* Texture::createFromFile(Image image, const std::string& path) {
    return gx::create<Texture>(std::move(image), path, true);
}

bool Texture::init(Image image, const std::string& path, bool decodedFromFile) {
    _path = path;
    _decodedFromFile = decodedFromFile;
    return updateWithImage(std::move(image));
}

const std::vector<uint8_t>& Texture::getPixels() {
    if (!_pixels.empty()) return _pixels;
    Image image;
    // The size must still match, because the buffer has to agree with _width and _height, which
    // are not updated here.
    if (image.initWithFile(_path) && image.getWidth() == _width && image.getHeight() == _height)
        _pixels = std::move(image.getPixels());
    else
        log("texture: \"%s\" no longer gives its %dx%d picture", _path.c_str(), _width, _height);
    return _pixels;
}

void Texture::releasePixels() {
    if (!_decodedFromFile) return;
    _pixels.clear();
    _pixels.shrink_to_fit();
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
