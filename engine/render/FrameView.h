// FrameView: what a back end needs to know of the view it draws for: the frame size in device
// pixels and where the design area lands in it. The scene's view implements it and the director
// hands the current one to its renderer, so that the renderer needs nothing above it. Engine
// thread only; the renderer does not own it.
#pragma once

#include "engine/base/Geometry.h"

namespace gx {

class FrameView {
public:
    virtual ~FrameView() = default;
    virtual const Size& getFrameSize() const = 0;
    // Device pixels per design unit.
    virtual float getScale() const = 0;
    // Where the design area lands in the frame, in pixels (may extend past the frame).
    virtual Rect getViewportRect() const = 0;
};

}  // namespace gx
