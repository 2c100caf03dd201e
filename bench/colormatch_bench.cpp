// The cost of one frame of the color-match mode as the game runs it: the scene built by
// WorldGame::createScene on the first default spinner, played on its own (the ball falls onto
// the turning spinner, catches burst, failures shake and open the offer, which is closed at once
// so that play goes on). Headless: the five sub-steps, the HUD and the actions. Rendered: the
// same frame drawn offscreen at 720 x 960. Prints both as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "dialogs/LayerStore.h"
#include "dialogs/LayerWatchVideo.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "foundation/Sound.h"
#include "gameplay/WorldGame.h"
#include "support/SceneStart.h"

namespace {

constexpr float kFrame = 1.f / 60;
constexpr double kFrameMs = 1000.0 / 60;

// The game's resources, stored settings in a fresh temporary folder, the sound table and the
// catalogue, a 720 x 960 view, and the mode running (entered, not yet stepped).
class ColorMatchRun {
public:
    explicit ColorMatchRun(gx::Renderer* renderer) {
        std::string folder = (std::filesystem::temp_directory_path() / "gyrolume-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) std::abort();
        _folder = folder;
        auto& lookup = gx::FileLookup::getInstance();
        lookup.setResourceRoot(GYROLUME_RESOURCES_DIR);
        lookup.setWritablePath(_folder);
        gx::Audio::useRecordingBackend();
        Sound::share()->PreloadSound("sound.json");
        LayerStore::load();

        auto* director = gx::Director::getInstance();
        director->reset();
        gxtest::useGameView({720, 960});
        director->setRenderer(renderer);
        gxtest::runScene(WorldGame::createScene());
    }
    ~ColorMatchRun() {
        auto* director = gx::Director::getInstance();
        director->setRenderer(nullptr);
        director->reset();
        gx::SpriteFrameCache::getInstance().removeSpriteFrames();
        gx::TextureCache::getInstance().removeAllTextures();
        gx::StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().reset();
        gx::Audio::shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // One frame of play; a failed ball's offer is taken as declined-and-continued at once.
    void frame() {
        auto* director = gx::Director::getInstance();
        if (gx::Scene* scene = director->getRunningScene())
            if (gx::Node* offer = scene->getChildByName(LayerWatchVideo::kName)) offer->removeFromParent();
        director->mainLoop(kFrame);
        // The recording back end keeps every call; a long run would only measure its growth.
        if (gx::RecordingBackend* recording = gx::Audio::recording()) recording->clear();
    }

private:
    std::string _folder;
};

void BM_ColorMatchFrameHeadless(benchmark::State& state) {
    ColorMatchRun run(nullptr);
    for (auto _ : state) run.frame();
}
BENCHMARK(BM_ColorMatchFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_ColorMatchFrameRendered(benchmark::State& state) {
    gx::OffscreenRenderer renderer({720, 960});
    if (!renderer.isReady()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    ColorMatchRun run(&renderer);
    uint8_t pixel[4];
    SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        run.frame();
        // Waits for the frame to be finished, as a capture would.
        SDL_RenderReadPixels(renderer.getSdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
        benchmark::DoNotOptimize(pixel[0]);
    }
    state.counters["draws"] = static_cast<double>(renderer.getLastFrameDrawCalls());
    // GYROLUME_COLORMATCH_BENCH_SHOT=file.png keeps a picture of the last frame to look at.
    if (const char* shot = std::getenv("GYROLUME_COLORMATCH_BENCH_SHOT")) renderer.capture(shot);
}
BENCHMARK(BM_ColorMatchFrameRendered)->Unit(benchmark::kMillisecond);

// Console output, then each frame's wall time as a share of a 60 Hz frame beside its goal.
class ShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                milliseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
    ShareReporter reporter;
    if (const int status = gxbench::runBenchmarks(argc, argv, &reporter)) return status;
    const std::pair<const char*, double> goals[] = {{"BM_ColorMatchFrameHeadless", 1.0},
                                                    {"BM_ColorMatchFrameRendered", 25.0}};
    for (const auto& [name, goalPercent] : goals)
        if (auto it = reporter.milliseconds.find(name); it != reporter.milliseconds.end())
            std::printf("%s: %.3f ms, %.2f%% of a 16.7 ms frame (goal: under %.0f%%)\n", name, it->second,
                        100.0 * it->second / kFrameMs, goalPercent);
    return 0;
}
