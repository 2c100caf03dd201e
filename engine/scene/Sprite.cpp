#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Plist.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace gx {

// --- sprite frames ----------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(const std::string& name, const std::string& textureName, Rect rect, bool rotated,
                                 Point offset, Size originalSize) {
    return gx::create<SpriteFrame>(name, textureName, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(const std::string& name, const std::string& textureName, Rect rect, bool rotated, Point offset,
                       Size originalSize) {
    _name = name;
    _textureName = textureName;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames[frame->getName()] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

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
    int consumed = 0;
    if (count == 2) {
        if (std::sscanf(compact.c_str(), "{%f,%f}%n", &out[0], &out[1], &consumed) == 2) n = 2;
    } else if (count == 4) {
        if (std::sscanf(compact.c_str(), "{{%f,%f},{%f,%f}}%n", &out[0], &out[1], &out[2], &out[3], &consumed) == 4)
            n = 4;
    }
    return n == count && consumed == static_cast<int>(compact.size());
}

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
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0) {
        error = "a negative or empty \"frame\"";
        return false;
    }
    o[0] = o[1] = 0;
    if (off && (off->getType() != Value::Type::String || !parseBraced(off->asString(), o, 2))) {
        error = "a bad \"offset\"";
        return false;
    }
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
    for (const auto& [name, value] : frames->asValueMap()) {
        if (value.getType() != Value::Type::Map) {
            log("sprite-sheet: \"%s\" is malformed: frame \"%s\" is not a dictionary", path.c_str(), name.c_str());
            return;
        }
    }
    Texture* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture) return;  // the cache logged why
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
        const float coverW = rotated ? rect.size.height : rect.size.width;
        const float coverH = rotated ? rect.size.width : rect.size.height;
        if (rect.origin.x + coverW > texW || rect.origin.y + coverH > texH) {
            log("sprite-sheet: \"%s\" is malformed: frame \"%s\" lies outside its %gx%g page", path.c_str(),
                name.c_str(), texW, texH);
            return;
        }
        parsed.emplace_back(SpriteFrame::create(name, texturePath, rect, rotated, offset, source));
    }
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
            if (p == plist || (p.size() > plist.size() && p[p.size() - plist.size() - 1] == '/' &&
                               p.compare(p.size() - plist.size(), plist.size(), plist) == 0))
                break;
        }
        if (sheet == _loadedSheets.end()) return;
    }
    for (const auto& frame : sheet->second) {
        auto it = _frames.find(frame->getName());
        if (it != _frames.end() && it->second == frame) _frames.erase(it);
    }
    _loadedSheets.erase(sheet);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedSheets.count(FileLookup::getInstance().fullPathForFilename(plist)) > 0;
}

// --- sprite -----------------------------------------------------------------------------

Sprite* Sprite::create() { return gx::create<Sprite>(); }

namespace {

SpriteFrame* findFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) log("sprite: frame \"%s\" is not in the sprite-frame cache", name.c_str());
    return frame;
}

// The whole picture of a file as a frame named after the file; null when it cannot be loaded
// (the texture cache logged why).
SpriteFrame* frameForFile(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return nullptr;
    const Size size = texture->getContentSize();
    return SpriteFrame::create(file, texture->getPath(), Rect(Point(), size), false, Point(), size);
}

}  // namespace

Sprite* Sprite::create(const std::string& imageFile) {
    SpriteFrame* frame = frameForFile(imageFile);
    if (!frame) return nullptr;
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = findFrame(name);
    if (!frame) return nullptr;
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("sprite: cannot make a sprite of a null frame");
        return nullptr;
    }
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* frame = findFrame(name)) setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _frame = frame;
    _texture = TextureCache::getInstance().addImage(frame->getTextureName());
    Size size = frame->getOriginalSize();
    if (size.width <= 0 || size.height <= 0) size = frame->getRect().size;
    _textureRect = Rect(Point(), size);
    setContentSize(size);
}

bool Sprite::setTexture(const std::string& imageFile) {
    SpriteFrame* frame = frameForFile(imageFile);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    _textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (!_frame || !_texture) return;
    const Rect& r = _frame->getRect();
    const Size original = _frame->getOriginalSize();
    const float w = r.size.width, h = r.size.height;
    // The trimmed picture's box in the untrimmed frame (y up), moved by the frame's offset.
    const Size full = original.width > 0 && original.height > 0 ? original : r.size;
    const float qx = (full.width - w) / 2 + _frame->getOffset().x;
    const float qy = (full.height - h) / 2 + _frame->getOffset().y;
    // The part shown: that box clipped to the texture rectangle.
    const float x0 = std::max(qx, _textureRect.getMinX()), x1 = std::min(qx + w, _textureRect.getMaxX());
    const float y0 = std::max(qy, _textureRect.getMinY()), y1 = std::min(qy + h, _textureRect.getMaxY());
    if (x1 <= x0 || y1 <= y0) return;

    const float texW = static_cast<float>(_texture->getPixelsWide());
    const float texH = static_cast<float>(_texture->getPixelsHigh());
    const bool rotated = _frame->isRotated();
    const Color3 color = _displayedColor;
    const Color4 vertexColor{color.r, color.g, color.b, _displayedOpacity};
    const float showW = _textureRect.size.width, showH = _textureRect.size.height;

    auto corner = [&](float fx, float fy) {
        // fx, fy: a point of the frame (y up). Its place in the trimmed picture, y down:
        const float lx = fx - qx, ly = fy - qy;
        const float px = lx, py = h - ly;
        // A rotated frame is stored turned 90 degrees clockwise: picture (px, py) sits at
        // (h - py, px) of its region.
        const float tx = rotated ? r.origin.x + (h - py) : r.origin.x + px;
        const float ty = rotated ? r.origin.y + px : r.origin.y + py;
        float x = fx - _textureRect.getMinX(), y = fy - _textureRect.getMinY();
        if (_flippedX) x = showW - x;
        if (_flippedY) y = showH - y;
        Vertex v;
        v.position = nodeToWorld.apply(Point(x, y));
        v.color = vertexColor;
        v.u = tx / texW;
        v.v = ty / texH;
        return v;
    };
    const Vertex corners[4] = {corner(x0, y0), corner(x1, y0), corner(x0, y1), corner(x1, y1)};
    renderer.drawQuad(_texture.get(), corners, _blendFunc);
}

void Sprite::addDumpFields(ValueMap& fields) const {
    if (_frame) fields["frame"] = Value(_frame->getName());
}

}  // namespace gx
