/*
 * Derives edge, corner and centre points from one rectangle, which getVisibleRect() builds from
 * the director on each call, and scales layouts down to the visible width. The y axis grows
 * upwards, so a top point adds the height to the origin.
 */
#include "foundation/VisibleRect.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

gx::Rect VisibleRect::getVisibleRect() {
    auto* director = gx::Director::getInstance();
    gx::Point origin = director->getVisibleOrigin();
    gx::Size size = director->getVisibleSize();
    return {origin.x, origin.y, size.width, size.height};
}

gx::Point VisibleRect::left() {
    gx::Rect r = getVisibleRect();
    // The origin is added throughout because the visible area need not start at (0, 0).
    return {r.origin.x, r.origin.y + r.size.height / 2};
}

gx::Point VisibleRect::right() {
    gx::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width, r.origin.y + r.size.height / 2};
}

gx::Point VisibleRect::top() {
    gx::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height};
}

gx::Point VisibleRect::bottom() {
    gx::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width / 2, r.origin.y};
}

gx::Point VisibleRect::center() {
    gx::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

gx::Point VisibleRect::leftTop() {
    gx::Rect r = getVisibleRect();
    return {r.origin.x, r.origin.y + r.size.height};
}

gx::Point VisibleRect::rightTop() {
    gx::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width, r.origin.y + r.size.height};
}

gx::Point VisibleRect::leftBottom() { return getVisibleRect().origin; }

gx::Point VisibleRect::rightBottom() {
    gx::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width, r.origin.y};
}

float VisibleRect::getVisibleWidth() { return getVisibleRect().size.width; }

float VisibleRect::getVisibleHeight() { return getVisibleRect().size.height; }

float VisibleRect::getWidthFit() {
    const float designWidth = gx::Director::getInstance()->getWinSize().width;
    // Without a usable design width the layout keeps its scale, and the division below is avoided.
    if (designWidth <= 0) return 1.f;
    // A visible width of 512 in a design width of 640 gives 0.8; a wider view is capped at 1, so
    // layouts are never enlarged.
    return std::min(1.f, getVisibleWidth() / designWidth);
}

void VisibleRect::fitToVisibleWidth(gx::Node* root, gx::Node* fullScreen) {
    if (!root) return;
    const float fit = getWidthFit();
    // Multiplies the scale the root already has, so a second call on the same root would shrink it
    // again.
    root->setScale(root->getScaleX() * fit, root->getScaleY() * fit);
    // A child's scale is multiplied by its parent's, so dividing by the fit cancels it: at 0.8 the
    // child gets 1.25, and 0.8 * 1.25 = 1.
    if (fullScreen) fullScreen->setScale(fullScreen->getScaleX() / fit, fullScreen->getScaleY() / fit);
}
