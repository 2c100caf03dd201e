// Text labels: TrueType sizes and the font fallback, the BMFont text format (good, malformed,
// missing page) and bitmap text layout and drawing.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/text/Label.h"
#include "support/EngineFixture.h"

namespace {

// An absolute path on the machine that runs the tests, not a file they write, so the TrueType
// tests depend on this font being installed.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font of three glyphs on one 32 x 16 page: "A" a red 8 x 10 block, "B" a green one, and
// a space; B after A is kerned by -1.
std::string fnt(const std::string& pageLine = "page id=0 file=\"glyphs.png\"", const std::string& extra = "") {
    // The two parameters let a test spoil one thing in an otherwise good font: `pageLine` replaces
    // the page line, and `extra` is appended after the kernings, where a further char line is
    // still read.
    return "info face=\"Test Face\" size=12 bold=0\n"
           "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n" +
           pageLine +
           "\n"
           "chars count=3\n"
           "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0 chnl=15\n"
           "char id=66 x=10 y=0 width=8 height=10 xoffset=1 yoffset=1 xadvance=10 page=0 chnl=15\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
           "kernings count=1\n"
           "kerning first=65 second=66 amount=-1\n" +
           extra;
}

class LabelTest : public gxtest::RenderTest {
protected:
    // The page picture is written along with any font text, so a test passing bad text knows the
    // picture is not what fails.
    void writeFont(const std::string& name = "font.fnt", const std::string& text = fnt()) {
        // The blocks match the char lines in fnt(): A at x 0 to 7, B at x 10 to 17, both 10 rows
        // high, and transparent elsewhere. Change one and the other has to follow.
        gxtest::writePicture(file("glyphs.png"), 32, 16, [](int x, int y) {
            if (y < 10 && x < 8) return gx::Color4{255, 0, 0, 255};
            if (y < 10 && x >= 10 && x < 18) return gx::Color4{0, 255, 0, 255};
            return gx::Color4{0, 0, 0, 0};
        });
        gxtest::writeText(file(name), text);
    }
};

TEST_F(LabelTest, ParsesTheBMFontTextFormat) {
    gx::BitmapFont font;
    std::string error;
    ASSERT_TRUE(font.parse(fnt(), &error)) << error;
    EXPECT_EQ(font.lineHeight, 12);
    EXPECT_EQ(font.base, 10);
    ASSERT_EQ(font.pageFiles.size(), 1u);
    EXPECT_EQ(font.pageFiles[0], "glyphs.png");
    // Glyphs are keyed by character code, so 'B' finds the line with id=66.
    ASSERT_EQ(font.chars.count('B'), 1u);
    const gx::BitmapFont::Char& b = font.chars.at('B');
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.xoffset, 1);
    EXPECT_EQ(b.xadvance, 10);
    // A kerning pair is one 64-bit key with the first character in the upper half. The ll suffix
    // matters: shifting a 32-bit int by 32 is undefined.
    EXPECT_EQ(font.kerning.at((65ll << 32) | 66), -1);
}

TEST_F(LabelTest, BitmapTextSizeFollowsAdvancesKerningAndLines) {
    writeFont();
    struct Case {
        std::string text;
        gx::Size size;
    };
    const Case cases[] = {
        {"A", {9, 12}},   {"AB", {9 - 1 + 10, 12}},                                       // kerned
        {"BA", {19, 12}}, {"A B\nA", {9 + 4 + 10, 24}}, {"", {0, 0}}, {"A?A", {18, 12}},  // no glyph for "?": skipped
    };
    // One label serves all the cases, so each also checks that setString lays the text out afresh.
    // The size has to be right at once, without a frame being run.
    gx::Label* label = gx::Label::createWithBMFont("font.fnt", "");
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        label->setString(c.text);
        // Width is the widest line's advances plus kerning, and height is 12 a line. In "A B" the
        // space parts the pair, so no kerning applies: 9 + 4 + 10 = 23. Empty text has no height
        // either.
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
    }
    EXPECT_EQ(label->getAnchorPoint(), gx::Point(0.5f, 0.5f));
    EXPECT_STREQ(label->getKind(), "Label");
    gx::ValueMap fields;
    label->addDumpFields(fields);
    // The label still holds the last case, so the dump shows the "?" although no glyph was drawn
    // for it: skipping affects layout, not the stored string.
    EXPECT_EQ(fields["text"], gx::Value("A?A"));
}

TEST_F(LabelTest, BitmapTextWrapsBetweenWords) {
    writeFont();
    gx::Label* label = gx::Label::createWithBMFont("font.fnt", "AB AB AB");
    ASSERT_NE(label, nullptr);
    // Exactly the width of two words, so a line that just fits must not wrap. On one line the text
    // would be 3 x 18 + 2 x 4 = 62 wide.
    label->setMaxLineWidth(40);
    // "AB AB" is 18 + 4 + 18 = 40 wide; the third word goes to the next line.
    EXPECT_EQ(label->getContentSize(), gx::Size(40, 24));
    // A limit of 0 turns wrapping off and brings back the single line.
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->getContentSize().height, 12);
}

TEST_F(LabelTest, BadBitmapFontsGiveNullAndOneLine) {
    // Some faults are easy to miss: "x=1O" ends in the letter O, page=3 is named where the font
    // has one page, and the glyph at x=30 is 8 wide, so it would reach 38 on a page of 32.
    const std::pair<const char*, std::string> cases[] = {
        {"no common line", "page id=0 file=\"glyphs.png\"\n"},
        {"bad number", fnt("page id=0 file=\"glyphs.png\"",
                           "char id=67 x=1O y=0 width=2 height=2 xoffset=0 yoffset=0 xadvance=2 page=0\n")},
        {"char on a page that does not exist",
         fnt("page id=0 file=\"glyphs.png\"",
             "char id=67 x=0 y=0 width=2 height=2 xoffset=0 yoffset=0 xadvance=2 page=3\n")},
        {"char outside its page", fnt("page id=0 file=\"glyphs.png\"",
                                      "char id=67 x=30 y=0 width=8 height=2 xoffset=0 yoffset=0 xadvance=2 page=0\n")},
        {"unterminated quote", fnt("page id=0 file=\"glyphs.png")},
        {"page not named", fnt("")},
        {"missing page picture", fnt("page id=0 file=\"absent.png\"")},
        {"binary format", std::string("BMF\3\1\2\3", 7)},
    };
    for (const auto& [what, text] : cases) {
        writeFont("bad.fnt", text);
        gx::LogCapture capture;
        EXPECT_EQ(gx::Label::createWithBMFont("bad.fnt", "AB"), nullptr) << what;
        // One line for each bad font: neither silence nor a second message from another layer.
        EXPECT_EQ(capture.lines().size(), 1u) << what;
    }
    gx::LogCapture capture;
    // Here the font file itself is missing, while the cases above had one that could be read.
    EXPECT_EQ(gx::Label::createWithBMFont("absent.fnt", "AB"), nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(LabelTest, TrueTypeSizeGrowsWithTheText) {
    gx::Label* label = gx::Label::createWithTTF("i", kDejaVu, 20);
    ASSERT_NE(label, nullptr);
    const gx::Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    // The TrueType checks are loose bounds, not exact sizes, since the true figures come from the
    // font file and its rasterising.
    EXPECT_GT(one.height, 18);
    label->setString("iiii");
    const gx::Size four = label->getContentSize();
    EXPECT_GT(four.width, one.width * 2);
    // Height depends on the number of lines, not on which or how many letters they hold.
    EXPECT_EQ(four.height, one.height);
    label->setString("iiii\niiii");
    EXPECT_GT(label->getContentSize().height, one.height * 1.8f);
    EXPECT_EQ(label->getString(), "iiii\niiii");

    // A wider label wraps to more lines when its width is limited.
    label->setString("wrap these words please");
    const gx::Size line = label->getContentSize();
    // Half of the measured one-line width forces at least one break whatever the font's metrics
    // are. The extra 1 below allows for rounding.
    label->setMaxLineWidth(line.width / 2);
    EXPECT_LE(label->getContentSize().width, line.width / 2 + 1);
    EXPECT_GT(label->getContentSize().height, line.height * 1.8f);

    // Bigger type, bigger text.
    gx::Label* big = gx::Label::createWithTTF("iiii", kDejaVu, 40);
    // Double the type size should give about double the height; 1.8 leaves slack for rounding.
    EXPECT_GT(big->getContentSize().height, four.height * 1.8f);
}

TEST_F(LabelTest, MissingFontFallsBackWithOneLine) {
    gx::LogCapture capture;
    gx::Label* label = gx::Label::createWithTTF("hello", "fonts/absent.ttf", 20);
    ASSERT_NE(label, nullptr);
    // ASSERT, not EXPECT, because the next line indexes the first entry.
    ASSERT_EQ(capture.lines().size(), 1u);
    // The message has to name the font used in place of the missing one.
    EXPECT_NE(capture.lines()[0].find("DejaVuSans"), std::string::npos);
    EXPECT_GT(label->getContentSize().width, 0);
    // An unreadable file falls back the same way.
    gxtest::writeText(file("broken.ttf"), "not a font");
    // Cleared so that the count below belongs to the second fallback alone.
    capture.clear();
    EXPECT_NE(gx::Label::createWithTTF("hello", "broken.ttf", 20), nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);
}

class LabelPixelTest : public LabelTest {
protected:
    // Not done in SetUp: a test calls it when it needs a running scene. Frame and design size are
    // both 200 x 100, so design units match pixels. The pointer returned is not an owning one.
    gx::Scene* start() {
        auto* director = gx::Director::getInstance();
        gx::View* view = gx::View::create("test");
        view->setFrameSize({200, 100});
        view->setDesignResolutionSize({200, 100}, gx::ResolutionPolicy::NoBorder);
        director->setView(view);
        renderer = std::make_unique<gx::OffscreenRenderer>(gx::Size(200, 100));
        director->setRenderer(renderer.get());
        gx::Scene* scene = gx::Scene::create();
        director->runWithScene(scene);
        // This frame gets the scene running before a test adds its label.
        gxtest::runFrames(1);
        return scene;
    }
    std::unique_ptr<gx::OffscreenRenderer> renderer;
};

TEST_F(LabelPixelTest, BitmapGlyphsDrawInOrderAlignedAndTinted) {
    writeFont();
    gx::Scene* scene = start();
    gx::Label* label = gx::Label::createWithBMFont("font.fnt", "AB\nB");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint({0, 0});
    // Scene y grows upward from the bottom, while pixel rows count down from the top: the label's
    // bottom is row 100 - 10 = 90 and its top is 90 - 24 = 66.
    label->setPosition(10, 10);  // content 18 x 24: pixels x 10..28, y 66..90
    label->setScale(1);
    scene->addChild(label);
    gxtest::runFrames(1);
    // First line (top): A at x 10..18, B at 18..26 (kerned, offset 1); glyph rows 1..11 of the line.
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(*renderer, 13, 72), {255, 0, 0, 255}));
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(*renderer, 22, 72), {0, 255, 0, 255}));
    // Second line, left aligned: B at 11..19.
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(*renderer, 14, 84), {0, 255, 0, 255}));
    // Nothing of the short second line reaches x 24, so the background shows. This pixel and the
    // one at 14 swap roles once the text is right aligned.
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(*renderer, 24, 84), {0, 0, 0, 255}));

    // Right aligned, the short line moves right; the text colour tints white glyph pixels only.
    label->setAlignment(gx::Label::Alignment::Right);
    // White leaves the glyph's green as it is; alpha 128 over the black background halves it: 255
    // x 128 / 255 = 128.
    label->setTextColor({255, 255, 255, 128});
    gxtest::runFrames(1);
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(*renderer, 24, 84), {0, 128, 0, 255}));
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(*renderer, 14, 84), {0, 0, 0, 255}));
}

TEST_F(LabelPixelTest, TrueTypeTextShowsInItsColour) {
    gx::Scene* scene = start();
    // Full blocks have no gaps or thin strokes, so the probed pixel in the middle of the label is
    // solid ink in the text colour.
    gx::Label* label = gx::Label::createWithTTF("\u2588\u2588", kDejaVu, 30);  // full blocks
    ASSERT_NE(label, nullptr);
    label->setPosition(100, 50);
    label->setTextColor({0, 0, 255, 255});
    scene->addChild(label);
    gxtest::runFrames(1);
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(*renderer, 100, 50), {0, 0, 255, 255}, 10));
    // The channels multiply one by one: blue text (0, 0, 255) times a red node (255, 0, 0) gives 0
    // in all three, so the text turns black and does not turn red.
    label->setColor({255, 0, 0});  // node colour times text colour: nothing left
    gxtest::runFrames(1);
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(*renderer, 100, 50), {0, 0, 0, 255}, 10));
}

}  // namespace
