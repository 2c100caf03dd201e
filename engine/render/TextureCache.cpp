#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"

namespace gx {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

std::string TextureCache::keyFor(const std::string& file) const {
    return FileLookup::getInstance().fullPathForFilename(file);
}

Texture* TextureCache::addImage(const std::string& file) {
    const std::string key = keyFor(file);
    if (key.empty()) {
        log("texture: \"%s\" is missing", file.c_str());
        return nullptr;
    }
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    Image image;
    if (!image.initWithFile(key)) {
        log("texture: \"%s\" cannot be decoded", key.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createWithImage(image, key);
    _textures.emplace(key, texture);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = _textures.find(keyFor(file));
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(const std::string& file) {
    const std::string key = keyFor(file);
    if (!key.empty()) {
        _textures.erase(key);
        return;
    }
    // The file may be gone since it was loaded: match the name against the cached paths.
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        const std::string& path = it->first;
        const bool sameName =
            path == file || (path.size() > file.size() && path[path.size() - file.size() - 1] == '/' &&
                             path.compare(path.size() - file.size(), file.size(), file) == 0);
        if (sameName) {
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::reloadTexture(const std::string& file) {
    const std::string key = keyFor(file);
    auto it = key.empty() ? _textures.end() : _textures.find(key);
    if (it == _textures.end()) {
        addImage(file);
        return;
    }
    Image image;
    if (!image.initWithFile(key) || !it->second->updateWithImage(image))
        log("texture: cannot reload \"%s\"; keeping the old picture", key.c_str());
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace gx
