// Sprite: the node that shows one sprite frame (tinted by the node's colour, faded by its
// opacity), from the sprite-frame cache or a whole picture file. Sprites draw through the
// renderer as two textured triangles; a sprite without a frame or whose texture is missing draws
// nothing. Engine thread only.
#pragma once

#include <string>

#include "engine/base/BlendFunc.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"

namespace gx {

class Texture;

class Sprite : public Node {
public:
    static Sprite* create();
    // A sprite showing the whole picture of the file (through the texture cache), or null (one
    // logged line) when it is missing or cannot be decoded. Its frame is named after the file as
    // given and has the file's full path as its texture name.
    static Sprite* create(const std::string& imageFile);
    // A sprite showing the cached frame, or null (one logged error) when it is not cached.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    // A sprite showing the frame, or null (one logged error) for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    bool init() override;

    // Shows the cached frame of that name; a missing frame logs an error and changes nothing.
    void setSpriteFrame(const std::string& name);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    // Shows the whole picture of the file and takes its size as content size; false (one logged
    // line, nothing changed) when it cannot be loaded.
    bool setTexture(const std::string& imageFile);
    // The texture of the current frame, or null when none is shown or it is missing.
    Texture* getTexture() const { return _texture.get(); }
    // Shows only `rect` of the current frame (frame pixels, origin at the bottom-left of the
    // untrimmed picture); the content size becomes the rectangle's size. Setting a frame shows
    // the whole frame again.
    void setTextureRect(const Rect& rect);
    // The part of the frame shown (the whole untrimmed picture unless setTextureRect chose less).
    const Rect& getTextureRect() const { return _textureRect; }

    // ALPHA_PREMULTIPLIED unless set.
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Mirrors the picture within the content size, left to right / top to bottom.
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "Sprite"; }
    void addDumpFields(ValueMap& fields) const override;

private:
    RefPtr<SpriteFrame> _frame;
    RefPtr<Texture> _texture;
    Rect _textureRect;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace gx
