// Label: TrueType text (one texture drawn by SDL2_ttf per text change) and bitmap-font text
// (glyph quads from the BMFont pages).
//   1. TrueType fonts: opening with the DejaVuSans fallback, the font cache
//   2. BMFont parsing and loading
//   3. Label: creation, properties, layout, drawing
#include "engine/text/Label.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace gx {

// --- 1. TrueType fonts ------------------------------------------------------------------

namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Open fonts by (full path, pixel size); kept open for the process (never destroyed, so that
// no font is closed after SDL_ttf during exit).
TTF_Font* openFont(const std::string& path, int pixelSize) {
    // The map is a leaked heap object behind a static reference, so no destructor runs for it at
    // exit.
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    const auto key = std::make_pair(path, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    // SDL_ttf is started by the first font that is not in the map. The TTF_WasInit test keeps
    // later fonts from raising the library's init count.
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    // Only a font that opened is stored, so a path that failed is tried again on the next call.
    if (font) fonts.emplace(key, font);
    return font;
}

// The full path of a usable font for the file: the file itself, else the fallback (one line
// logged unless no font was named). "" when neither opens.
std::string resolveFont(const std::string& fontFile, int probeSize) {
    std::string full = FileLookup::getInstance().fullPathForFilename(fontFile);
    // Opening at the probe size tests the file and also fills the font cache. initWithTTF passes
    // the size that layoutTTF works out later, so the layout finds the font already open.
    if (!full.empty() && openFont(full, probeSize)) return full;
    if (!openFont(kFallbackFont, probeSize)) {
        log("label: font \"%s\" and the fallback %s cannot be opened", fontFile.c_str(), kFallbackFont);
        return "";
    }
    // No font named means the default one: nothing to report.
    if (!fontFile.empty())
        log("label: font \"%s\" is %s; using DejaVuSans", fontFile.c_str(), full.empty() ? "missing" : "unreadable");
    return kFallbackFont;
}

// Pixels per design unit for text drawn now: the view's scale, at least 1, so that text stays
// sharp on large frames.
float textPixelScale() {
    const View* view = Director::getInstance()->getView();
    // A scale of 1.5 gives 1.5, a scale of 0.5 is raised to 1, and without a view the result is 1.
    return view ? std::max(1.f, view->getScale()) : 1.f;
}

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::vector<int> decodeUtf8(const std::string& text) {
    std::vector<int> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >>
        // 4 is 14, so three; 0xF0 >> 3 is 30, so four. A continuation byte in lead position
        // matches none and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text is handled like a bad lead byte, which also
        // keeps the loop below from reading past the end.
        if (len == 0 || i + len > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3
        // A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        int cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so the bytes after it are decoded afresh: E2 41 42 gives
        // U+FFFD, "A", "B".
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace

// --- 2. BMFont --------------------------------------------------------------------------

namespace {

// One line of the text format: a tag, then key=value pairs; values may be quoted.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// Splits one line into out, which is cleared first so that the caller can reuse it. A blank line
// succeeds with an empty tag, which parse ignores. On false, out may hold the pairs read so far.
bool splitFntLine(const std::string& line, FntLine& out) {
    out.tag.clear();
    out.values.clear();
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag += line[i++];
    while (true) {
        skipSpace();
        if (i >= line.size()) return true;
        std::string key;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
        // A word without "=" fails the whole line, as does a pair without a key.
        if (i >= line.size() || line[i] != '=' || key.empty()) return false;
        ++i;
        std::string value;
        // Quotes let a value hold spaces, as in file="my font.png". The value ends at the next
        // quote; there is no escape for a quote inside it.
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
        }
        // When a key appears twice, the later value wins.
        out.values[key] = value;
    }
}

// Reads one integer value into out, which is written only when the value is good. A missing
// optional key returns true and leaves out as the caller set it, so the caller's initial value
// serves as the default.
bool readInt(const FntLine& line, const char* key, int& out, std::string* error, bool required = true) {
    auto it = line.values.find(key);
    if (it == line.values.end()) {
        if (required && error) *error = "\"" + line.tag + "\" without " + key;
        return !required;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    // strtol accepts "12px" and "", so the end pointer and the empty string are tested separately.
    // Holding values to half the int range means that two of them can be added without overflow,
    // as load does with x + width and advanceOf with advance + kerning.
    if (it->second.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN / 2 || v > INT_MAX / 2) {
        if (error) *error = "\"" + line.tag + "\" has a bad " + key + " \"" + it->second + "\"";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Keeps the trailing slash so that a file name can be appended directly: "fonts/a.fnt" gives
// "fonts/", and a path without a slash gives "".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

// Fills the font line by line and stops at the first error. Fields read before the error stay
// filled, so a font for which this returned false must be thrown away, as load does.
bool BitmapFont::parse(const std::string& text, std::string* error) {
    std::string ignored;
    // Pointing error at a local string lets the code below write messages without testing for
    // null.
    if (!error) error = &ignored;
    if (text.compare(0, 3, "BMF") == 0) {
        *error = "binary BMFont files are not read; use the text format";
        return false;
    }
    std::istringstream in(text);
    std::string raw;
    bool sawCommon = false;
    int pageCount = 0;
    int lineNumber = 0;
    FntLine line;
    while (std::getline(in, raw)) {
        ++lineNumber;
        if (!splitFntLine(raw, line)) {
            *error = "line " + std::to_string(lineNumber) + " is not \"tag key=value ...\"";
            return false;
        }
        if (line.tag == "common") {
            if (!readInt(line, "lineHeight", lineHeight, error) || !readInt(line, "base", base, error) ||
                !readInt(line, "pages", pageCount, error, false))
                return false;
            // The upper limit bounds the page table allocated below, whatever number the file
            // gives.
            if (lineHeight <= 0 || pageCount < 0 || pageCount > 64) {
                *error = "\"common\" has a bad lineHeight or pages";
                return false;
            }
            // readInt leaves pageCount alone when the key is absent, so absence is looked up here
            // and counts as one page. An explicit pages=0 stays 0, and then no "char" line can
            // pass its page check.
            if (line.values.find("pages") == line.values.end()) pageCount = 1;
            pageFiles.assign(static_cast<size_t>(pageCount), "");
            sawCommon = true;
        } else if (line.tag == "page") {
            int id = -1;
            // The page table gets its size from "common", so a page line before it would have no
            // slot to go in.
            if (!sawCommon) {
                *error = "\"page\" before \"common\"";
                return false;
            }
            if (!readInt(line, "id", id, error)) return false;
            auto file = line.values.find("file");
            if (id < 0 || id >= pageCount || file == line.values.end() || file->second.empty()) {
                *error = "\"page\" with a bad id or no file";
                return false;
            }
            pageFiles[static_cast<size_t>(id)] = file->second;
        } else if (line.tag == "char") {
            int id = 0;
            Char c;
            if (!readInt(line, "id", id, error) || !readInt(line, "x", c.x, error) || !readInt(line, "y", c.y, error) ||
                !readInt(line, "width", c.width, error) || !readInt(line, "height", c.height, error) ||
                !readInt(line, "xoffset", c.xoffset, error) || !readInt(line, "yoffset", c.yoffset, error) ||
                !readInt(line, "xadvance", c.xadvance, error) || !readInt(line, "page", c.page, error, false))
                return false;
            // Offsets and advance may be negative and are not tested. Since pageCount is 0 until
            // "common" has been read, a "char" line before it fails here too.
            if (c.x < 0 || c.y < 0 || c.width < 0 || c.height < 0 || c.page < 0 || c.page >= pageCount) {
                *error = "char " + std::to_string(id) + " has a negative size or a bad page";
                return false;
            }
            chars[id] = c;
        } else if (line.tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!readInt(line, "first", first, error) || !readInt(line, "second", second, error) ||
                !readInt(line, "amount", amount, error))
                return false;
            // Both codes are packed into one key, first in the high 32 bits and second in the low
            // 32. The cast to unsigned stops a negative second from spreading its sign bits over
            // first. advanceOf builds its lookup key the same way.
            kerning[(static_cast<long long>(first) << 32) | static_cast<unsigned>(second)] = amount;
        }
        // "info", "chars", "kernings" and blank lines carry nothing the layout needs.
    }
    if (!sawCommon) {
        *error = "no \"common\" line";
        return false;
    }
    // load looks at the first character of each page name and opens every page, so a declared page
    // left without a file is refused here.
    for (size_t i = 0; i < pageFiles.size(); ++i) {
        if (pageFiles[i].empty()) {
            *error = "page " + std::to_string(i) + " is not named";
            return false;
        }
    }
    return true;
}

// Returns a shared font, parsed once per full path. A font enters the map only after its pages
// have loaded and its characters have been checked; a failure returns null and is not remembered,
// so the next call reads the file again.
std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fntFile) {
    static std::map<std::string, std::shared_ptr<const BitmapFont>> fonts;
    const std::string path = FileLookup::getInstance().fullPathForFilename(fntFile);
    if (path.empty()) {
        log("label: bitmap font \"%s\" is missing", fntFile.c_str());
        return nullptr;
    }
    if (auto it = fonts.find(path); it != fonts.end()) return it->second;
    auto font = std::make_shared<BitmapFont>();
    std::string error;
    if (!font->parse(FileLookup::getInstance().getStringFromFile(path), &error)) {
        log("label: bitmap font \"%s\" is malformed: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    for (const std::string& page : font->pageFiles) {
        // A page name that starts with a slash is used as it is; otherwise it is taken relative to
        // the folder of the .fnt file.
        const std::string pagePath = page[0] == '/' ? page : folderOf(path) + page;
        if (!FileLookup::getInstance().isFileExist(pagePath)) {
            log("label: bitmap font \"%s\" names the page \"%s\", which is missing", path.c_str(), pagePath.c_str());
            return nullptr;
        }
        Texture* texture = TextureCache::getInstance().addImage(pagePath);
        if (!texture) return nullptr;  // the cache logged why
        // Pages are appended in id order and a failure returns at once, so pages[c.page] is the
        // texture the character was declared on.
        font->pages.emplace_back(texture);
    }
    for (const auto& [id, c] : font->chars) {
        const Texture* page = font->pages[static_cast<size_t>(c.page)].get();
        // Keeps texture coordinates within 0..1 in draw. On a page 256 pixels wide, x 246 with
        // width 10 just fits; x 247 is refused.
        if (c.x + c.width > page->getPixelsWide() || c.y + c.height > page->getPixelsHigh()) {
            log("label: bitmap font \"%s\" is malformed: char %d lies outside its page", path.c_str(), id);
            return nullptr;
        }
    }
    fonts.emplace(path, font);
    return font;
}

// --- 3. Label ---------------------------------------------------------------------------

Label::Label() = default;
Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    return gx::create<Label>(text, fontFile, fontSize);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
    // Built by hand because init sets up a TrueType label. The label joins the autorelease pool
    // only once its font has loaded, so on failure it can be deleted directly with no pool entry
    // left pointing at it.
    auto* label = new Label();
    if (!label->initWithBMFont(fntFile, text)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize) {
    return initWithTTF(text, fontFile, fontSize);
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    setAnchorPoint({0.5f, 0.5f});
    _fontFile = fontFile;
    // A size of zero or less becomes 12.
    _fontSize = fontSize > 0 ? fontSize : 12.f;
    // Read once and kept, so that layoutTTF opens the font and converts pixels back to design
    // units with the same factor.
    _ttfPixelScale = textPixelScale();
    // A font size of 24 at scale 1.5 asks for 36 pixels; a size that rounds to 0 asks for 1.
    _ttfPath = resolveFont(fontFile, std::max(1, static_cast<int>(std::lround(_fontSize * _ttfPixelScale))));
    if (_ttfPath.empty()) return false;
    _text = text;
    updateContent();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text) {
    setAnchorPoint({0.5f, 0.5f});
    _bitmapFont = BitmapFont::load(fntFile);
    if (!_bitmapFont) return false;
    _fontFile = fntFile;
    _text = text;
    updateContent();
    return true;
}

void Label::setString(const std::string& text) {
    // Unchanged text returns early, which spares TrueType labels a new texture and bitmap labels a
    // new layout.
    if (text == _text) return;
    _text = text;
    updateContent();
}

// No layout is needed: draw multiplies the colour into the vertices.
void Label::setTextColor(const Color4& color) { _textColor = color; }

void Label::setAlignment(Alignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    updateContent();
}

void Label::setMaxLineWidth(float designUnits) {
    // Zero means no wrapping. Clamping comes before the comparison, so a negative width on a label
    // that does not wrap changes nothing.
    designUnits = std::max(0.f, designUnits);
    if (designUnits == _maxLineWidth) return;
    _maxLineWidth = designUnits;
    updateContent();
}

// Rebuilds glyphs or texture and the content size after a change. A bitmap font takes precedence,
// and a label with neither font set is left alone.
void Label::updateContent() {
    if (_bitmapFont)
        layoutBMFont();
    else if (!_ttfPath.empty())
        layoutTTF();
}

void Label::layoutTTF() {
    // Dropped first, so that a return further down leaves no texture showing the earlier text.
    _ttfTexture = nullptr;
    if (_text.empty()) {
        setContentSize(Size());
        return;
    }
    TTF_Font* font = openFont(_ttfPath, std::max(1, static_cast<int>(std::lround(_fontSize * _ttfPixelScale))));
    if (!font) return;
    // The alignment is stored in the TTF_Font, which labels with the same path and pixel size
    // share through the cache, so it is set again before each rendering.
    TTF_SetFontWrappedAlign(font, _alignment == Alignment::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : _alignment == Alignment::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                    : TTF_WRAPPED_ALIGN_RIGHT);
    // Drawn white; the colour is applied per vertex, so a colour change needs no new texture.
    const SDL_Color white{255, 255, 255, 255};
    // The wrap width is in pixels: 100 design units at scale 1.5 become 150. With 0, SDL_ttf
    // breaks lines only at "\n".
    const auto wrap = static_cast<Uint32>(_maxLineWidth * _ttfPixelScale);
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, _text.c_str(), white, wrap);
    if (!surface) {
        log("label: cannot draw the text \"%s\": %s", _text.c_str(), TTF_GetError());
        setContentSize(Size());
        return;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, which is the layout
    // copied out below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while the pixel
    // vector is tightly packed.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4, pixels.data() + static_cast<size_t>(y) * rgba->w * 4);
    SDL_UnlockSurface(rgba);
    const int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    Image image;
    if (!image.initWithRGBA(std::move(pixels), w, h)) return;
    _ttfTexture = Texture::createWithImage(image, "");
    // Back to design units: a picture of 300 x 60 pixels at scale 1.5 gives a content size of 200
    // x 40.
    setContentSize(Size(w / _ttfPixelScale, h / _ttfPixelScale));
}

// Lays the text out in four passes: split at newlines, wrap, place the glyphs, then align and
// flip. One font pixel counts as one design unit here; the view's scale plays no part. draw uses
// the resulting _glyphs unchanged until the next layout.
void Label::layoutBMFont() {
    _glyphs.clear();
    const BitmapFont& font = *_bitmapFont;
    const std::vector<int> codes = decodeUtf8(_text);
    struct Line {
        size_t firstGlyph;
        float width;
    };
    std::vector<Line> lines;
    // The pen movement for one character, with kerning against the previous one; previous is -1 at
    // a line's start. A code the font lacks gives 0.
    auto advanceOf = [&](int code, int previous) {
        auto it = font.chars.find(code);
        if (it == font.chars.end()) return 0;
        int advance = it->second.xadvance;
        if (previous >= 0) {
            auto k = font.kerning.find((static_cast<long long>(previous) << 32) | static_cast<unsigned>(code));
            if (k != font.kerning.end()) advance += k->second;
        }
        return advance;
    };
    // Breaks the text into lines: at "\n", and with a maximum width before the word that would
    // cross it (a word longer than the line stays whole).
    std::vector<std::vector<int>> lineCodes(1);
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == '\n') {
            // Text ending in "\n" gains an empty last line, which still counts towards the content
            // height.
            lineCodes.emplace_back();
            continue;
        }
        lineCodes.back().push_back(codes[i]);
    }
    if (_maxLineWidth > 0) {
        std::vector<std::vector<int>> wrapped;
        for (const auto& line : lineCodes) {
            std::vector<int> current;
            float width = 0;
            size_t i = 0;
            while (i < line.size()) {
                size_t end = i;
                while (end < line.size() && line[end] != ' ') ++end;
                float wordWidth = 0;
                // The word's first character kerns against what already stands on the line,
                // normally a space.
                int prev = current.empty() ? -1 : current.back();
                for (size_t k = i; k < end; ++k) {
                    wordWidth += static_cast<float>(advanceOf(line[k], prev));
                    prev = line[k];
                }
                // With a maximum of 100, a line at 80 takes a word of 20 but not one of 30. The
                // test for an empty line is what lets an overlong word stand whole on a line of
                // its own.
                if (!current.empty() && width + wordWidth > _maxLineWidth) {
                    while (!current.empty() && current.back() == ' ') current.pop_back();
                    wrapped.push_back(std::move(current));
                    // A moved-from vector has no guaranteed content, so it is cleared before it is
                    // filled again.
                    current.clear();
                    width = 0;
                    // Measured again, because at the start of a line the word no longer kerns
                    // against a previous character.
                    wordWidth = 0;
                    prev = -1;
                    for (size_t k = i; k < end; ++k) {
                        wordWidth += static_cast<float>(advanceOf(line[k], prev));
                        prev = line[k];
                    }
                }
                current.insert(current.end(), line.begin() + static_cast<long>(i),
                               line.begin() + static_cast<long>(end));
                width += wordWidth;
                // The space is added without a width test; if the next word moves to a new line,
                // the trailing spaces are removed first.
                if (end < line.size()) {
                    width += static_cast<float>(advanceOf(' ', current.empty() ? -1 : current.back()));
                    current.push_back(' ');
                }
                i = end + 1;
            }
            // Runs for an empty source line too, so blank lines survive wrapping.
            wrapped.push_back(std::move(current));
        }
        lineCodes = std::move(wrapped);
    }
    // Places the glyphs line by line from the top, y down in font pixels for now.
    float contentWidth = 0;
    for (const auto& line : lineCodes) {
        Line placed{_glyphs.size(), 0};
        float pen = 0;
        int prev = -1;
        for (int code : line) {
            auto it = font.chars.find(code);
            // An unknown code takes no room and leaves prev alone, so the next glyph kerns against
            // the last one found.
            if (it == font.chars.end()) continue;
            const BitmapFont::Char& c = it->second;
            // Subtracting xadvance leaves just the kerning, which has to move the pen before the
            // glyph is placed. With xadvance 20 and kerning -2 the pen goes back 2 here and
            // forward 20 after the glyph.
            pen += static_cast<float>(advanceOf(code, prev)) - static_cast<float>(c.xadvance);
            // A character without a picture, such as a typical space, only moves the pen.
            if (c.width > 0 && c.height > 0) {
                Glyph g;
                // The current line is not in lines yet, so lines.size() is its index: on the third
                // line, with lineHeight 40 and yoffset 5, the glyph's top is at 85.
                g.local = Rect(pen + static_cast<float>(c.xoffset),
                               static_cast<float>(lines.size()) * static_cast<float>(font.lineHeight) +
                                   static_cast<float>(c.yoffset),
                               static_cast<float>(c.width), static_cast<float>(c.height));
                g.source = Rect(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.width),
                                static_cast<float>(c.height));
                g.page = c.page;
                _glyphs.push_back(g);
            }
            pen += static_cast<float>(c.xadvance);
            prev = code;
        }
        placed.width = pen;
        contentWidth = std::max(contentWidth, pen);
        lines.push_back(placed);
    }
    // Empty text still produces one empty line, which would otherwise give the label a height.
    const float contentHeight = _text.empty() ? 0.f : static_cast<float>(lines.size() * font.lineHeight);
    // Aligns each line and turns y up: the content's bottom is at 0.
    for (size_t l = 0; l < lines.size(); ++l) {
        // A line's glyphs run up to the next line's first glyph; for an empty line the two are
        // equal and the loop below does nothing.
        const size_t end = l + 1 < lines.size() ? lines[l + 1].firstGlyph : _glyphs.size();
        const float slack = contentWidth - lines[l].width;
        // In a block 200 wide, a line of 140 has 60 to spare: it shifts by 0 for left, 30 for
        // centre and 60 for right.
        const float shift = _alignment == Alignment::Left ? 0.f : _alignment == Alignment::Center ? slack / 2 : slack;
        for (size_t g = lines[l].firstGlyph; g < end; ++g) {
            Rect& r = _glyphs[g].local;
            r.origin.x += shift;
            // From top edge, y down, to bottom edge, y up: with content height 80, a glyph 20 high
            // whose top is at 45 ends up at 80 - 45 - 20 = 15.
            r.origin.y = contentHeight - r.origin.y - r.size.height;
        }
    }
    setContentSize(Size(_text.empty() ? 0.f : contentWidth, contentHeight));
    // Room for four vertices and six indices per glyph. draw clears these buffers but keeps their
    // capacity, so drawing does not have to grow them.
    _scratchVertices.reserve(_glyphs.size() * 4);
    _scratchIndices.reserve(_glyphs.size() * 6);
}

void Label::draw(Renderer& renderer, const Transform& nodeToWorld) {
    // Each product is computed as int, at most 255 * 255, and divided by 255, rounding down: 200
    // with a displayed 128 gives 100, and 255 leaves the other factor unchanged.
    const Color4 color{static_cast<uint8_t>(_textColor.r * _displayedColor.r / 255),
                       static_cast<uint8_t>(_textColor.g * _displayedColor.g / 255),
                       static_cast<uint8_t>(_textColor.b * _displayedColor.b / 255),
                       static_cast<uint8_t>(_textColor.a * _displayedOpacity / 255)};
    if (color.a == 0) return;
    if (_ttfTexture) {
        const float w = _contentSize.width, h = _contentSize.height;
        // Corners go bottom-left, bottom-right, top-left, top-right. Node space has y up while the
        // picture's first row is its top, so the bottom corners take v = 1.
        const Vertex corners[4] = {{nodeToWorld.apply({0, 0}), color, 0.f, 1.f},
                                   {nodeToWorld.apply({w, 0}), color, 1.f, 1.f},
                                   {nodeToWorld.apply({0, h}), color, 0.f, 0.f},
                                   {nodeToWorld.apply({w, h}), color, 1.f, 0.f}};
        renderer.drawQuad(_ttfTexture.get(), corners, _blendFunc);
        return;
    }
    if (!_bitmapFont) return;
    // One draw per page, in page order.
    for (size_t page = 0; page < _bitmapFont->pages.size(); ++page) {
        Texture* texture = _bitmapFont->pages[page].get();
        const float tw = static_cast<float>(texture->getPixelsWide());
        const float th = static_cast<float>(texture->getPixelsHigh());
        _scratchVertices.clear();
        _scratchIndices.clear();
        for (const Glyph& g : _glyphs) {
            if (g.page != static_cast<int>(page)) continue;
            // Indices count from this glyph's first vertex within the page's batch.
            const int base = static_cast<int>(_scratchVertices.size());
            const float u0 = g.source.getMinX() / tw, u1 = g.source.getMaxX() / tw;
            const float v0 = g.source.getMinY() / th, v1 = g.source.getMaxY() / th;
            const Rect& r = g.local;
            // As with TrueType text, the lower edge takes the larger v.
            _scratchVertices.push_back({nodeToWorld.apply({r.getMinX(), r.getMinY()}), color, u0, v1});
            _scratchVertices.push_back({nodeToWorld.apply({r.getMaxX(), r.getMinY()}), color, u1, v1});
            _scratchVertices.push_back({nodeToWorld.apply({r.getMinX(), r.getMaxY()}), color, u0, v0});
            _scratchVertices.push_back({nodeToWorld.apply({r.getMaxX(), r.getMaxY()}), color, u1, v0});
            // Two triangles share the diagonal between corners 1 and 2; the second glyph of a
            // batch gets 4, 5, 6, 6, 5, 7.
            for (int k : {0, 1, 2, 2, 1, 3}) _scratchIndices.push_back(base + k);
        }
        // A page that none of the text's glyphs use costs no draw call.
        if (!_scratchIndices.empty())
            renderer.drawTriangles(texture, _scratchVertices.data(), static_cast<int>(_scratchVertices.size()),
                                   _scratchIndices.data(), static_cast<int>(_scratchIndices.size()), _blendFunc);
    }
}

void Label::addDumpFields(ValueMap& fields) const { fields["text"] = Value(_text); }

}  // namespace gx
