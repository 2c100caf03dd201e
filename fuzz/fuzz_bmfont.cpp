// The bitmap-font reader: arbitrary text as a .fnt file, parsed, then every glyph it defines
// laid out by a label when the font parses (its page is a small picture beside the file).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/Image.h"
#include "engine/text/Label.h"
#include "engine/render/Texture.h"

namespace {

// A new file name for each input: loaded fonts are cached by their path.
std::string nextFontName() {
    static unsigned long count = 0;
    return "font" + std::to_string(count++ % 64) + ".fnt";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::useWorkDirForFiles();
    gx::Image page;
    page.initWithRGBA(std::vector<uint8_t>(16 * 16 * 4, 0xff), 16, 16);
    for (const char* name : {"page.png", "plain.png", "gold.png", "score.png"}) page.saveToFile(gxfuzz::workDir() + name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    const std::string text = gxfuzz::textOf(data, size);
    gx::BitmapFont font;
    std::string error;
    if (!font.parse(text, &error)) return 0;
    std::string sample;
    for (const auto& entry : font.chars)
        if (entry.first > 0 && entry.first < 0x80) sample += static_cast<char>(entry.first);
    sample += "\n AV";
    const std::string name = nextFontName();
    gxfuzz::writeWorkFile(name, text);
    if (gx::Label* label = gx::Label::createWithBMFont(name, sample)) {
        label->setMaxLineWidth(40);
        label->getContentSize();
    }
    return 0;
}
