/*
 * Fits the design area to the frame with one uniform scale, recomputed whenever a size or the
 * policy is set; the visible area and viewport are derived from it on each call.
 */
#include "engine/scene/View.h"

#include <algorithm>

namespace gx {

View* View::create(const std::string& title) { return gx::create<View>(title); }

bool View::init(const std::string& title) {
    _title = title;
    return true;
}

void View::setFrameSize(Size pixels) {
    _frameSize = pixels;
    updateScale();
}

void View::setDesignResolutionSize(Size design, ResolutionPolicy policy) {
    if (design.width <= 0 || design.height <= 0) return;
    _designSize = design;
    _policy = policy;
    updateScale();
}

void View::updateScale() {
    const float sx = _frameSize.width / _designSize.width;
    const float sy = _frameSize.height / _designSize.height;
    _scale = _policy == ResolutionPolicy::NoBorder ? std::max(sx, sy) : std::min(sx, sy);
    // getVisibleSize divides by the scale, so it must stay positive; the negated test also catches
    // NaN.
    if (!(_scale > 0)) _scale = 1.f;
}

Size View::getVisibleSize() const {
    if (_policy == ResolutionPolicy::ShowAll) return _designSize;
    return {std::min(_designSize.width, _frameSize.width / _scale),
            std::min(_designSize.height, _frameSize.height / _scale)};
}

// With a 1080 x 1920 frame, a 720 x 960 design and NoBorder, the scale is max(1.5, 2) = 2, the
// visible size 540 x 960 and the origin (90, 0).
Point View::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return {(_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2};
}

// In the same case the viewport is 1440 x 1920 at x = -180; ShowAll gives scale 1.5 and 1080 x
// 1440 at y = 240.
Rect View::getViewportRect() const {
    const float w = _designSize.width * _scale;
    const float h = _designSize.height * _scale;
    return {(_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h};
}

}  // namespace gx
