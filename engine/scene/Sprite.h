// Sprite frames, their cache, and the sprite node that shows one frame (tinted by the node's
// colour). The cache is filled from sprite sheets by the render module; a frame names its
// texture and its rectangle in it.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace gx {

class SpriteFrame : public Ref {
public:
    // A new frame, autoreleased. `rect` is in the texture, in pixels; `originalSize` is the
    // size of the picture before trimming, `offset` where the trimmed part sits in it.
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

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    // Retains the frame under its name, replacing an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame);
    // The frame, or null when no sheet provided it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
};

class Sprite : public Node {
public:
    static Sprite* create();
    // A sprite showing the cached frame, or null (one logged error) when it is not cached.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    bool init() override;

    // Shows the cached frame of that name; a missing frame logs an error and changes nothing.
    void setSpriteFrame(const std::string& name);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }

    const char* getKind() const override { return "Sprite"; }
    void addDumpFields(ValueMap& fields) const override;

private:
    RefPtr<SpriteFrame> _frame;
};

}  // namespace gx
