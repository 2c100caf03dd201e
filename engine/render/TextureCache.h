// TextureCache: the pictures loaded from files, each decoded once and kept by its full path
// until removed. Depends on Image, Texture and FileLookup. Engine thread only, except that
// preloadImages decodes on a worker thread of its own: the worker only reads the files and
// decodes them; every texture is made and cached on the engine thread. Where there are no threads
// (the browser), addPreloadedImages decodes one preloaded picture a call instead.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace gx {

class TextureCache {
public:
    static TextureCache& getInstance();
    ~TextureCache();

    // The texture of the file (looked up with FileLookup), decoded on first use and cached by
    // its full path; the cache holds it. A name that is a cached full path is answered without
    // asking the disk. Null and one logged line ("texture: ...") when the file is missing or
    // cannot be decoded.
    Texture* addImage(const std::string& file);
    // Starts decoding the files (looked up now) on one worker thread, in order, so that a later
    // addImage finds them decoded. An addImage of one that the worker is decoding waits for it;
    // of one still queued behind others, decodes it itself and the worker skips it. Names that
    // are missing, cached or already under way are skipped without a word; a later addImage
    // reports them as usual.
    void preloadImages(const std::vector<std::string>& files);
    // Caches the pictures the worker has finished by now, without waiting (once a frame).
    void addPreloadedImages();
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
    friend class EngineServices;
    TextureCache() = default;
    std::string keyFor(const std::string& file) const;
    // The texture cached under exactly this full path, or null.
    Texture* findCached(const std::string& file) const;
    // Caches the decoded picture of the key (null and one line when it failed).
    Texture* addDecoded(const std::string& key, Image image);
    // Forgets the pictures under way, waiting for the workers to finish.
    void dropPreloads();

    std::unordered_map<std::string, RefPtr<Texture>> _textures;
    // A picture given to a worker: queued, being decoded (or done), or taken back by the engine
    // thread before the worker came to it. The worker and the engine thread each claim it from
    // queued; whichever wins decodes it.
    enum class PreloadState { Queued, Decoding, Taken };
    struct Preload {
        std::future<Image> image;
        std::shared_ptr<std::atomic<PreloadState>> state;
    };
    // Drops the preload of the key; one still queued is skipped by its worker.
    void forgetPreload(const std::string& key);
    // Without threads: runs the first preload slice not yet run, if any.
    void runOneSlice();

    // Pictures given to a worker, by full path.
    std::unordered_map<std::string, Preload> _pending;
    std::vector<std::future<void>> _workers;
};

}  // namespace gx
