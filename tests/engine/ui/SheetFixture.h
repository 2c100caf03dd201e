// Test support for widgets and layouts: a running 720 x 1280 scene, a sprite sheet written into
// a temporary resource root (one page of solid frames, loaded into the sprite-frame cache), and
// touches delivered through the director as the platform would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace gxtest {

struct SheetFrame {
    std::string name;
    int width;
    int height;
};

// Writes "<name>.png" (the frames side by side) and "<name>.plist" into the folder.
inline void writeSpriteSheet(const std::string& folder, const std::string& name, const std::vector<SheetFrame>& frames) {
    int width = 0, height = 1;
    for (const auto& f : frames) {
        width += f.width;
        height = std::max(height, f.height);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 255);
    gx::Image page;
    ASSERT_TRUE(page.initWithRGBA(std::move(pixels), width, height));
    ASSERT_TRUE(page.saveToFile(folder + "/" + name + ".png"));
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    int x = 0;
    for (const auto& f : frames) {
        char entry[512];
        std::snprintf(entry, sizeof entry,
                      "<key>%s</key><dict><key>frame</key><string>{{%d,0},{%d,%d}}</string>"
                      "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                      "<key>sourceSize</key><string>{%d,%d}</string></dict>",
                      f.name.c_str(), x, f.width, f.height, f.width, f.height);
        plist += entry;
        x += f.width;
    }
    plist += "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + name +
             ".png</string></dict></dict></plist>\n";
    ASSERT_TRUE(gx::writeFileAtomically(folder + "/" + name + ".plist", plist));
}

// A running scene, a resource root in a temporary folder and the sheet "ui.plist" loaded with
// the frames below.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::FileLookup::getInstance().setResourceRoot(dir.path());
        writeSpriteSheet(dir.path(), "ui",
                         {{"btn.png", 100, 40}, {"btn_on.png", 100, 40}, {"btn_off.png", 100, 40},
                          {"bar.png", 200, 20}, {"icon.png", 64, 64}, {"icon_alt.png", 32, 48}});
        gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui.plist");
        scene = startScene();
    }
    void TearDown() override {
        gx::SpriteFrameCache::getInstance().removeSpriteFramesFromFile("ui.plist");
        gx::TextureCache::getInstance().removeAllTextures();
        gx::FileLookup::getInstance().reset();
    }

    // Delivers one touch event at a world point (design units).
    void touch(gx::TouchEvent::Code code, gx::Point at) {
        if (code == gx::TouchEvent::Code::Began)
            _touch = gx::Touch(++_touchId, at);
        else
            _touch.moveTo(at);
        gx::Director::getInstance()->dispatchTouch(code, _touch);
    }
    void tap(gx::Point at) {
        touch(gx::TouchEvent::Code::Began, at);
        touch(gx::TouchEvent::Code::Ended, at);
    }
    // Began at `from`, moved in `steps` equal steps to `to`, ended there.
    void drag(gx::Point from, gx::Point to, int steps = 4) {
        touch(gx::TouchEvent::Code::Began, from);
        for (int i = 1; i <= steps; ++i) touch(gx::TouchEvent::Code::Moved, from + (to - from) * (float(i) / steps));
        touch(gx::TouchEvent::Code::Ended, to);
    }

    TempDir dir;
    gx::Scene* scene = nullptr;

private:
    gx::Touch _touch;
    int _touchId = 0;
};

}  // namespace gxtest

namespace gxtest {

// A renderer that keeps the quads drawn, for checking what widgets draw.
class RecordingRenderer : public gx::Renderer {
public:
    struct Quad {
        gx::Rect box;  // world-space bounds of the vertices
        gx::Color4 color;
        float u0 = 0.f;  // smallest texture u
        gx::Texture* texture = nullptr;
    };
    void beginFrame() override { quads.clear(); }
    void endFrame() override {}
    void drawTriangles(gx::Texture* texture, const gx::Vertex* v, int count, const int*, int,
                       const gx::BlendFunc&) override {
        Quad q;
        float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
        q.u0 = v[0].u;
        for (int i = 1; i < count; ++i) {
            minX = std::min(minX, v[i].position.x);
            maxX = std::max(maxX, v[i].position.x);
            minY = std::min(minY, v[i].position.y);
            maxY = std::max(maxY, v[i].position.y);
            q.u0 = std::min(q.u0, v[i].u);
        }
        q.box = gx::Rect(minX, minY, maxX - minX, maxY - minY);
        q.color = v[0].color;
        q.texture = texture;
        quads.push_back(q);
    }
    // Draws the node (and its subtree) alone.
    void drawNode(gx::Node* node) {
        beginFrame();
        const gx::Node* parent = node->getParent();
        node->visit(*this, parent ? parent->getNodeToWorldTransform() : gx::Transform::identity());
    }
    std::vector<Quad> quads;
};

}  // namespace gxtest
