/*
 * Moves a ball's node down, draws its colour and reports its hit box. randomColor() picks the id,
 * then show() puts the matching picture, tint and colour-aid symbol on the node, so id and looks
 * change together.
 */
#include "gameplay/Ball.h"

#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "gameplay/ColorAid.h"

namespace {

// The symbol sits over the ball's picture and its shine, smaller than on an arm's cap.
constexpr float kAidScale = 0.75f;
constexpr int kAidZOrder = 2;

}  // namespace

Ball::Ball() : _sprite(nullptr), _speed(2.0f), _dead(false), _colorId(0) {}

Ball::~Ball() = default;

Ball* Ball::create(gx::Node* node) { return gx::createRetained<Ball>(node); }

bool Ball::init(gx::Node* node) {
    _sprite = node;
    return true;
}

void Ball::update(float) {
    if (_sprite) _sprite->setPositionY(_sprite->getPositionY() - _speed);
}

void Ball::randomColor() {
    const int r = gx::randomInt(0, 5);
    if (r == 0 || _colors.empty()) {
        // The id is set before show(), which relabels the aid symbol from _colorId.
        _colorId = kSpecialColorId;
        show("h3.png", gx::Color3::white());
        return;
    }
    // Ids start at 1 and the palette at 0, hence the - 1 at each lookup: id 3 is _colors[2].
    _colorId = gx::randomInt(1, static_cast<int>(_colors.size()));
    show("h2.png", _colors[static_cast<size_t>(_colorId - 1)]);
}

void Ball::show(const char* frameName, gx::Color3 tint) {
    auto* img = _sprite ? dynamic_cast<gx::Sprite*>(_sprite->getChildByName("img")) : nullptr;
    if (!img) return;
    img->setSpriteFrame(frameName);
    img->setColor(tint);
    ColorAid::relabel(_sprite, _colorId);
}

gx::Color3 Ball::getColorBall() const {
    // The special id is tested by itself, so it stays white even with a palette of ten or more
    // colours.
    if (_colorId == kSpecialColorId || _colorId < 1 || static_cast<size_t>(_colorId) > _colors.size())
        return gx::Color3::white();
    return _colors[static_cast<size_t>(_colorId - 1)];
}

gx::Rect Ball::boundingBox() const {
    // The node's position is in its parent's space; converting it lets the box be compared with
    // others in world space.
    const gx::Point p = _sprite->getParent() ? _sprite->getParent()->convertToWorldSpace(_sprite->getPosition())
                                             : _sprite->getPosition();
    // A ball at (100, 200) covers x from 80 to 120 and y from 180 to 220.
    return {p.x - 20, p.y - 20, 40, 40};
}

void Ball::showColorAid(bool on) { ColorAid::show(_sprite, _colorId, gx::Point(), kAidScale, kAidZOrder, on); }
