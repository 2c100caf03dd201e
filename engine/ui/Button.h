// Button: a widget with a normal, a pressed and a disabled picture and an optional title. While
// pressed it shows the pressed picture, or the normal one darkened when it has none, and grows
// a little when zooming on press is on; while disabled or not bright it shows the disabled
// picture when it has one. Touch is on from the start.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace gx {

class Label;

class Button : public Widget {
public:
    // How much a press without a pressed picture darkens the normal one (of 255), and how much
    // zooming on press grows it.
    static constexpr uint8_t kPressedShade = 204;
    static constexpr float kPressedZoom = 1.1f;

    // A button without pictures, autoreleased.
    static Button* create();
    // A button with those pictures ("" for none); missing ones log one line each.
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    // Changes one picture ("" removes it). Without stretching, the normal picture gives the
    // content size.
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalTextureName() const { return _normal.name; }
    const std::string& getPressedTextureName() const { return _pressed.name; }
    const std::string& getDisabledTextureName() const { return _disabled.name; }

    void setZoomOnPress(bool zoom) { _zoomOnPress = zoom; }
    bool isZoomOnPress() const { return _zoomOnPress; }

    // The title, drawn centred in a TrueType font ("" font: the engine's default).
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _titleText; }
    void setTitleFontName(const std::string& fontFile);
    const std::string& getTitleFontName() const { return _titleFont; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleSize; }
    void setTitleColor(Color3 color);
    Color3 getTitleColor() const { return _titleColor; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "Button"; }
    void addDumpFields(ValueMap& fields) const override;

protected:
    Widget* createEmptyCopy() const override { return Button::create(); }
    void copyKindProperties(const Widget* model) override;

private:
    struct Picture {
        std::string name;
        TextureResType type = TextureResType::LOCAL;
        RefPtr<Sprite> sprite;
    };
    void load(Picture& picture, const std::string& name, TextureResType type);
    void rebuildTitle();

    Picture _normal;
    Picture _pressed;
    Picture _disabled;
    bool _zoomOnPress = false;
    std::string _titleText;
    std::string _titleFont;
    float _titleSize = 24.f;
    Color3 _titleColor = Color3::white();
    RefPtr<Label> _title;
};

}  // namespace gx
