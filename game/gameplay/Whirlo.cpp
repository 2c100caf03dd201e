#include "gameplay/Whirlo.h"

#include <string>

#include "foundation/VisibleRect.h"
#include "gameplay/ColorAid.h"

Whirlo::Whirlo() : _sprite(nullptr), _direction(1.0f), _speed(0.8f) {}

Whirlo::~Whirlo() = default;

Whirlo* Whirlo::create(gx::Node* node) { return gx::createRetained<Whirlo>(node); }

bool Whirlo::init(gx::Node* node) {
    _sprite = node;
    _direction = 1.0f;
    _speed = 0.8f;
    if (!node) return true;
    for (int i = 1;; ++i) {
        gx::Node* arm = node->getChildByName("color" + std::to_string(i));
        if (!arm) break;
        _colors.emplace_back(arm);
    }
    return true;
}

void Whirlo::update(float) {
    if (_sprite) _sprite->setRotation(_sprite->getRotation() + _speed * _direction);
}

void Whirlo::changeDirection() { _direction = -_direction; }

int Whirlo::collisionWith(const gx::Rect& worldRect) const {
    for (size_t i = 0; i < _colors.size(); ++i) {
        const gx::Point center = _sprite->convertToWorldSpace(_colors[i]->getPosition());
        if (worldRect.intersectsCircle(center, kArmRadius)) return static_cast<int>(i) + 1;
    }
    return 0;
}

void Whirlo::showColorAid(bool on) {
    // Over the cap, under its shine (a sibling drawn after the arm).
    constexpr int kAidZOrder = 1;
    for (size_t i = 0; i < _colors.size(); ++i) {
        gx::Node* arm = _colors[i].get();
        const gx::Size size = arm->getContentSize();
        // The symbol keeps its own white: the arm's tint must not reach it. The symbol is the
        // arm's only child, so nothing else is drawn differently.
        if (on) arm->setCascadeColorEnabled(false);
        ColorAid::show(arm, static_cast<int>(i) + 1, gx::Point(size.width / 2, size.height / 2), 1.f, kAidZOrder, on);
    }
}

gx::Point Whirlo::homePosition() { return VisibleRect::top() - gx::Point(0, kBelowVisibleTop); }
