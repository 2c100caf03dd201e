// TextureCache: the pictures loaded from files, each decoded once and kept by its full path
// until removed. Depends on Image, Texture and FileLookup. Engine thread only, except that
// preloadImages decodes on a worker thread of its own: the worker only reads the files and
// decodes them; every texture is made and cached on the engine thread. Where there are no threads
// (the browser), addPreloadedImages decodes one preloaded picture a call instead.
//
// A worker's list runs at most kDecodeAheadBytes ahead of the uploads: it starts its next picture
// only while the pictures it decoded that are still in main memory (not yet uploaded and let go,
// see Texture::releasePixels) come to less than that. Decoding is many times faster than the
// uploads that a frame's budget allows, so the decoded copies would otherwise pile up beside
// their uploads. The first picture of a list never waits. Where nothing uploads (a null
// renderer), a list stops once that much is decoded, and addImage decodes the rest when asked.
#pragma once

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace gx {

class TextureCache {
public:
    // A 1024 x 1024 picture: small pictures decode while others upload; a large one waits until
    // those before it are uploaded, so that its decode (twice its size for a moment) and its upload
    // come on top of no other decoded copy.
    static constexpr size_t kDecodeAheadBytes = size_t{4} << 20;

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
    // reports them as usual. The worker paces itself to the uploads (see above).
    void preloadImages(const std::vector<std::string>& files);
    // Caches the pictures the worker has finished by now, without waiting (once a frame), and
    // lets the worker go on past those whose pixels have been let go since.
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
    // Caches a picture a worker decoded, counted as decoded ahead until its pixels are let go.
    Texture* addDecodedAhead(const std::string& key, Image image);
    // Takes out of the count the pictures decoded ahead whose pixels have been let go (or that
    // left the cache), and wakes the workers when that made room.
    void countPicturesLetGo();
    // Takes the bytes out of the count of pixels decoded ahead and wakes the workers waiting for
    // room, or for a picture of theirs that the engine thread took.
    void wakeWorkers(size_t bytesLetGo);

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

    // What the workers decoded ahead and is still in main memory, shared with them.
    struct DecodedAhead {
        std::mutex mutex;
        std::condition_variable changed;
        size_t bytes = 0;
        bool stopping = false;  // the preloads are being dropped: waiting workers skip the rest
    };

    // Pictures given to a worker, by full path.
    std::unordered_map<std::string, Preload> _pending;
    std::vector<std::future<void>> _workers;
    std::shared_ptr<DecodedAhead> _ahead = std::make_shared<DecodedAhead>();
    // The cached pictures decoded ahead whose pixels may still be in memory, with their bytes.
    std::vector<std::pair<std::string, size_t>> _heldAhead;
};

}  // namespace gx
