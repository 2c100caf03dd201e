#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"

namespace gx {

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

void SpriteFrameCache::removeSpriteFrames() { _frames.clear(); }

Sprite* Sprite::create() { return gx::create<Sprite>(); }

namespace {

SpriteFrame* findFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) log("sprite: frame \"%s\" is not in the sprite-frame cache", name.c_str());
    return frame;
}

}  // namespace

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = findFrame(name);
    if (!frame) return nullptr;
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
    setContentSize(frame->getOriginalSize());
}

void Sprite::addDumpFields(ValueMap& fields) const {
    if (_frame) fields["frame"] = Value(_frame->getName());
}

}  // namespace gx
