// Sprite frames, their cache, and the sprite node that shows one frame (tinted by the node's
// colour, faded by its opacity). The cache is filled from sprite-sheet plists; a frame names its
// texture and its rectangle in it. Sprites draw through the renderer as two textured triangles;
// a sprite without a frame or whose texture is missing draws nothing.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace gx {

class SpriteFrame : public Ref {
public:
    // A new frame, autoreleased. `rect` is in the texture, in pixels (origin top-left), with the
    // frame's own (unrotated) size; `rotated`: stored turned 90 degrees clockwise, so that it
    // covers rect.height x rect.width pixels of the texture. `originalSize` is the size of the
    // picture before trimming, `offset` how far the trimmed part's centre sits from the
    // picture's centre (y up).
    static SpriteFrame* create(const std::string& name, const std::string& textureName, Rect rect, bool rotated,
                               Point offset, Size originalSize);
    bool init(const std::string& name, const std::string& textureName, Rect rect, bool rotated, Point offset,
              Size originalSize);

    const std::string& getName() const { return _name; }
    const std::string& getTextureName() const { return _textureName; }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Point& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

private:
    std::string _name;
    std::string _textureName;
    Rect _rect;
    bool _rotated = false;
    Point _offset;
    Size _originalSize;
};

class Texture;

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
