#include "desktop/TouchInput.h"

#include "engine/render/Renderer.h"
#include "engine/director/Director.h"

namespace {

// The mapping from world space to the pixels of the view's frame itself.
gx::PixelMapping frameMapping() {
    const gx::View* view = gx::Director::getInstance()->getView();
    return gx::PixelMapping::forView(view, view ? view->getFrameSize() : gx::Size());
}

}  // namespace

gx::Point TouchInput::worldToFrame(gx::Point world) { return frameMapping().toPixels(world); }

gx::Point TouchInput::frameToWorld(gx::Point framePixel) {
    const gx::PixelMapping m = frameMapping();
    return {(framePixel.x - m.offsetX) / m.scaleX, (m.targetHeight - framePixel.y - m.offsetY) / m.scaleY};
}

void TouchInput::began(gx::Point framePixel) {
    if (_down) ended(framePixel);
    _touch = gx::Touch(_nextId++, frameToWorld(framePixel));
    _down = true;
    gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Began, _touch);
}

void TouchInput::moved(gx::Point framePixel) {
    if (_down) dispatch(gx::TouchEvent::Code::Moved, framePixel);
}

void TouchInput::ended(gx::Point framePixel) {
    if (!_down) return;
    _down = false;
    dispatch(gx::TouchEvent::Code::Ended, framePixel);
}

void TouchInput::cancelled() {
    if (!_down) return;
    _down = false;
    gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Cancelled, _touch);
}

void TouchInput::dispatch(gx::TouchEvent::Code code, gx::Point framePixel) {
    _touch.moveTo(frameToWorld(framePixel));
    gx::Director::getInstance()->dispatchTouch(code, _touch);
}
