// SpriteFrameCache: the process's sprite frames by name, filled from sprite-sheet plists whose
// page images go into the texture cache. Retains each frame it holds. A sheet that cannot be
// read adds nothing and logs one line. Engine thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace gx {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    // Adds the frames of a sprite-sheet plist (looked up with FileLookup): "frames" {name:
    // {"frame", "offset", "rotated", "sourceSize"}} and "metadata" {"textureFileName"}, the
    // texture beside the plist (loaded into the texture cache). A malformed plist, a malformed
    // frame or a missing page image adds nothing and logs one line ("sprite-sheet: ...").
    // Loading the same plist again does nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    // Removes the frames that plist added (frames replaced since by another sheet stay).
    void removeSpriteFramesFromFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Retains the frame under its name, replacing an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame);
    // The frame, or null when no sheet provided it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    // Full plist path -> the frames it added.
    std::unordered_map<std::string, std::vector<RefPtr<SpriteFrame>>> _loadedSheets;
};

}  // namespace gx
