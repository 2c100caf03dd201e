#include "desktop/FocusFrame.h"

#include "engine/render/Renderer.h"

namespace {

// Over every child a button may have (titles, icons, price texts).
constexpr int kOverChildren = 1000;

}  // namespace

FocusFrame* FocusFrame::create() { return gx::create<FocusFrame>(); }

void FocusFrame::attachTo(gx::Node* button) {
    // Held here while it changes parents: the old parent may hold the only reference.
    const gx::RefPtr<gx::Node> keep(this);
    removeFromParentAndCleanup(false);
    setName(kName);
    setContentSize(button->getContentSize());
    setPosition(gx::Point());
    setAnchorPoint(gx::Point());
    button->addChild(this, kOverChildren, kName);
}

void FocusFrame::draw(gx::Renderer& renderer, const gx::Transform& nodeToWorld) {
    const gx::Color4 color{kColor.r, kColor.g, kColor.b, static_cast<uint8_t>(kColor.a * getDisplayedOpacity() / 255)};
    const float left = -kMargin - kThickness, bottom = left;
    const float right = getContentSize().width + kMargin + kThickness;
    const float top = getContentSize().height + kMargin + kThickness;
    // Bottom, top, left and right bars as (x0, y0, x1, y1); the side bars fit between the others.
    const float bars[4][4] = {{left, bottom, right, bottom + kThickness},
                              {left, top - kThickness, right, top},
                              {left, bottom + kThickness, left + kThickness, top - kThickness},
                              {right - kThickness, bottom + kThickness, right, top - kThickness}};
    for (const auto& b : bars) {
        const gx::Vertex corners[4] = {{nodeToWorld.apply({b[0], b[1]}), color},
                                       {nodeToWorld.apply({b[2], b[1]}), color},
                                       {nodeToWorld.apply({b[0], b[3]}), color},
                                       {nodeToWorld.apply({b[2], b[3]}), color}};
        renderer.drawQuad(nullptr, corners, gx::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }
}
