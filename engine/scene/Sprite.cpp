#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace gx {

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
