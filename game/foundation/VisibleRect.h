// VisibleRect: anchor points of the visible part of the design space, in design units. Every
// call reads the director's visible origin and size afresh, so a changed view is seen at once.
#pragma once

#include "engine/base/Geometry.h"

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
};
