// The cost of drawing the main menu (resources/cos/menu.csb, as the game builds it) offscreen at
// 720 x 960, through the scene graph and the renderer, beside raw SDL2 calls drawing the same
// triangles on the same SDL renderer: the raw case records what our renderer submits for one
// frame of the menu (textures, pixel positions, colours, blending) and replays it with plain
// SDL_RenderGeometry calls, no scene graph. Prints both and their ratio (ours / raw).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchMain.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "foundation/Factory.h"
#include "support/SceneStart.h"

namespace {

constexpr int kFrameW = 720, kFrameH = 960;
constexpr const char* kMenu = "cos/menu.csb";

// The offscreen renderer, keeping a copy of every draw call while `recording` is set.
class RecordingRenderer : public gx::OffscreenRenderer {
public:
    using gx::OffscreenRenderer::OffscreenRenderer;

    struct Call {
        gx::RefPtr<gx::Texture> texture;
        std::vector<gx::Vertex> vertices;
        std::vector<int> indices;
        gx::BlendFunc blend;
    };

    void drawTriangles(gx::Texture* texture, const gx::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const gx::BlendFunc& blend) override {
        if (recording && vertexCount > 0 && indexCount > 0)
            calls.push_back({texture, std::vector<gx::Vertex>(vertices, vertices + vertexCount),
                             std::vector<int>(indices, indices + indexCount), blend});
        gx::OffscreenRenderer::drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }

    bool recording = false;
    std::vector<Call> calls;
};

struct Setup {
    std::unique_ptr<RecordingRenderer> renderer;

    explicit Setup(gx::OffscreenRenderer::Backend backend = gx::OffscreenRenderer::Backend::Auto) {
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        auto* director = gx::Director::getInstance();
        director->reset();
        gxtest::useGameView({kFrameW, kFrameH});
        renderer = std::make_unique<RecordingRenderer>(gx::Size(kFrameW, kFrameH), backend);
        director->setRenderer(renderer.get());
    }
    ~Setup() {
        gx::Director::getInstance()->setRenderer(nullptr);
        gx::Director::getInstance()->reset();
        renderer.reset();
        gx::SpriteFrameCache::getInstance().removeSpriteFrames();
        gx::TextureCache::getInstance().removeAllTextures();
    }
    // The menu as the game builds it, its root at the centre of the visible area, running, with
    // one frame drawn so that its actions have placed everything.
    void runMenu() {
        auto* director = gx::Director::getInstance();
        gx::Node* menu = Factory::getInstance()->getNodeCSB(kMenu);
        if (!menu) {
            std::fprintf(stderr, "render_bench: cannot build %s\n", kMenu);
            std::abort();
        }
        const gx::Point origin = director->getVisibleOrigin();
        const gx::Size visible = director->getVisibleSize();
        menu->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        gx::Scene* scene = gx::Scene::create();
        scene->addChild(menu);
        director->runWithScene(scene);
        director->mainLoop(1.f / 60);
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
    setup.runMenu();
    auto* director = gx::Director::getInstance();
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
    gx::Director::getInstance()->runWithScene(gx::Scene::create());
    gx::Director::getInstance()->mainLoop(1.f / 60);
    gx::Image image;
    for (auto _ : state) benchmark::DoNotOptimize(setup.renderer->readPixels(image));
}
BENCHMARK(BM_FrameReadBack)->Unit(benchmark::kMillisecond);

uint8_t premultiply(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

SDL_Texture* upload(SDL_Renderer* r, gx::Texture& texture, bool premultiplied) {
    // Premultiplied, as the engine's OpenGL path keeps pictures.
    std::vector<uint8_t> px = texture.getPixels();
    if (premultiplied)
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            for (int c = 0; c < 3; ++c) px[i + c] = premultiply(px[i + c], px[i + 3]);
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_BlendFactor toSdl(gx::BlendFactor f) {
    switch (f) {
        case gx::BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
        case gx::BlendFactor::One: return SDL_BLENDFACTOR_ONE;
        case gx::BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
        case gx::BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case gx::BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case gx::BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case gx::BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
        case gx::BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case gx::BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
        case gx::BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    return SDL_BLENDFACTOR_ONE;
}

// One recorded draw call, ready for SDL: the texture, the vertices in pixels, the blend mode.
struct RawDraw {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

void BM_RawSdlFrame(benchmark::State& state) {
    Setup setup;
    // One frame of the menu recorded after the first, then the scene graph is gone.
    setup.runMenu();
    setup.renderer->recording = true;
    gx::Director::getInstance()->mainLoop(1.f / 60);
    setup.renderer->recording = false;
    gx::Director::getInstance()->reset();
    std::vector<RecordingRenderer::Call> calls = std::move(setup.renderer->calls);

    SDL_Renderer* r = setup.renderer->getSdlRenderer();
    const bool premultiplied = setup.renderer->usesPremultipliedAlpha();
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kFrameW, kFrameH);
    SDL_Texture* white = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    SDL_UpdateTexture(white, nullptr, whitePixel, 4);
    const gx::PixelMapping mapping = gx::PixelMapping::forView(gx::Director::getInstance()->getView(), setup.renderer->getFramePixels());
    std::unordered_map<gx::Texture*, SDL_Texture*> textures;
    std::vector<RawDraw> draws;
    for (const RecordingRenderer::Call& call : calls) {
        RawDraw d;
        if (!call.texture) {
            d.texture = white;
        } else {
            SDL_Texture*& t = textures[call.texture.get()];
            if (!t) t = upload(r, *call.texture, premultiplied);
            d.texture = t;
        }
        if (premultiplied) {
            const gx::BlendFactor src =
                call.blend.src == gx::BlendFactor::SrcAlpha ? gx::BlendFactor::One : call.blend.src;
            d.blend = SDL_ComposeCustomBlendMode(toSdl(src), toSdl(call.blend.dst), SDL_BLENDOPERATION_ADD,
                                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                 SDL_BLENDOPERATION_ADD);
        } else {
            d.blend = call.blend.dst == gx::BlendFactor::One ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        }
        for (const gx::Vertex& v : call.vertices) {
            const gx::Point p = mapping.toPixels(v.position);
            SDL_Vertex out;
            out.position = {p.x, p.y};
            out.color = premultiplied ? SDL_Color{premultiply(v.color.r, v.color.a), premultiply(v.color.g, v.color.a),
                                                  premultiply(v.color.b, v.color.a), v.color.a}
                                      : SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out.tex_coord = call.texture ? SDL_FPoint{v.u, v.v} : SDL_FPoint{0.5f, 0.5f};
            d.vertices.push_back(out);
        }
        d.indices = call.indices;
        draws.push_back(std::move(d));
    }
    calls.clear();

    for (auto _ : state) {
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const RawDraw& d : draws) {
            SDL_SetTextureBlendMode(d.texture, d.blend);
            SDL_RenderGeometry(r, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                               d.indices.data(), static_cast<int>(d.indices.size()));
        }
        setup.sync();
    }
    state.counters["draws"] = static_cast<double>(draws.size());
    for (const auto& [texture, handle] : textures) SDL_DestroyTexture(handle);
    SDL_DestroyTexture(white);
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
    RatioReporter reporter;
    if (const int status = gxbench::runBenchmarks(argc, argv, &reporter)) return status;
    const auto ours = reporter.times.find("BM_SceneGraphFrame");
    const auto raw = reporter.times.find("BM_RawSdlFrame");
    if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second.first > 0 && raw->second.second > 0)
        std::printf("scene graph / raw SDL2: wall time %.2f, CPU time %.2f (goal: at most 1.30)\n",
                    ours->second.first / raw->second.first, ours->second.second / raw->second.second);
    return 0;
}
