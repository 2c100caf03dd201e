/*
 * Holds the drawing logic that needs no particular back end. Quads become indexed triangles, and
 * clip rectangles form a stack in which each entry is already cut down by the one below it, so a
 * back end's applyClip gets one final limit. The rest computes the numbers that carry design units
 * to target pixels, and the letterbox rectangle.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace gx {

void Renderer::drawQuad(Texture* texture, const Vertex corners[4], const BlendFunc& blend) {
    // Both triangles share the diagonal between corners 1 and 2 and wind the same way.
    static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, corners, 4, kQuadIndices, 6, blend);
}

void Renderer::pushClip(const Rect& worldRect) {
    Rect limit = worldRect;
    if (!_clips.empty()) {
        const Rect& outer = _clips.back();
        const float left = std::max(limit.getMinX(), outer.getMinX());
        const float bottom = std::max(limit.getMinY(), outer.getMinY());
        const float right = std::min(limit.getMaxX(), outer.getMaxX());
        const float top = std::min(limit.getMaxY(), outer.getMaxY());
        // Rectangles that do not meet give size zero, never negative: x 0 to 10 inside x 20 to 30
        // gives left 20, right 10, width 0.
        limit = {left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)};
    }
    _clips.push_back(limit);
    applyClip(&_clips.back());
}

void Renderer::popClip() {
    GX_ASSERT(!_clips.empty(), "popClip without pushClip");
    if (_clips.empty()) return;
    _clips.pop_back();
    applyClip(_clips.empty() ? nullptr : &_clips.back());
}

void Renderer::resetClips() {
    if (_clips.empty()) return;
    _clips.clear();
    applyClip(nullptr);
}

bool Renderer::captureScreen(const std::string& path) {
    log("render: cannot capture \"%s\": this renderer keeps no pixels", path.c_str());
    return false;
}

PixelMapping PixelMapping::forView(const FrameView* view, Size targetPixels) {
    PixelMapping m;
    m.targetHeight = targetPixels.height;
    if (!view) return m;
    const Size frame = view->getFrameSize();
    const float fx = frame.width > 0 ? targetPixels.width / frame.width : 1.f;
    const float fy = frame.height > 0 ? targetPixels.height / frame.height : 1.f;
    const Rect viewport = view->getViewportRect();
    // The viewport is centred in the frame, so its origin reads the same from the top or the
    // bottom edge.
    m.scaleX = view->getScale() * fx;
    m.scaleY = view->getScale() * fy;
    m.offsetX = viewport.origin.x * fx;
    m.offsetY = viewport.origin.y * fy;
    return m;
}

Rect fitFrameInWindow(Size frame, Size window) {
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0) return {};
    // The smaller ratio makes both sides fit: a 100 x 50 frame in a 200 x 200 window gives min(2,
    // 4) = 2, so 200 x 100 at (0, 50).
    const float scale = std::min(window.width / frame.width, window.height / frame.height);
    const float w = frame.width * scale;
    const float h = frame.height * scale;
    return {(window.width - w) / 2, (window.height - h) / 2, w, h};
}

}  // namespace gx
