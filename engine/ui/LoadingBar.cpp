/*
 * Shows part of a picture by cutting the sprite's texture rectangle and the drawn box by the same
 * percentage, so the picture is uncovered rather than squeezed. Loading, a new percent and a new
 * direction all go through updateShare(), while draw() works out the box from the content size
 * each time. The content size stands for the full bar whatever the percent.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace gx {

LoadingBar* LoadingBar::create() { return gx::create<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    LoadingBar* bar = create();
    // Without a picture yet this only stores the percent; loadTexture() applies it.
    bar->setPercent(percent);
    bar->loadTexture(name, type);
    return bar;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    _textureName = name;
    _textureType = type;
    _picture = loadWidgetPicture(name, type);
    if (!_picture) return;
    // Taken before updateShare() cuts the rectangle, while the sprite still has the full picture's
    // size.
    if (!isStretchToContentSize()) setContentSize(_picture->getContentSize());
    updateShare();
}

void LoadingBar::setPercent(float percent) {
    // NaN is caught first because std::clamp would let it through.
    _percent = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
    updateShare();
}

void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    updateShare();
}

void LoadingBar::updateShare() {
    if (!_picture || !_picture->getSpriteFrame()) return;
    const Size full = _picture->getSpriteFrame()->getOriginalSize();
    const float shown = full.width * _percent / 100.f;
    // At 25 percent of a picture 200 wide, 50 is shown, from 0 for LEFT and from 150 for RIGHT.
    const float left = _direction == Direction::LEFT ? 0.f : full.width - shown;
    _picture->setTextureRect(Rect(left, 0.f, shown, full.height));
}

void LoadingBar::draw(Renderer& renderer, const Transform& nodeToWorld) {
    const Size size = getContentSize();
    const float shown = size.width * _percent / 100.f;
    const float left = _direction == Direction::LEFT ? 0.f : size.width - shown;
    drawPicture(renderer, nodeToWorld, _picture.get(), Point(left, 0.f), Size(shown, size.height));
}

void LoadingBar::addDumpFields(ValueMap& fields) const { fields["percent"] = Value(_percent); }

void LoadingBar::copyKindProperties(const Widget* model) {
    const auto* bar = static_cast<const LoadingBar*>(model);
    _percent = bar->_percent;
    _direction = bar->_direction;
    _textureName = bar->_textureName;
    _textureType = bar->_textureType;
    if (bar->_picture) {
        _picture = Sprite::createWithSpriteFrame(bar->_picture->getSpriteFrame());
        if (_picture && !isStretchToContentSize()) setContentSize(_picture->getSpriteFrame()->getOriginalSize());
        updateShare();
    }
}

}  // namespace gx
