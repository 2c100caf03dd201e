// Ball: the falling ball of the color-match mode. Moves its node down a fixed step per call,
// carries a colour id drawn from the selected spinner's palette (or the special white ball,
// id 10, which any arm catches) and reports its 40 x 40 hit box. Not a node itself.
#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Property.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class Ball : public gx::Ref {
public:
    // Colour id of the special white ball; ordinary ids run from 1 to the palette size.
    static constexpr int kSpecialColorId = 10;

    // A ball over the node (which has the sprite child "img"), with one reference held by the
    // caller (not autoreleased).
    static Ball* create(gx::Node* node);
    Ball();
    bool init(gx::Node* node);
    ~Ball() override;

    // The ball's layout; not owned.
    GX_PROPERTY(gx::Node*, _sprite, Sprite)
    // Design units fallen per step.
    GX_PROPERTY(float, _speed, Speed)
    // Spent, waiting to be put back at the top.
    GX_PROPERTY(bool, _dead, Dead)
    GX_PROPERTY(int, _colorId, ColorId)
    // The selected spinner's palette.
    GX_PROPERTY_REF(std::vector<gx::Color3>, _colors, Colors)

public:
    // Moves the node down by speed; dt is ignored.
    void update(float dt);
    // Draws a new colour: one time in six the special white ball ("h3.png"), otherwise an
    // ordinary ball ("h2.png") tinted with a palette colour drawn uniformly. With an empty
    // palette every ball is the special one.
    void randomColor();
    // White for the special ball (and for an id outside the palette), else the palette colour.
    gx::Color3 getColorBall() const;
    // The 40 x 40 rectangle around the node's world position.
    gx::Rect boundingBox() const;
    // Puts the colour aid's symbol of the ball's colour over it (on) or takes it away (off);
    // randomColor() keeps it in step with the colour.
    void showColorAid(bool on);

private:
    void show(const char* frameName, gx::Color3 tint);
};
