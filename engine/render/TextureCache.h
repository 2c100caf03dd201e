// TextureCache: the pictures loaded from files, each decoded once and kept by its full path
// until removed. Depends on Image, Texture and FileLookup. Engine thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace gx {

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of the file (looked up with FileLookup), decoded on first use and cached by
    // its full path; the cache holds it. Null and one logged line ("texture: ...") when the
    // file is missing or cannot be decoded.
    Texture* addImage(const std::string& file);
    // The cached texture of the file, or null when it was not loaded; never loads.
    Texture* getTextureForKey(const std::string& file) const;
    // Drops the cache's reference; nodes showing the texture keep theirs.
    void removeTexture(const std::string& file);
    // Decodes the file again into the cached texture (nodes showing it follow). Loads it when it
    // was not cached; logs one line and keeps the old pixels when the file fails.
    void reloadTexture(const std::string& file);
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& file) const;

    std::unordered_map<std::string, RefPtr<Texture>> _textures;
};

}  // namespace gx
