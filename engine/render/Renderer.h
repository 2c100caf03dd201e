// Renderer: the interface every drawing back end implements (an SDL2 window, an offscreen
// surface for screenshots, a null renderer for tests). The director brackets each frame with
// beginFrame/endFrame and visits the running scene in between; nodes draw themselves through it
// as textured or plain triangles given in world space (design units, y up). The back end maps
// design units to its pixels (y down) through the frame view it is given: frame size, scale,
// viewport. Depends on base; never changes the scene graph.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FrameView.h"

namespace gx {

class Texture;

// One corner of a triangle: world position in design units, straight (not premultiplied)
// colour that multiplies the texture, texture coordinates from 0 to 1 (u right, v down, as the
// picture is stored).
struct Vertex {
    Point position;
    Color4 color;
    float u = 0.f;
    float v = 0.f;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    // Draws indexed triangles (three indices per triangle, each below vertexCount). A null
    // texture draws the vertex colours alone. Valid between beginFrame and endFrame.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, const BlendFunc& blend) = 0;
    // Two triangles over four corners given in the order bottom-left, bottom-right, top-left,
    // top-right.
    void drawQuad(Texture* texture, const Vertex corners[4], const BlendFunc& blend);

    // Clipping: drawing keeps to the intersection of the rectangles pushed (world space, design
    // units, axis-aligned); popClip goes back to the previous limit. Pushes and pops pair up
    // within a frame; beginFrame starts without a limit.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Sends part of the texture's pixels to the back end ahead of its first draw: about
    // `byteBudget` bytes (at least some progress), subtracting what went; the rest on later calls.
    // True once the texture is fully uploaded, or cannot be (reported once), or the back end
    // keeps no uploads. A texture that is not drawn is kept by the back end only while others
    // hold it too.
    virtual bool uploadAhead(Texture*, size_t& /*byteBudget*/) { return true; }

    // Saves the last finished frame as PNG or JPEG (chosen by the file name's extension).
    // False, with one logged line, when the back end has no pixels or the file cannot be written.
    virtual bool captureScreen(const std::string& path);

    // Frames finished (endFrame calls) and draw calls since the renderer was made.
    unsigned getFrameCount() const { return _frames; }
    unsigned getDrawCallCount() const { return _drawCalls; }
    // Draw calls of the last finished frame.
    unsigned getLastFrameDrawCalls() const { return _lastFrameDrawCalls; }

    // The view this renderer draws for (the director sets it with the renderer), or null: one
    // design unit is then one pixel. Not owned.
    void setFrameView(const FrameView* view) { _frameView = view; }
    const FrameView* getFrameView() const { return _frameView; }

protected:
    // Back ends that clip override this: called with the current limit, or null for none.
    virtual void applyClip(const Rect*) {}
    // Back ends call this from beginFrame.
    void resetClips();

    // Back ends call these to keep the counters.
    void countFrameBegin() { _frameStartDrawCalls = _drawCalls; }
    void countFrameEnd() {
        ++_frames;
        _lastFrameDrawCalls = _drawCalls - _frameStartDrawCalls;
    }
    void countDrawCall() { ++_drawCalls; }

private:
    const FrameView* _frameView = nullptr;
    std::vector<Rect> _clips;
    unsigned _frames = 0;
    unsigned _drawCalls = 0;
    unsigned _frameStartDrawCalls = 0;
    unsigned _lastFrameDrawCalls = 0;
};

// The mapping from world space (design units, y up) to a target's pixels (y down) for the
// view drawn into a target of `targetPixels`: the view's viewport scaled by the target's size
// over the view's frame size. Without a view, one design unit is one pixel.
struct PixelMapping {
    float scaleX = 1.f, scaleY = 1.f;
    float offsetX = 0.f, offsetY = 0.f;
    float targetHeight = 0.f;

    static PixelMapping forView(const FrameView* view, Size targetPixels);
    Point toPixels(Point world) const {
        return {offsetX + world.x * scaleX, targetHeight - (offsetY + world.y * scaleY)};
    }
};

// The largest rectangle of the frame's aspect that fits in the window, centred (the letterbox),
// in window pixels.
Rect fitFrameInWindow(Size frame, Size window);

}  // namespace gx
