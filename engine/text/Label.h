// Label: a node showing text, either in a TrueType font (SDL2_ttf, drawn into a texture again
// only when the text changes) or in a bitmap font (the BMFont text format: glyph quads cut from
// its page pictures). The text colour multiplies the node's displayed colour; the node's
// displayed opacity fades it. Lines break at "\n" and, with a maximum line width, between words.
// The content size is the text's size in design units; the anchor is the centre.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace gx {

class Texture;
struct BitmapFont;

class Label : public Node {
public:
    enum class Alignment { Left, Center, Right };

    // A TrueType label; `fontSize` in design units. The font file is looked up with FileLookup;
    // when it is missing or unreadable, DejaVuSans is used instead with one logged line
    // ("label: ..."). Null only when no font at all can be opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);
    // A bitmap-font label from a .fnt file (looked up with FileLookup) and its pages beside it.
    // Null and one logged line when the file is missing or malformed or a page is missing.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text);
    using Node::init;
    bool init(const std::string& text, const std::string& fontFile, float fontSize);
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize);
    bool initWithBMFont(const std::string& fntFile, const std::string& text);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // White unless set.
    void setTextColor(const Color4& color);
    const Color4& getTextColor() const { return _textColor; }
    void setAlignment(Alignment alignment);
    Alignment getAlignment() const { return _alignment; }
    // Wraps lines longer than this many design units between words; 0: no wrapping.
    void setMaxLineWidth(float designUnits);
    float getMaxLineWidth() const { return _maxLineWidth; }

    bool isBMFont() const { return _bitmapFont != nullptr; }
    // The font file as given, and the TrueType size (0 for bitmap fonts).
    const std::string& getFontFile() const { return _fontFile; }
    float getFontSize() const { return _fontSize; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "Label"; }
    void addDumpFields(ValueMap& fields) const override;

    Label();
    ~Label() override;

private:
    void updateContent();
    void layoutTTF();
    void layoutBMFont();

    std::string _text;
    std::string _fontFile;
    float _fontSize = 0.f;
    Color4 _textColor{255, 255, 255, 255};
    Alignment _alignment = Alignment::Left;
    float _maxLineWidth = 0.f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    // TrueType: the font's full path, the pixels per design unit the text was drawn at, and
    // the drawn text.
    std::string _ttfPath;
    float _ttfPixelScale = 1.f;
    RefPtr<Texture> _ttfTexture;

    // Bitmap font: the parsed font (shared) and the glyph quads, per page.
    std::shared_ptr<const BitmapFont> _bitmapFont;
    struct Glyph {
        Rect local;   // design units, y up, in the label's content
        Rect source;  // pixels in the page, origin top-left
        int page = 0;
    };
    std::vector<Glyph> _glyphs;
    std::vector<Vertex> _scratchVertices;
    std::vector<int> _scratchIndices;
};

// The BMFont text format, parsed: the common line metrics, pages and glyphs. Exposed for tests
// and for tools that lay out bitmap text.
struct BitmapFont {
    struct Char {
        int x = 0, y = 0, width = 0, height = 0;
        int xoffset = 0, yoffset = 0, xadvance = 0;
        int page = 0;
    };
    int lineHeight = 0;
    int base = 0;
    std::vector<std::string> pageFiles;          // as written in the file
    std::vector<RefPtr<Texture>> pages;          // loaded beside the .fnt
    std::unordered_map<int, Char> chars;         // by code point
    std::unordered_map<long long, int> kerning;  // (first << 32 | second) -> amount

    // Parses .fnt text; false with the reason in *error for a malformed file.
    bool parse(const std::string& text, std::string* error);
    // The cached font of that file (full path), parsed and with its pages loaded; null and one
    // logged line when it cannot be.
    static std::shared_ptr<const BitmapFont> load(const std::string& fntFile);
};

}  // namespace gx
