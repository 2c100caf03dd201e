// The sprite-sheet reader: arbitrary bytes as a plist beside a small page picture (saved under
// the page names of the game's sheets too, so that their seeds reach the frames), added to the
// frame cache, each frame it gave shown by a sprite, and removed again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/Image.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Sprite.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::useWorkDirForFiles();
    gx::Image page;
    page.initWithRGBA(std::vector<uint8_t>(16 * 16 * 4, 0xff), 16, 16);
    for (const char* name : {"sheet.png", "page.png", "game.png", "panels.png", "spinners.png", "spinners_big.png",
                             "res_logo.png", "tukgame.png"})
        page.saveToFile(gxfuzz::workDir() + name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    const std::string text = gxfuzz::textOf(data, size);
    gx::readPlistText(text.data(), text.size());
    gxfuzz::writeWorkFile("sheet.plist", text);
    gx::SpriteFrameCache& frames = gx::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("sheet.plist");
    const gx::Value root = gx::readPlist("sheet.plist");
    if (root.getType() == gx::Value::Type::Map) {
        auto sheetFrames = root.asValueMap().find("frames");
        if (sheetFrames != root.asValueMap().end() && sheetFrames->second.getType() == gx::Value::Type::Map)
            for (const auto& entry : sheetFrames->second.asValueMap()) gx::Sprite::createWithSpriteFrameName(entry.first);
    }
    frames.removeSpriteFramesFromFile("sheet.plist");
    return 0;
}
