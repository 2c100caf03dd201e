#include "engine/render/TextureCache.h"
#include "engine/base/Installed.h"

#include <chrono>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"

namespace gx {

TextureCache& TextureCache::getInstance() {
    return Installed<TextureCache>::require("the texture cache", [] { return new TextureCache(); });
}

TextureCache::~TextureCache() { dropPreloads(); }

std::string TextureCache::keyFor(const std::string& file) const {
    return FileLookup::getInstance().fullPathForFilename(file);
}

Texture* TextureCache::findCached(const std::string& file) const {
    auto it = _textures.find(file);
    return it == _textures.end() ? nullptr : it->second.get();
}

Texture* TextureCache::addImage(const std::string& file) {
    // Sprite frames name their page by its full path, the cache's key: found without a lookup.
    if (Texture* cached = findCached(file)) return cached;
    const std::string key = keyFor(file);
    if (key.empty()) {
        log("texture: \"%s\" is missing", file.c_str());
        return nullptr;
    }
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    countPicturesLetGo();
    // A preload the worker has started (or finished) is waited for: its decode is well under
    // way. One still queued is not (the worker may have a long list before it): decoding here
    // costs no more than the wait would.
    if (auto pending = _pending.find(key); pending != _pending.end()) {
        Preload preload = std::move(pending->second);
        _pending.erase(pending);
        auto queued = PreloadState::Queued;
        if (!preload.state->compare_exchange_strong(queued, PreloadState::Taken))
            return addDecodedAhead(key, preload.image.get());
        // Its worker may be waiting to decode it.
        wakeWorkers(0);
    }
    Image image;
    image.initWithFile(key);
    return addDecoded(key, std::move(image));
}

Texture* TextureCache::addDecoded(const std::string& key, Image image) {
    if (image.isEmpty()) {
        log("texture: \"%s\" cannot be decoded", key.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createFromFile(std::move(image), key);
    // emplace would keep an older entry, so callers come here only with a key that is not cached.
    _textures.emplace(key, texture);
    return texture;
}

Texture* TextureCache::addDecodedAhead(const std::string& key, Image image) {
    const size_t bytes = image.getPixels().size();
    Texture* texture = addDecoded(key, std::move(image));
    if (texture) _heldAhead.emplace_back(key, bytes);
    return texture;
}

void TextureCache::countPicturesLetGo() {
    size_t letGo = 0;
    std::erase_if(_heldAhead, [&](const std::pair<std::string, size_t>& held) {
        const Texture* texture = findCached(held.first);
        if (texture && texture->hasPixelsInMemory()) return false;
        letGo += held.second;
        return true;
    });
    if (letGo > 0) wakeWorkers(letGo);
}

void TextureCache::wakeWorkers(size_t bytesLetGo) {
    {
        // Under the lock, so that a worker checking whether to wait sees the change or its wake-up.
        std::lock_guard lock(_ahead->mutex);
        _ahead->bytes -= bytesLetGo;
    }
    _ahead->changed.notify_all();
}

void TextureCache::preloadImages(const std::vector<std::string>& files) {
    struct Job {
        std::string path;
        std::promise<Image> decoded;
        std::shared_ptr<std::atomic<PreloadState>> state;
    };
    std::vector<Job> jobs;
    for (const std::string& file : files) {
        std::string key = keyFor(file);
        if (key.empty() || _textures.count(key) || _pending.count(key)) continue;
        Job job{key, {}, std::make_shared<std::atomic<PreloadState>>(PreloadState::Queued)};
        _pending.emplace(std::move(key), Preload{job.decoded.get_future(), job.state});
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) return;
    // The worker reads by full path, so it never touches the lookup's state.
    auto decode = [ahead = _ahead](std::vector<Job> list) {
        for (size_t i = 0; i < list.size(); ++i) {
            Job& job = list[i];
            if (i > 0) {
                std::unique_lock lock(ahead->mutex);
                ahead->changed.wait(lock, [&] {
                    return ahead->stopping || ahead->bytes < kDecodeAheadBytes ||
                           job.state->load() != PreloadState::Queued;
                });
            }
            Image image;
            std::vector<uint8_t> bytes;
            auto queued = PreloadState::Queued;
            if (job.state->compare_exchange_strong(queued, PreloadState::Decoding) && readWholeFile(job.path, bytes) &&
                image.initWithData(bytes.data(), bytes.size())) {
                // Counted before the engine thread can take it, and so let it go.
                std::lock_guard lock(ahead->mutex);
                ahead->bytes += image.getPixels().size();
            }
            job.decoded.set_value(std::move(image));
        }
        if (!kIsBrowser) Image::releaseThreadState();
    };
    if (!kIsBrowser) {
        _workers.push_back(std::async(std::launch::async, decode, std::move(jobs)));
        return;
    }
    // No threads: each picture is a slice of its own, which addPreloadedImages runs one a call.
    for (Job& job : jobs) {
        std::vector<Job> one;
        one.push_back(std::move(job));
        _workers.push_back(std::async(std::launch::deferred, decode, std::move(one)));
    }
}

void TextureCache::addPreloadedImages() {
    runOneSlice();
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->second.image.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        addDecodedAhead(it->first, it->second.image.get());
        it = _pending.erase(it);
    }
    countPicturesLetGo();
    std::erase_if(_workers, [](const std::future<void>& worker) {
        return !worker.valid() || worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

void TextureCache::runOneSlice() {
    for (std::future<void>& worker : _workers)
        if (worker.valid() && worker.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
            worker.get();
            return;
        }
}

void TextureCache::forgetPreload(const std::string& key) {
    auto it = _pending.find(key);
    if (it == _pending.end()) return;
    auto queued = PreloadState::Queued;
    // Decoded, or being decoded: its pixels leave the count once dropped.
    const bool queuedStill = it->second.state->compare_exchange_strong(queued, PreloadState::Taken);
    const size_t bytes = queuedStill ? 0 : it->second.image.get().getPixels().size();
    _pending.erase(it);
    wakeWorkers(bytes);
}

void TextureCache::dropPreloads() {
    for (auto& [key, preload] : _pending) {
        auto queued = PreloadState::Queued;
        preload.state->compare_exchange_strong(queued, PreloadState::Taken);
    }
    _pending.clear();
    {
        std::lock_guard lock(_ahead->mutex);
        _ahead->stopping = true;
    }
    _ahead->changed.notify_all();
    _workers.clear();  // waits for each worker to finish its list
    // What the workers decoded and nobody took is gone: the cached pictures are what is left.
    std::lock_guard lock(_ahead->mutex);
    _ahead->stopping = false;
    _ahead->bytes = 0;
    for (const auto& [key, bytes] : _heldAhead) _ahead->bytes += bytes;
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    if (Texture* cached = findCached(file)) return cached;
    auto it = _textures.find(keyFor(file));
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(const std::string& file) {
    const std::string key = keyFor(file);
    if (!key.empty()) {
        _textures.erase(key);
        forgetPreload(key);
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
    // A decode under way may have read the file before it changed.
    if (!key.empty()) forgetPreload(key);
    auto it = key.empty() ? _textures.end() : _textures.find(key);
    if (it == _textures.end()) {
        addImage(file);
        return;
    }
    Image image;
    if (!image.initWithFile(key) || !it->second->updateWithImage(std::move(image)))
        log("texture: cannot reload \"%s\"; keeping the old picture", key.c_str());
}

void TextureCache::removeAllTextures() {
    dropPreloads();
    _textures.clear();
    countPicturesLetGo();
}

}  // namespace gx
