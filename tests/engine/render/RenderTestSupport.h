// Shared support for the drawing tests: pictures written in code into a temporary folder, a
// fixture that starts from empty caches, and pixel reads of an offscreen frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "support/TempDir.h"

namespace gxtest {

// Writes a PNG of w x h pixels coloured by `paint(x, y)` (y down) and returns its path.
inline std::string writePicture(const std::string& path, int w, int h,
                                const std::function<gx::Color4(int, int)>& paint) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const gx::Color4 c = paint(x, y);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    gx::Image image;
    EXPECT_TRUE(image.initWithRGBA(std::move(pixels), w, h));
    EXPECT_TRUE(image.saveToFile(path)) << path;
    return path;
}

inline std::string writeSolid(const std::string& path, int w, int h, gx::Color4 color) {
    return writePicture(path, w, h, [color](int, int) { return color; });
}

inline void writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// Every test starts with empty caches and the temporary folder as the resource root.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::FileLookup::getInstance().reset();
        gx::FileLookup::getInstance().setResourceRoot(dir.path());
        gx::TextureCache::getInstance().removeAllTextures();
        gx::SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    void TearDown() override {
        gx::Director::getInstance()->setRenderer(nullptr);
        gx::SpriteFrameCache::getInstance().removeSpriteFrames();
        gx::TextureCache::getInstance().removeAllTextures();
        gx::FileLookup::getInstance().reset();
    }
    std::string file(const std::string& name) const { return dir.path() + "/" + name; }

    TempDir dir;
};

// The colour of one pixel of the renderer's last frame (x right, y down).
inline gx::Color4 pixelAt(gx::SdlRenderTarget& renderer, int x, int y) {
    gx::Image image;
    if (!renderer.readPixels(image) || x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return {0, 0, 0, 0};
    const uint8_t* p = &image.getPixels()[(static_cast<size_t>(y) * image.getWidth() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Channels within `tolerance` of each other (filtering and rounding move colours by a step or two).
inline ::testing::AssertionResult colorNear(gx::Color4 actual, gx::Color4 expected, int tolerance = 3) {
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << ") instead of (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                         << ")";
}

}  // namespace gxtest
