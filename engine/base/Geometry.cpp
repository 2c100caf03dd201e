/*
 * Overlap tests for rectangles and the algebra of 2D affine transforms, which take x to a*x + c*y
 * + tx and y to b*x + d*y + ty. The tests count edges as inside, so shapes that only touch do
 * intersect.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace gx {

float Point::length() const { return std::sqrt(x * x + y * y); }

bool Rect::containsPoint(Point p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

bool Rect::intersectsCircle(Point center, float radius) const {
    // Distance from the centre to the nearest point of the rectangle.
    const float nearestX = std::clamp(center.x, getMinX(), getMaxX());
    const float nearestY = std::clamp(center.y, getMinY(), getMaxY());
    const float dx = center.x - nearestX;
    const float dy = center.y - nearestY;
    // Comparing squares avoids a square root.
    return dx * dx + dy * dy <= radius * radius;
}

// The product applies o first, then this. A scale by 2 times a move by tx = 5 gives tx = 10; the
// other way round, tx stays 5.
Transform Transform::operator*(const Transform& o) const {
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Rect Transform::apply(const Rect& r) const {
    // Under rotation or mirroring any corner can become the outermost, so all four are mapped. The
    // result is the upright box around them.
    const Point corners[] = {apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
                             apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Transform Transform::inverse() const {
    const float det = a * d - b * c;
    // A zero determinant flattens the plane and cannot be undone; identity comes back in place of
    // a division by zero.
    if (det == 0.f) return identity();
    const float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace gx
