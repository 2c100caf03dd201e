/*
 * Draws an optional flat background for a container and, when clipping applies, limits the drawing
 * of the whole subtree to the container's box.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

namespace gx {

Layout* Layout::create() { return gx::create<Layout>(); }

Layout::Layout() { setAnchorPoint({0.f, 0.f}); }

void Layout::setBackgroundColor(Color4 color) {
    _background = color;
    _hasBackground = true;
}

void Layout::visit(Renderer& renderer, const Transform& parentToWorld) {
    // clipsTouches() is virtual, so a subclass can force clipping whatever the flag says.
    if (!clipsTouches() || !isVisible()) return Widget::visit(renderer, parentToWorld);
    // The box in world space (its axis-aligned bounds when turned) limits everything inside.
    const Transform toWorld = parentToWorld * getNodeToParentTransform();
    renderer.pushClip(toWorld.apply(Rect(Point(), getContentSize())));
    Widget::visit(renderer, parentToWorld);
    // Must pair with the push above, or the clip would go on limiting nodes drawn later.
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (!_hasBackground) return;
    const Size size = getContentSize();
    const Color3 tint = getDisplayedColor();
    // Each channel is scaled as n / 255 and rounded down: red 200 under a tint of 128 gives 100,
    // and alpha 128 at opacity 128 gives 64.
    const Color4 fill{static_cast<uint8_t>(_background.r * tint.r / 255), static_cast<uint8_t>(_background.g * tint.g / 255),
                      static_cast<uint8_t>(_background.b * tint.b / 255),
                      static_cast<uint8_t>(_background.a * getDisplayedOpacity() / 255)};
    if (fill.a == 0 || size.width <= 0 || size.height <= 0) return;
    const Point corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position = nodeToWorld.apply(corners[i]);
        quad[i].color = fill;
    }
    // The colours are not multiplied by alpha, so the blend mode has to do it.
    renderer.drawQuad(nullptr, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

void Layout::copyKindProperties(const Widget* model) {
    const auto* layout = static_cast<const Layout*>(model);
    _background = layout->_background;
    _hasBackground = layout->_hasBackground;
    _clipping = layout->_clipping;
}

}  // namespace gx
