/*
 * Keeps one touch and its _down flag, turns frame pixels into world points and passes each event
 * through send(), which records it before dispatching it.
 */
#include "desktop/TouchInput.h"

#include "desktop/SessionRecorder.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace {

// The mapping from world space to the pixels of the view's frame itself.
gx::PixelMapping frameMapping() {
    const gx::View* view = gx::Director::getInstance()->getView();
    // Without a view the mapping is built for an empty size.
    return gx::PixelMapping::forView(view, view ? view->getFrameSize() : gx::Size());
}

}  // namespace

gx::Point TouchInput::worldToFrame(gx::Point world) { return frameMapping().toPixels(world); }

gx::Point TouchInput::frameToWorld(gx::Point framePixel) {
    const gx::PixelMapping m = frameMapping();
    // Undoes toPixels(), including the flip of y: with a target height of 960, no offset and a
    // scale of 2, pixel y 160 gives world y 400.
    return {(framePixel.x - m.offsetX) / m.scaleX, (m.targetHeight - framePixel.y - m.offsetY) / m.scaleY};
}

void TouchInput::began(gx::Point framePixel) {
    if (_down) ended(framePixel);
    // Each touch gets a fresh id.
    _touch = gx::Touch(_nextId++, worldPointOf(framePixel));
    _down = true;
    send(gx::TouchEvent::Code::Began);
}

void TouchInput::moved(gx::Point framePixel) {
    if (_down) dispatch(gx::TouchEvent::Code::Moved, framePixel);
}

void TouchInput::ended(gx::Point framePixel) {
    if (!_down) return;
    // Cleared before dispatching, so a handler that calls back in finds no touch down and cannot
    // end it twice.
    _down = false;
    dispatch(gx::TouchEvent::Code::Ended, framePixel);
}

void TouchInput::cancelled() {
    if (!_down) return;
    _down = false;
    send(gx::TouchEvent::Code::Cancelled);
}

void TouchInput::dispatch(gx::TouchEvent::Code code, gx::Point framePixel) {
    _touch.moveTo(worldPointOf(framePixel));
    send(code);
}

gx::Point TouchInput::worldPointOf(gx::Point framePixel) const {
    const gx::Point world = frameToWorld(framePixel);
    return _recorder ? SessionRecorder::replayablePoint(world) : world;
}

void TouchInput::send(gx::TouchEvent::Code code) {
    // Recording first puts the touch's line ahead of anything recorded during its dispatch.
    if (_recorder) _recorder->touch(code, _touch.getLocation());
    gx::Director::getInstance()->dispatchTouch(code, _touch);
}
