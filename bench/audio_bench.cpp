// The cost of starting and stopping an effect whose file is already decoded (the free-spin mode
// restarts its whirr every 0.4 s and every coin plays a clink): through the recording back end
// (headless runs), and through OpenAL Soft on its null output (the mixing runs, nothing is
// heard), which is what a device costs the engine thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "BenchMain.h"
#include "engine/audio/Audio.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/platform/FileLookup.h"

namespace {

const char* const kEffect = "sfx/sound_fidget_spin.mp3";

// The game's resources, found from this file's place in the source tree.
bool useGameResources() {
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path() / "resources";
    gx::FileLookup::getInstance().setResourceRoot(root.string());
    return gx::EffectPlayer::getInstance()->preloadEffect(kEffect);
}

void startAndStop(benchmark::State& state) {
    gx::EffectPlayer& effects = *gx::EffectPlayer::getInstance();
    gx::RecordingBackend* recording = gx::Audio::recording();
    for (auto _ : state) {
        const int id = effects.playEffect(kEffect, true, 1.5f, 1.f, 1.f);
        benchmark::DoNotOptimize(id);
        effects.stopEffect(id);
        // The record grows by two calls per round; keep it small, as a long run's log file would.
        if (recording && recording->calls().size() > 4096) recording->clear();
    }
    gx::Audio::shutdown();
}

void BM_EffectStartStopRecording(benchmark::State& state) {
    gx::Audio::useRecordingBackend();
    if (!useGameResources()) {
        state.SkipWithError("the game's sounds were not found");
        return;
    }
    startAndStop(state);
}
BENCHMARK(BM_EffectStartStopRecording);

void BM_EffectStartStopOpenAlNullOutput(benchmark::State& state) {
    // Read when OpenAL first opens a device, which no other benchmark does before this one.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    if (!gx::Audio::useOpenAl()) {
        state.SkipWithError("OpenAL's null output did not open");
        return;
    }
    if (!useGameResources()) {
        state.SkipWithError("the game's sounds were not found");
        return;
    }
    // The first play makes the sound's OpenAL buffer; the rounds measure plays after it.
    gx::EffectPlayer::getInstance()->stopEffect(gx::EffectPlayer::getInstance()->playEffect(kEffect));
    startAndStop(state);
}
BENCHMARK(BM_EffectStartStopOpenAlNullOutput);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
