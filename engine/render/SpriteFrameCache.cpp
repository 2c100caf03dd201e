/*
 * Turns sprite-sheet plists into named frames and keeps two records of them: the frames by name,
 * and for each loaded plist the frames it brought in. Loading resolves the plist's path, parses
 * the dictionary, finds the page picture, has the texture cache decode it, checks the frames
 * against the page's size and only then touches either record. The second record makes a repeated
 * load a no-op and lets a sheet be removed without taking away frames that have since replaced its
 * own. Frames refer to their page by path, so removing frames here leaves the texture cache as it
 * was.
 */
#include "engine/render/SpriteFrameCache.h"
#include "engine/base/Installed.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/Plist.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace gx {

SpriteFrameCache& SpriteFrameCache::getInstance() {
    return Installed<SpriteFrameCache>::require("the sprite frame cache", [] { return new SpriteFrameCache(); });
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames[frame->getName()] = frame;
}

// The pointer comes back without a reference for the caller, who must retain it to keep it past a
// removal or a replacement of that name.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

// The sheet that brought the frame stays recorded as loaded, so adding its plist again does not
// bring the name back until that sheet is removed.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

// Both records go together; with the sheets still recorded, a later load of the same plist would
// return early and add nothing.
void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _loadedSheets.clear();
}

// --- sprite-sheet plists ----------------------------------------------------------------

namespace {

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}" (white space allowed) into out; false unless
// the text holds exactly `count` numbers in that shape.
bool parseBraced(const std::string& text, float* out, int count) {
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
    int n = 0;
    // Stays 0 unless sscanf gets past the closing brace, as %n does not count towards its result.
    // "{1,2" yields two numbers but consumed 0 against a length of 4, and "{1,2}x" consumes 5 of
    // 6; both are refused.
    int consumed = 0;
    if (count == 2) {
        if (std::sscanf(compact.c_str(), "{%f,%f}%n", &out[0], &out[1], &consumed) == 2) n = 2;
    } else if (count == 4) {
        if (std::sscanf(compact.c_str(), "{{%f,%f},{%f,%f}}%n", &out[0], &out[1], &out[2], &out[3], &consumed) == 4)
            n = 4;
    }
    return n == count && consumed == static_cast<int>(compact.size());
}

// Keeps the trailing slash, so that a file name can be appended directly: "/art/ui.plist" gives
// "/art/".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

const Value* findKey(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// One frame's entry in the "frames" dictionary, read from the common key names ("frame",
// "offset", "rotated", "sourceSize") or their newer spellings ("textureRect", "spriteOffset",
// "textureRotated", "spriteSourceSize"). False with the reason when it is malformed.
bool readFrameEntry(const ValueMap& entry, Rect& rect, bool& rotated, Point& offset, Size& source, std::string& error) {
    // The newer spelling is tried only when the common key is absent; a common key with a bad
    // value fails the entry.
    const Value* frame = findKey(entry, "frame");
    if (!frame) frame = findKey(entry, "textureRect");
    const Value* off = findKey(entry, "offset");
    if (!off) off = findKey(entry, "spriteOffset");
    const Value* rot = findKey(entry, "rotated");
    if (!rot) rot = findKey(entry, "textureRotated");
    const Value* src = findKey(entry, "sourceSize");
    if (!src) src = findKey(entry, "spriteSourceSize");
    float r[4], o[2], s[2];
    if (!frame || frame->getType() != Value::Type::String || !parseBraced(frame->asString(), r, 4)) {
        error = "a bad or missing \"frame\"";
        return false;
    }
    // An origin of 0 is valid, a width or height of 0 is not.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0) {
        error = "a negative or empty \"frame\"";
        return false;
    }
    o[0] = o[1] = 0;
    if (off && (off->getType() != Value::Type::String || !parseBraced(off->asString(), o, 2))) {
        error = "a bad \"offset\"";
        return false;
    }
    // Without a source size the frame counts as untrimmed: "{{2,2},{30,40}}" alone gives a 30 x 40
    // source.
    s[0] = r[2];
    s[1] = r[3];
    if (src && (src->getType() != Value::Type::String || !parseBraced(src->asString(), s, 2))) {
        error = "a bad \"sourceSize\"";
        return false;
    }
    if (rot && rot->getType() != Value::Type::Bool) {
        error = "a \"rotated\" that is not true or false";
        return false;
    }
    // The outputs are written only after the last check, so a refused entry leaves the caller's
    // values alone.
    rect = Rect(r[0], r[1], r[2], r[3]);
    rotated = rot && rot->asBool();
    offset = Point(o[0], o[1]);
    source = Size(s[0], s[1]);
    return true;
}

}  // namespace

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string path = FileLookup::getInstance().fullPathForFilename(plist);
    if (path.empty()) {
        log("sprite-sheet: \"%s\" is missing", plist.c_str());
        return;
    }
    // The key is the resolved path, so two names that lead to the same file load it once.
    if (_loadedSheets.count(path)) return;
    std::string error;
    const Value root = readPlist(path, &error);
    if (root.getType() != Value::Type::Map) {
        log("sprite-sheet: \"%s\" is malformed: %s", path.c_str(), error.empty() ? "not a dictionary" : error.c_str());
        return;
    }
    const ValueMap& dict = root.asValueMap();
    const Value* frames = findKey(dict, "frames");
    if (!frames || frames->getType() != Value::Type::Map) {
        log("sprite-sheet: \"%s\" is malformed: no \"frames\" dictionary", path.c_str());
        return;
    }
    std::string textureFile;
    if (const Value* meta = findKey(dict, "metadata"); meta && meta->getType() == Value::Type::Map) {
        if (const Value* name = findKey(meta->asValueMap(), "textureFileName")) textureFile = name->asString();
        if (textureFile.empty())
            if (const Value* name = findKey(meta->asValueMap(), "realTextureFileName")) textureFile = name->asString();
    }
    if (textureFile.empty()) {
        // No page named: the picture of the same name beside the plist.
        const size_t dot = path.find_last_of('.');
        // "/art/ui.plist" leads to "/art/ui.png".
        textureFile = (dot == std::string::npos ? path : path.substr(0, dot)) + ".png";
    } else if (textureFile[0] != '/') {
        textureFile = folderOf(path) + textureFile;
    }
    if (!FileLookup::getInstance().isFileExist(textureFile)) {
        log("sprite-sheet: \"%s\" names the page \"%s\", which is missing", path.c_str(), textureFile.c_str());
        return;
    }
    // Reads every frame before adding any, so that a bad sheet adds nothing.
    std::vector<RefPtr<SpriteFrame>> parsed;
    // Runs before the page is decoded, so a wrongly typed entry costs no decode, and the loop
    // below can take each value as a dictionary unchecked.
    for (const auto& [name, value] : frames->asValueMap()) {
        if (value.getType() != Value::Type::Map) {
            log("sprite-sheet: \"%s\" is malformed: frame \"%s\" is not a dictionary", path.c_str(), name.c_str());
            return;
        }
    }
    Texture* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture) return;  // the cache logged why
    // The texture's path is its key in the texture cache, so a later addImage with a frame's
    // texture name finds the page directly.
    const std::string texturePath = texture->getPath();
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    for (const auto& [name, value] : frames->asValueMap()) {
        Rect rect;
        bool rotated = false;
        Point offset;
        Size source;
        if (!readFrameEntry(value.asValueMap(), rect, rotated, offset, source, error)) {
            log("sprite-sheet: \"%s\" is malformed: frame \"%s\" has %s", path.c_str(), name.c_str(), error.c_str());
            return;
        }
        // The rect holds the unrotated size, so a turned frame swaps its sides for the bounds
        // check. A rotated 30 x 40 frame at x 90 reaches 130 and is refused on a page 128 wide,
        // though 90 + 30 would have fitted.
        const float coverW = rotated ? rect.size.height : rect.size.width;
        const float coverH = rotated ? rect.size.width : rect.size.height;
        if (rect.origin.x + coverW > texW || rect.origin.y + coverH > texH) {
            log("sprite-sheet: \"%s\" is malformed: frame \"%s\" lies outside its %gx%g page", path.c_str(),
                name.c_str(), texW, texH);
            return;
        }
        parsed.emplace_back(SpriteFrame::create(name, texturePath, rect, rotated, offset, source));
    }
    // Nothing below can refuse the sheet any more; creating the entry here also marks a sheet with
    // no frames as loaded.
    std::vector<RefPtr<SpriteFrame>>& added = _loadedSheets[path];
    for (const auto& frame : parsed) {
        _frames[frame->getName()] = frame;
        added.push_back(frame);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string path = FileLookup::getInstance().fullPathForFilename(plist);
    auto sheet = _loadedSheets.find(path);
    if (sheet == _loadedSheets.end()) {
        // The file may be gone since: match by the name it was loaded under.
        for (sheet = _loadedSheets.begin(); sheet != _loadedSheets.end(); ++sheet) {
            const std::string& p = sheet->first;
            // The character before the match must be a slash: "ui.plist" matches "/art/ui.plist"
            // but not "/art/gui.plist".
            if (p == plist || (p.size() > plist.size() && p[p.size() - plist.size() - 1] == '/' &&
                               p.compare(p.size() - plist.size(), plist.size(), plist) == 0))
                break;
        }
        if (sheet == _loadedSheets.end()) return;
    }
    for (const auto& frame : sheet->second) {
        auto it = _frames.find(frame->getName());
        // Compares the frame itself, not just its name: if sheets A and B both define "hero" and B
        // was loaded later, removing A leaves B's "hero" in place.
        if (it != _frames.end() && it->second == frame) _frames.erase(it);
    }
    _loadedSheets.erase(sheet);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // Goes by the resolved path alone, without the match on the end of the name that removal falls
    // back on.
    return _loadedSheets.count(FileLookup::getInstance().fullPathForFilename(plist)) > 0;
}

}  // namespace gx
