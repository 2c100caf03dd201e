/*
 * Stores what it is given: init copies each argument into its field without checking it and
 * returns true, so a caller such as SpriteFrameCache checks the rectangle against its page before
 * calling create.
 */
#include "engine/render/SpriteFrame.h"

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

}  // namespace gx
