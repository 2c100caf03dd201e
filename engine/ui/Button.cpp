/*
 * Draws a button as one of up to three pictures with an optional text title on top. The loaders
 * fill the picture slots, and the normal picture can also set the button's size. Title text, font
 * and size are stored and the label is rebuilt from them, while a colour change is applied to the
 * existing label. draw() chooses picture, shade and zoom from the current state each time, so a
 * state change needs no rebuilding.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace gx {

Button* Button::create() { return gx::create<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* button = create();
    button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::load(Picture& picture, const std::string& name, TextureResType type) {
    picture.name = name;
    picture.type = type;
    picture.sprite = loadWidgetPicture(name, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    load(_normal, name, type);
    // A button stretched to its content size keeps that size; otherwise it takes the picture's.
    // The pressed and disabled pictures never affect it.
    if (_normal.sprite && !isStretchToContentSize()) setContentSize(_normal.sprite->getContentSize());
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) { load(_pressed, name, type); }

void Button::loadTextureDisabled(const std::string& name, TextureResType type) { load(_disabled, name, type); }

void Button::setTitleText(const std::string& text) {
    _titleText = text;
    rebuildTitle();
}

void Button::setTitleFontName(const std::string& fontFile) {
    _titleFont = fontFile;
    rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    _titleSize = size;
    rebuildTitle();
}

void Button::setTitleColor(Color3 color) {
    _titleColor = color;
    // Alpha stays 255 here because draw() passes the button's opacity to the title separately.
    if (_title) _title->setTextColor({color.r, color.g, color.b, 255});
}

void Button::rebuildTitle() {
    _title = _titleText.empty() ? nullptr : Label::createWithTTF(_titleText, _titleFont, _titleSize);
    // A new label starts out white, so the stored colour must be applied after every rebuild.
    setTitleColor(_titleColor);
}

void Button::draw(Renderer& renderer, const Transform& nodeToWorld) {
    Sprite* picture = _normal.sprite.get();
    Color3 shade = Color3::white();
    float zoom = 1.f;
    // Being disabled or not bright wins over being highlighted. Without a disabled picture the
    // normal one is drawn unshaded.
    if (!isEnabled() || !isBright()) {
        if (_disabled.sprite) picture = _disabled.sprite.get();
    } else if (isHighlighted()) {
        if (_pressed.sprite)
            picture = _pressed.sprite.get();
        else
            shade = {kPressedShade, kPressedShade, kPressedShade};
        if (_zoomOnPress) zoom = kPressedZoom;
    }
    const Size size = getContentSize();
    const Size zoomed = size * zoom;
    // Keeps the zoomed picture centred: a 100 x 40 button at a zoom of 1.1 is drawn 110 x 44 from
    // (-5, -2).
    const Point origin((size.width - zoomed.width) / 2, (size.height - zoomed.height) / 2);
    drawPicture(renderer, nodeToWorld, picture, origin, zoomed, shade);

    if (_title) {
        // The title is visited by hand, so position, colour, opacity and zoom are handed to it
        // before each visit.
        _title->setPosition(size.width / 2, size.height / 2);
        _title->setColor(getDisplayedColor());
        _title->setOpacity(getDisplayedOpacity());
        _title->setScale(zoom);
        _title->visit(renderer, nodeToWorld);
    }
}

void Button::addDumpFields(ValueMap& fields) const {
    if (_normal.sprite) fields["frame"] = Value(_normal.name);
}

void Button::copyKindProperties(const Widget* model) {
    // The cast is unchecked, so `model` must be a Button.
    const auto* button = static_cast<const Button*>(model);
    // The copy shares the sprite frames through sprites of its own.
    auto copy = [](Picture& to, const Picture& from) {
        to.name = from.name;
        to.type = from.type;
        to.sprite = from.sprite ? Sprite::createWithSpriteFrame(from.sprite->getSpriteFrame()) : nullptr;
    };
    copy(_normal, button->_normal);
    copy(_pressed, button->_pressed);
    copy(_disabled, button->_disabled);
    _zoomOnPress = button->_zoomOnPress;
    // The fields are set directly, so the title is built once at the end rather than by each
    // setter.
    _titleText = button->_titleText;
    _titleFont = button->_titleFont;
    _titleSize = button->_titleSize;
    _titleColor = button->_titleColor;
    rebuildTitle();
}

}  // namespace gx
