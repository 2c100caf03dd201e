// Text: a widget showing a line of text in a TrueType font ("" font: the engine's default);
// its content size follows the text unless it is set to stretch. TextBMFont: the same in a
// bitmap font (.fnt). Both keep their text even when the font cannot be loaded.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace gx {

class Label;

class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 24.f;

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return _fontFile; }
    // Design units.
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // Multiplies the node's colour; white unless set.
    void setTextColor(Color4 color);
    Color4 getTextColor() const { return _textColor; }
    Label* getLabel() const { return _label.get(); }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "Text"; }
    void addDumpFields(ValueMap& fields) const override;

protected:
    Widget* createEmptyCopy() const override { return Text::create(); }
    void copyKindProperties(const Widget* model) override;

private:
    void rebuild();
    void updateSize();

    std::string _text;
    std::string _fontFile;
    float _fontSize = kDefaultFontSize;
    Color4 _textColor{255, 255, 255, 255};
    RefPtr<Label> _label;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Loads the bitmap font; a missing or malformed one logs one line and shows nothing.
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    Label* getLabel() const { return _label.get(); }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "TextBMFont"; }
    void addDumpFields(ValueMap& fields) const override;

protected:
    Widget* createEmptyCopy() const override { return TextBMFont::create(); }
    void copyKindProperties(const Widget* model) override;

private:
    void updateSize();

    std::string _text;
    std::string _fntFile;
    RefPtr<Label> _label;
};

}  // namespace gx
