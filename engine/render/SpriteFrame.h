// SpriteFrame: a named rectangle of a texture (by the texture's name), possibly stored rotated
// and trimmed. A plain value object; it loads nothing. Engine thread only.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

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

}  // namespace gx
