// Windowed smoke test: opens the SDL2 window renderer (under Xvfb in CI), draws frames of a
// scene with a colour layer, sprites and text, saves a screenshot and checks that it shows
// them. Usage: window_smoke SCREENSHOT.png. Exit status 0 when everything showed.
#include <SDL.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"
#include "engine/text/Label.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/EngineServices.h"

// The desktop's message bus library keeps a buffer from SDL's start-up that it never frees; under
// the leak checker that is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "window_smoke: FAILED: %s\n", why.c_str());
    return 1;
}

bool writeSolid(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    gx::Image image;
    return image.initWithRGBA(std::move(pixels), w, h) && image.saveToFile(path);
}

struct Rgb {
    int r, g, b;
};

Rgb pixel(const gx::Image& image, int x, int y) {
    const uint8_t* p = &image.getPixels()[(static_cast<size_t>(y) * image.getWidth() + x) * 4];
    return {p[0], p[1], p[2]};
}

bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12; }

}  // namespace

int main(int argc, char** argv) {
    gx::EngineServices engine;
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_smoke SCREENSHOT.png\n");
        return 2;
    }
    const std::string shot = argv[1];
    const std::string dir = std::filesystem::path(shot).parent_path().empty()
                                ? std::string(".")
                                : std::filesystem::path(shot).parent_path().string();
    if (!writeSolid(dir + "/smoke_red.png", 64, 64, 255, 0, 0) ||
        !writeSolid(dir + "/smoke_white.png", 32, 32, 255, 255, 255))
        return fail("cannot write the test pictures into " + dir);
    gx::FileLookup::getInstance().setResourceRoot(dir);

    auto* director = gx::Director::getInstance();
    gx::View* view = gx::View::create("window smoke");
    view->setFrameSize({360, 640});
    view->setDesignResolutionSize({720, 1280}, gx::ResolutionPolicy::NoBorder);
    director->setView(view);
    std::unique_ptr<gx::SdlWindowRenderer> renderer = gx::SdlWindowRenderer::create(view->getTitle(), view->getFrameSize());
    if (!renderer) return fail("no window (is there a display?)");
    std::printf("window_smoke: video driver %s, renderer %s\n", SDL_GetCurrentVideoDriver(),
                renderer->getBackendName().c_str());
    director->setRenderer(renderer.get());

    // Blue background; a red sprite in the lower left quarter; a white sprite turned and
    // tinted green in the upper right quarter; a line of text in the middle.
    gx::Scene* scene = gx::Scene::create();
    scene->addChild(gx::ColorLayer::create({0, 0, 255, 255}));
    gx::Sprite* red = gx::Sprite::create("smoke_red.png");
    if (!red) return fail("sprite picture not loaded");
    red->setPosition(180, 320);
    red->setScale(2);
    scene->addChild(red);
    gx::Sprite* green = gx::Sprite::create("smoke_white.png");
    green->setPosition(540, 960);
    green->setScale(4);
    green->setRotation(45);
    green->setColor({0, 255, 0});
    scene->addChild(green);
    gx::Label* text = gx::Label::createWithTTF("Smoke test", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 64);
    if (!text) return fail("no font");
    text->setPosition(360, 640);
    scene->addChild(text);
    director->runWithScene(scene);

    // The window may be resized: the frame keeps its aspect, letterboxed.
    for (int frame = 0; frame < 20; ++frame) {
        if (frame == 10) SDL_SetWindowSize(renderer->getWindow(), 500, 500);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        director->mainLoop(1.f / 60);
    }
    if (renderer->getFrameCount() != 20) return fail("frames were not drawn");
    const gx::Rect fit = renderer->getFrameRectInWindow();
    std::printf("window_smoke: frame shown at %.0f,%.0f %.0fx%.0f in the window\n", fit.origin.x, fit.origin.y,
                fit.size.width, fit.size.height);
    // The 360x640 frame in the 500x500 window (no window manager: the size holds): full height,
    // centred across.
    if (std::abs(fit.size.height - 500) > 0.5f || std::abs(fit.origin.x - 109.375f) > 0.5f)
        return fail("the frame's place in the window does not follow its size");

    if (!renderer->captureScreen(shot)) return fail("capture failed");
    gx::Image image;
    if (!image.initWithFile(shot)) return fail("the screenshot does not read back");
    if (image.getWidth() != 360 || image.getHeight() != 640) return fail("the screenshot is not the frame's size");
    // Design (x, y) is pixel (x / 2, 640 - y / 2).
    struct Check {
        const char* what;
        int x, y;
        Rgb expected;
    };
    const Check checks[] = {{"background", 20, 20, {0, 0, 255}},
                            {"red sprite", 90, 480, {255, 0, 0}},
                            {"tinted turned sprite", 270, 160, {0, 255, 0}}};
    for (const Check& c : checks) {
        const Rgb p = pixel(image, c.x, c.y);
        if (!near(p, c.expected))
            return fail(std::string(c.what) + " missing: pixel " + std::to_string(c.x) + "," + std::to_string(c.y) +
                        " is " + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b));
    }
    // The text: light pixels on the blue band around the middle.
    int light = 0;
    for (int y = 300; y < 340; ++y)
        for (int x = 60; x < 300; ++x) {
            const Rgb p = pixel(image, x, y);
            if (p.r > 200 && p.g > 200) ++light;
        }
    if (light < 50) return fail("no text in the middle of the screenshot");
    std::printf("window_smoke: ok (%s, %d text pixels)\n", shot.c_str(), light);
    director->reset();
    renderer.reset();
    gx::TextureCache::getInstance().removeAllTextures();
    return 0;
}
