// Whirlo: the spinner toy. Turns a node tree (placed in the scene by its mode) a fixed step per
// call and knows its coloured arms, the children "color1", "color2", ..., so that the
// color-match mode can ask which arm a falling ball touches. Not a node itself.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Property.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class Whirlo : public gx::Ref {
public:
    // A spinner over the node, with one reference held by the caller (not autoreleased).
    static Whirlo* create(gx::Node* node);
    Whirlo();
    bool init(gx::Node* node);
    ~Whirlo() override;

    // The spinner picture; not owned (the mode's layer is its parent).
    GX_PROPERTY(gx::Node*, _sprite, Sprite)
    // The coloured arms in order; arm i (from 1) is the child "color" + i.
    GX_PROPERTY_REF(std::vector<gx::RefPtr<gx::Node>>, _colors, Colors)
    // +1 or -1, the sign of the turn.
    GX_PROPERTY(float, _direction, Direction)
    // Degrees turned per step.
    GX_PROPERTY(float, _speed, Speed)

public:
    // Turns the node by speed x direction degrees (clockwise positive); dt is ignored.
    void update(float dt);
    void changeDirection();
    // The number (from 1) of the first arm whose 32-unit circle meets the world rectangle, or 0.
    int collisionWith(const gx::Rect& worldRect) const;
    // Puts the colour aid's symbol of each arm's number on its cap (on) or takes them away.
    void showColorAid(bool on);

    // Radius of an arm's catching circle, in design units.
    static constexpr float kArmRadius = 32.f;
    // Where both modes place the spinner's picture: this far below the top of the visible area.
    static constexpr float kBelowVisibleTop = 700.f;
    // That place in world space.
    static gx::Point homePosition();
};
