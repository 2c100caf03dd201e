/*
 * Keeps the text and font of two text widgets, together with a Label built from them that each
 * widget owns and draws itself instead of adding it as a child. The setters store the new value
 * first, then update or rebuild the label and pass its size on to the widget unless that is set to
 * stretch. Because the stored values outlast a failed load, a later rebuild or a clone can start
 * from them alone.
 */
#include "engine/ui/Text.h"

#include "engine/text/Label.h"

namespace gx {

namespace {

// Draws the label centred in the widget's box, with the widget's colour and opacity.
void drawLabel(Label* label, const Widget& widget, Renderer& renderer, const Transform& nodeToWorld) {
    if (!label) return;
    const Size size = widget.getContentSize();
    // Set anew on each draw, so the label follows any resize: a 200 by 50 box puts its centre at
    // (100, 25).
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(size.width / 2, size.height / 2);
    label->setColor(widget.getDisplayedColor());
    label->setOpacity(widget.getDisplayedOpacity());
    label->visit(renderer, nodeToWorld);
}

}  // namespace

// --- Text -----------------------------------------------------------------------------------

Text* Text::create() { return gx::create<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* widget = create();
    // The fields are written directly so that the label is built once, not once per setter.
    widget->_text = text;
    widget->_fontFile = fontFile;
    widget->_fontSize = fontSize;
    widget->rebuild();
    return widget;
}

void Text::setString(const std::string& text) {
    _text = text;
    // After the plain create() or a failed load there is no label; building one from the stored
    // values takes in the new text too.
    if (!_label) {
        rebuild();
        return;
    }
    _label->setString(text);
    updateSize();
}

void Text::setFontName(const std::string& fontFile) {
    _fontFile = fontFile;
    rebuild();
}

void Text::setFontSize(float size) {
    _fontSize = size;
    rebuild();
}

void Text::setTextColor(Color4 color) {
    _textColor = color;
    if (_label) _label->setTextColor(color);
}

// Replaces the label, so a pointer taken earlier from getLabel() is no longer the one drawn, and
// the stored colour has to be put on the new one.
void Text::rebuild() {
    _label = Label::createWithTTF(_text, _fontFile, _fontSize);
    if (_label) _label->setTextColor(_textColor);
    updateSize();
}

void Text::updateSize() {
    if (!isStretchToContentSize()) setContentSize(_label ? _label->getContentSize() : Size());
}

void Text::draw(Renderer& renderer, const Transform& nodeToWorld) { drawLabel(_label.get(), *this, renderer, nodeToWorld); }

void Text::addDumpFields(ValueMap& fields) const { fields["text"] = Value(_text); }

void Text::copyKindProperties(const Widget* model) {
    const auto* text = static_cast<const Text*>(model);
    _text = text->_text;
    _fontFile = text->_fontFile;
    _fontSize = text->_fontSize;
    _textColor = text->_textColor;
    rebuild();
}

// --- TextBMFont -----------------------------------------------------------------------------

TextBMFont* TextBMFont::create() { return gx::create<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    widget->_text = text;
    widget->setFntFile(fntFile);
    return widget;
}

void TextBMFont::setString(const std::string& text) {
    _text = text;
    // Without a label the text waits in _text until setFntFile() builds one from it.
    if (_label) _label->setString(text);
    updateSize();
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    _fntFile = fntFile;
    _label = fntFile.empty() ? nullptr : Label::createWithBMFont(fntFile, _text);
    updateSize();
}

void TextBMFont::updateSize() {
    if (!isStretchToContentSize()) setContentSize(_label ? _label->getContentSize() : Size());
}

void TextBMFont::draw(Renderer& renderer, const Transform& nodeToWorld) {
    drawLabel(_label.get(), *this, renderer, nodeToWorld);
}

void TextBMFont::addDumpFields(ValueMap& fields) const { fields["text"] = Value(_text); }

void TextBMFont::copyKindProperties(const Widget* model) {
    const auto* text = static_cast<const TextBMFont*>(model);
    // The text goes first because setFntFile() builds the label from it.
    _text = text->_text;
    setFntFile(text->_fntFile);
}

}  // namespace gx
