/*
 * Stores the colour-aid switch and keeps at most one symbol per owner, found again by its node
 * name. show() adds or removes that child, and relabel() changes its picture.
 */
#include "gameplay/ColorAid.h"

#include "engine/scene/Sprite.h"
#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"
#include "gameplay/Ball.h"

bool ColorAid::isOn() { return Kit::loadBool(StoredKeys::kColorAid, false); }

void ColorAid::setOn(bool on) { Kit::saveBool(StoredKeys::kColorAid, on); }

void ColorAid::toggle() { setOn(!isOn()); }

std::string ColorAid::frameName(int colorId) {
    // Tested before the range check, since 10 lies above kShapes and would otherwise give no name.
    if (colorId == Ball::kSpecialColorId) return "aid_star.png";
    if (colorId < 1 || colorId > kShapes) return "";
    return "aid_" + std::to_string(colorId) + ".png";
}

void ColorAid::show(gx::Node* owner, int colorId, gx::Point centre, float scale, int z, bool on) {
    if (!owner) return;
    gx::Node* symbol = owner->getChildByName(kNodeName);
    if (!on) {
        if (symbol) symbol->removeFromParent();
        return;
    }
    // Repeated calls leave an existing symbol as it is, so a new colour has to come through
    // relabel().
    if (symbol) return;
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    gx::Sprite* sprite = gx::Sprite::create();
    sprite->setPosition(centre);
    sprite->setScale(scale);
    owner->addChild(sprite, z, kNodeName);
    // Must follow addChild(), because relabel() looks the symbol up among the owner's children.
    relabel(owner, colorId);
}

void ColorAid::relabel(gx::Node* owner, int colorId) {
    auto* symbol = owner ? dynamic_cast<gx::Sprite*>(owner->getChildByName(kNodeName)) : nullptr;
    const std::string frame = frameName(colorId);
    // For an id without a symbol the previous picture stays.
    if (symbol && !frame.empty()) symbol->setSpriteFrame(frame);
}
