// View: the window's drawing area as the director sees it. The frame size is in device
// pixels; the design resolution is the space the game is laid out in (design units), fitted to
// the frame by a resolution policy. The visible area is the part of the design space on screen.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/FrameView.h"

namespace gx {

enum class ResolutionPolicy {
    // One scale, the larger of the two: the design area covers the frame, the overflow is cropped.
    NoBorder,
    // One scale, the smaller of the two: the whole design area shows, with bars around it.
    ShowAll,
};

class View : public Ref, public FrameView {
public:
    // A new view, autoreleased; its frame and design resolution start at 720 x 960.
    static View* create(const std::string& title);
    bool init(const std::string& title);

    const std::string& getTitle() const { return _title; }
    void setFrameSize(Size pixels);
    const Size& getFrameSize() const override { return _frameSize; }
    void setDesignResolutionSize(Size design, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // Device pixels per design unit.
    float getScale() const override { return _scale; }
    // The visible part of the design space, in design units.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Where the design area lands in the frame, in pixels (may extend past the frame).
    Rect getViewportRect() const override;

private:
    void updateScale();

    std::string _title;
    Size _frameSize{720, 960};
    Size _designSize{720, 960};
    ResolutionPolicy _policy = ResolutionPolicy::NoBorder;
    float _scale = 1.f;
};

}  // namespace gx
