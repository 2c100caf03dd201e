// The cost of drawing a menu-like frame offscreen (720 x 960): a full-screen background, 30
// sprites from a sheet (some stored turned, some rotated, tinted or additive) and three labels,
// through the scene graph and the renderer, beside raw SDL2 calls drawing the same textures at
// the same places on the same SDL renderer. Prints both and their ratio (ours / raw).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kFrameW = 720, kFrameH = 960;
// The 720 x 1280 design shown with no border on 720 x 960: scale 1, the bottom 160 units cut.
constexpr float kDesignCut = 160.f;
constexpr int kCell = 128;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The sheet: eight 128 x 128 frames in a 1024 x 256 page; frames 4..7 are stored turned.
struct SheetFrame {
    int x, y;
    bool rotated;
};
const SheetFrame kFrames[8] = {{0, 0, false},  {128, 0, false}, {256, 0, false}, {384, 0, false},
                               {512, 0, true}, {640, 0, true},  {768, 0, true},  {896, 0, true}};

struct Placement {
    int frame;
    float x, y;  // design units
    float rotation;
    uint8_t r, g, b;
    bool additive;
};

std::vector<Placement> placements() {
    std::vector<Placement> out;
    for (int i = 0; i < 30; ++i) {
        Placement p;
        p.frame = i % 8;
        p.x = 80.f + static_cast<float>((i % 6) * 112);
        p.y = kDesignCut + 100.f + static_cast<float>((i / 6) * 170);
        p.rotation = i % 3 == 0 ? static_cast<float>(i * 17 % 360) : 0.f;
        p.r = 255;
        p.g = static_cast<uint8_t>(i % 4 == 1 ? 128 : 255);
        p.b = static_cast<uint8_t>(i % 4 == 1 ? 64 : 255);
        p.additive = i % 5 == 2;
        out.push_back(p);
    }
    return out;
}

const char* kTexts[3] = {"PLAY", "STORE", "Best 1234"};
const float kTextY[3] = {kDesignCut + 800.f, kDesignCut + 700.f, kDesignCut + 880.f};

void writePictures(const std::string& dir) {
    std::vector<uint8_t> bg(static_cast<size_t>(kFrameW) * kFrameH * 4);
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            uint8_t* p = &bg[(static_cast<size_t>(y) * kFrameW + x) * 4];
            p[0] = static_cast<uint8_t>(20 + y / 8);
            p[1] = static_cast<uint8_t>(30 + x / 8);
            p[2] = 120;
            p[3] = 255;
        }
    gx::Image image;
    image.initWithRGBA(std::move(bg), kFrameW, kFrameH);
    image.saveToFile(dir + "/bg.png");
    // Soft discs of eight colours, transparent around.
    std::vector<uint8_t> page(static_cast<size_t>(1024) * 256 * 4, 0);
    for (int f = 0; f < 8; ++f)
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const float d = std::hypot(x - 63.5f, y - 63.5f) / 64.f;
                if (d >= 1) continue;
                uint8_t* p = &page[(static_cast<size_t>(y) * 1024 + kFrames[f].x + x) * 4];
                p[0] = static_cast<uint8_t>(f & 1 ? 255 : 60);
                p[1] = static_cast<uint8_t>(f & 2 ? 255 : 60);
                p[2] = static_cast<uint8_t>(f & 4 ? 255 : 60);
                p[3] = static_cast<uint8_t>(255 * (1 - d * d));
            }
    image.initWithRGBA(std::move(page), 1024, 256);
    image.saveToFile(dir + "/sheet.png");
    std::string plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int f = 0; f < 8; ++f)
        plist += "<key>f" + std::to_string(f) + ".png</key><dict><key>frame</key><string>{{" +
                 std::to_string(kFrames[f].x) + ",0},{128,128}}</string><key>offset</key><string>{0,0}</string>" +
                 "<key>rotated</key>" + (kFrames[f].rotated ? "<true/>" : "<false/>") +
                 "<key>sourceSize</key><string>{128,128}</string></dict>";
    plist +=
        "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
    FILE* f = std::fopen((dir + "/sheet.plist").c_str(), "wb");
    std::fwrite(plist.data(), 1, plist.size(), f);
    std::fclose(f);
}

struct Setup {
    std::string dir;
    std::unique_ptr<gx::OffscreenRenderer> renderer;

    explicit Setup(gx::OffscreenRenderer::Backend backend = gx::OffscreenRenderer::Backend::Auto) {
        dir = (std::filesystem::temp_directory_path() / "gyrolume-render-bench").string();
        std::filesystem::create_directories(dir);
        writePictures(dir);
        gx::FileLookup::getInstance().setResourceRoot(dir);
        auto* director = gx::Director::getInstance();
        director->reset();
        gx::View* view = gx::View::create("bench");
        view->setFrameSize({kFrameW, kFrameH});
        view->setDesignResolutionSize({720, 1280}, gx::ResolutionPolicy::NoBorder);
        director->setView(view);
        renderer = std::make_unique<gx::OffscreenRenderer>(gx::Size(kFrameW, kFrameH), backend);
    }
    ~Setup() {
        gx::Director::getInstance()->reset();
        renderer.reset();
        gx::SpriteFrameCache::getInstance().removeSpriteFrames();
        gx::TextureCache::getInstance().removeAllTextures();
        std::filesystem::remove_all(dir);
    }
    // Waits for the frame to be finished by reading one pixel back, as a capture would.
    void sync() {
        uint8_t pixel[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer->getSdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
        benchmark::DoNotOptimize(pixel[0]);
    }
};

void drawSceneGraphFrames(benchmark::State& state, gx::OffscreenRenderer::Backend backend) {
    Setup setup(backend);
    auto* director = gx::Director::getInstance();
    director->setRenderer(setup.renderer.get());
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    gx::Scene* scene = gx::Scene::create();
    gx::Sprite* bg = gx::Sprite::create("bg.png");
    bg->setPosition(360, kDesignCut + 480);
    scene->addChild(bg, -1);
    for (const Placement& p : placements()) {
        gx::Sprite* s = gx::Sprite::createWithSpriteFrameName("f" + std::to_string(p.frame) + ".png");
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setColor({p.r, p.g, p.b});
        if (p.additive) s->setBlendFunc(gx::BlendFunc::ADDITIVE);
        scene->addChild(s);
    }
    for (int i = 0; i < 3; ++i) {
        gx::Label* label = gx::Label::createWithTTF(kTexts[i], kFont, 40);
        label->setPosition(360, kTextY[i]);
        scene->addChild(label);
    }
    director->runWithScene(scene);
    director->mainLoop(1.f / 60);
    for (auto _ : state) {
        director->mainLoop(1.f / 60);
        setup.sync();
    }
    state.counters["draws"] = static_cast<double>(setup.renderer->getLastFrameDrawCalls());
    // GYROLUME_RENDER_BENCH_SHOT=file.png keeps a picture of the frame to look at.
    if (const char* shot = std::getenv("GYROLUME_RENDER_BENCH_SHOT")) setup.renderer->capture(shot);
}

void BM_SceneGraphFrame(benchmark::State& state) { drawSceneGraphFrames(state, gx::OffscreenRenderer::Backend::Auto); }
BENCHMARK(BM_SceneGraphFrame)->Unit(benchmark::kMillisecond);

// The same on SDL's software renderer, the fallback where no GL driver works.
void BM_SceneGraphFrameSoftware(benchmark::State& state) {
    drawSceneGraphFrames(state, gx::OffscreenRenderer::Backend::Software);
}
BENCHMARK(BM_SceneGraphFrameSoftware)->Unit(benchmark::kMillisecond);

// A whole frame read back (a screenshot's cost without the encoding).
void BM_FrameReadBack(benchmark::State& state) {
    Setup setup;
    gx::Director::getInstance()->setRenderer(setup.renderer.get());
    gx::Director::getInstance()->runWithScene(gx::Scene::create());
    gx::Director::getInstance()->mainLoop(1.f / 60);
    gx::Image image;
    for (auto _ : state) benchmark::DoNotOptimize(setup.renderer->readPixels(image));
}
BENCHMARK(BM_FrameReadBack)->Unit(benchmark::kMillisecond);

SDL_Texture* upload(SDL_Renderer* r, const gx::Image& image) {
    // Premultiplied, as the engine's OpenGL path keeps pictures.
    std::vector<uint8_t> px = image.getPixels();
    for (size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>((px[i + c] * px[i + 3] + 127) / 255);
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.getWidth(), image.getHeight());
    SDL_UpdateTexture(t, nullptr, px.data(), image.getWidth() * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void BM_RawSdlFrame(benchmark::State& state) {
    Setup setup;
    SDL_Renderer* r = setup.renderer->getSdlRenderer();
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kFrameW, kFrameH);
    gx::Image image;
    image.initWithFile(setup.dir + "/bg.png");
    SDL_Texture* bg = upload(r, image);
    image.initWithFile(setup.dir + "/sheet.png");
    SDL_Texture* sheet = upload(r, image);
    const SDL_BlendMode over =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const SDL_BlendMode add =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_SetTextureBlendMode(bg, over);
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = TTF_OpenFont(kFont, 40);
    std::vector<std::pair<SDL_Texture*, SDL_FRect>> texts;
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, kTexts[i], SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&px[static_cast<size_t>(y) * rgba->w * 4],
                        static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        static_cast<size_t>(rgba->w) * 4);
        gx::Image text;
        text.initWithRGBA(std::move(px), rgba->w, rgba->h);
        SDL_Texture* t = upload(r, text);
        SDL_SetTextureBlendMode(t, over);
        const float y = kFrameH - (kTextY[i] - kDesignCut);
        texts.push_back({t, SDL_FRect{360.f - rgba->w / 2.f, y - rgba->h / 2.f, float(rgba->w), float(rgba->h)}});
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
    TTF_CloseFont(font);
    const std::vector<Placement> sprites = placements();
    for (auto _ : state) {
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopyF(r, bg, nullptr, nullptr);
        for (const Placement& p : sprites) {
            const SheetFrame& f = kFrames[p.frame];
            const SDL_Rect src{f.x, f.y, kCell, kCell};
            const SDL_FRect dst{p.x - 64.f, kFrameH - (p.y - kDesignCut) - 64.f, float(kCell), float(kCell)};
            SDL_SetTextureColorMod(sheet, p.r, p.g, p.b);
            SDL_SetTextureBlendMode(sheet, p.additive ? add : over);
            // A frame stored turned clockwise is drawn turned back.
            SDL_RenderCopyExF(r, sheet, &src, &dst, p.rotation - (f.rotated ? 90.0 : 0.0), nullptr, SDL_FLIP_NONE);
        }
        for (const auto& [t, rect] : texts) SDL_RenderCopyF(r, t, nullptr, &rect);
        setup.sync();
    }
    for (const auto& [t, rect] : texts) SDL_DestroyTexture(t);
    SDL_DestroyTexture(sheet);
    SDL_DestroyTexture(bg);
    SDL_DestroyTexture(target);
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond);

// Console output plus the ratios of the two frame times: wall time (the GPU's work included,
// noisy on a loaded machine with Mesa's threads) and the drawing thread's CPU time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    std::map<std::string, std::pair<double, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_SceneGraphFrame");
    const auto raw = reporter.times.find("BM_RawSdlFrame");
    if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second.first > 0 && raw->second.second > 0)
        std::printf("scene graph / raw SDL2: wall time %.2f, CPU time %.2f (goal: at most 1.30)\n",
                    ours->second.first / raw->second.first, ours->second.second / raw->second.second);
    benchmark::Shutdown();
    return 0;
}
