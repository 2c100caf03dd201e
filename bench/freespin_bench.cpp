// One frame of the free-spin mode, headless: the spinner turning fast (so the score, the
// experience bar, the debug log line and the spin sound all do their work every frame) while
// coins fly to the counter, with the desktop host standing in for the Java part.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "bridge/NDKHelper.h"
#include "dialogs/LayerStore.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "foundation/StoredKeys.h"
#include "gameplay/Hud1.h"
#include "gameplay/WorldGame1.h"
#include "host/DesktopHost.h"
#include "support/SceneStart.h"

namespace {

constexpr float kFrame = 1.f / 60;
// A wave of 15 coins every second keeps at least 15 in flight (up to 30 while a wave lands).
constexpr int kFramesPerWave = 60;
constexpr int kCoinsPerWave = 15;

// Stored settings in a temporary folder, the game's resources, a headless host.
class FreeSpinBench {
public:
    FreeSpinBench() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrolume-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _dir = pattern;
        gx::FileLookup::getInstance().setWritablePath(_dir);
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        gx::Audio::useRecordingBackend();
        host::HostOptions options;
        options.headless = true;
        _host = std::make_unique<host::DesktopHost>(std::move(options),
                                                    &Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler);
        _host->install();

        auto* director = gx::Director::getInstance();
        director->reset();
        gxtest::useGameView();
        director->setRenderer(&_renderer);
        LayerStore::load();
        // Far from the next level, so that no level-up dialog piles up while measuring.
        Kit::saveInteger(StoredKeys::kFreeSpinLevel, 1000);
        Kit::saveInteger(StoredKeys::kFreeSpinScore, 100);
        gxtest::runScene(WorldGame1::createScene());
        _layer = findChild<WorldGame1>(director->getRunningScene(), WorldGame1::kLayerName);
    }
    ~FreeSpinBench() {
        gx::Director::getInstance()->reset();
        _host.reset();
        gx::JniHelper::resetForTests();
        gx::Audio::shutdown();
        gx::StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    void frame(int n) {
        if (n % kFramesPerWave == 0) _layer->getHud()->addGolds(kCoinsPerWave);
        _layer->setSpeedRotate(25);
        gx::Director::getInstance()->mainLoop(kFrame);
        _host->update(kFrame);
    }

private:
    std::string _dir;
    std::unique_ptr<host::DesktopHost> _host;
    gx::NullRenderer _renderer;
    WorldGame1* _layer = nullptr;
};

void BM_FreeSpinFrameWithFifteenCoinsInFlight(benchmark::State& state) {
    FreeSpinBench bench;
    int n = 0;
    for (auto _ : state) bench.frame(n++);
}
BENCHMARK(BM_FreeSpinFrameWithFifteenCoinsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
