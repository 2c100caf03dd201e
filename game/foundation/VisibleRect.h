// VisibleRect: anchor points of the visible part of the design space, in design units. Every
// call reads the director's visible origin and size afresh, so a changed view is seen at once.
// The width fit serves layouts drawn across the whole design width: on a screen narrower than
// that (a tall phone under the cover policy), they are scaled down to the visible width.
#pragma once

#include "engine/base/Geometry.h"

namespace gx {
class Node;
}

class VisibleRect {
public:
    static gx::Rect getVisibleRect();

    static gx::Point left();
    static gx::Point right();
    static gx::Point top();
    static gx::Point bottom();
    static gx::Point center();
    static gx::Point leftTop();
    static gx::Point rightTop();
    static gx::Point leftBottom();
    static gx::Point rightBottom();

    static float getVisibleWidth();
    static float getVisibleHeight();

    // The scale at which the design width fits the visible width: 1 when it fits already.
    static float getWidthFit();
    // Scales `root` (a layout placed on the visible area) to getWidthFit(); `fullScreen`, a
    // child of it that must cover the whole screen whatever the fit (a background), keeps its
    // size. Nothing else of the layout moves relative to the root.
    static void fitToVisibleWidth(gx::Node* root, gx::Node* fullScreen = nullptr);
};
