/*
 * Checks what the effect player and the audio engine share through gx::Audio: the call log, the
 * fallback when the device is lost, and the exchange of the back end. The tests make calls on both
 * front ends, then compare the log file or the recording back end with the voices' states. Ids
 * must keep rising across a change of back end, so that an old id can never name a new voice.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/base/Log.h"
#include "support/EngineFixture.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using gx::AudioState;
using gxtest::runFrames;

gx::EffectPlayer& effects() { return *gx::EffectPlayer::getInstance(); }
gx::AudioEngine& engine() { return *gx::AudioEngine::getInstance(); }

// Line ends are dropped, and a file that does not open gives an empty list.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A recording back end whose device can be made to disappear.
class LosableBackend : public gx::RecordingBackend {
public:
    // gx::Audio takes ownership of the back end, so the test keeps the flag itself and passes its
    // address; the flag must outlive the back end's last isLost call.
    explicit LosableBackend(bool* lost) : _lost(lost) {}
    bool isLost() override { return *_lost; }

private:
    bool* _lost;
};

using AudioSetupTest = gxtest::AudioTest;

TEST_F(AudioSetupTest, TheLogFileGetsOneLinePerCallOfBothFrontEnds) {
    const std::string logPath = file("audio.log");
    ASSERT_TRUE(gx::Audio::setLogFile(logPath));
    const int effect = effects().playEffect("short.wav", false, 2.f, 1.f, 1.f);
    runFrames(2);
    const int track = engine().play("tone.wav", true, 0.5f);
    effects().playEffect("missing.wav");
    runFrames(1);
    engine().stopAll();
    effects().pauseAllEffects();
    effects().resumeAllEffects();
    gx::Audio::setLogFile("");
    effects().stopAllEffects();  // after the log was closed

    const std::vector<std::string> expected = {
        R"({"frame": 0, "op": "play", "path": "short.wav", "loop": false, "pitch": 2, "pan": 1, "gain": 1, "id": )" +
            std::to_string(effect) + "}",
        R"({"frame": 2, "op": "audioPlay", "path": "tone.wav", "loop": true, "volume": 0.5, "id": )" +
            std::to_string(track) + "}",
        R"({"frame": 2, "op": "play", "path": "missing.wav", "loop": false, "pitch": 1, "pan": 0, "gain": 1, "id": -1})",
        R"({"frame": 3, "op": "audioStopAll"})",
        R"({"frame": 3, "op": "pauseAll"})",
        R"({"frame": 3, "op": "resumeAll"})",
    };
    EXPECT_EQ(readLines(logPath), expected);
    // The recording back end kept the same calls, and the one after.
    std::vector<std::string> recorded = recording->lines();
    // The stopAllEffects made after the log was closed reached the back end alone, hence one line
    // more here than in the file.
    ASSERT_EQ(recorded.size(), expected.size() + 1);
    recorded.pop_back();
    EXPECT_EQ(recorded, expected);
}

TEST_F(AudioSetupTest, ALogFileThatDoesNotOpenIsReportedOnce) {
    gx::LogCapture log;
    EXPECT_FALSE(gx::Audio::setLogFile(file("no/such/folder/audio.log")));
    // A play after the failed opening must not report the log again, so the count below stays at
    // one.
    effects().playEffect("short.wav");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("audio: cannot write the audio log"));
}

TEST_F(AudioSetupTest, ALostDeviceFallsBackToSilenceWithOneLineAndIdsGoOn) {
    bool lost = false;
    gx::Audio::useBackend(std::make_unique<LosableBackend>(&lost));
    // Both sounds loop, so neither can end by itself: a later Stopped can only come from the loss.
    const int before = effects().playEffect("tone.wav", true);
    const int track = engine().play("tone.wav", true);
    EXPECT_EQ(effects().getEffectState(before), AudioState::Playing);
    EXPECT_EQ(gx::Audio::recording()->activeVoices(), 2u);

    lost = true;
    gx::LogCapture log;
    // This play is the first call to meet the lost device: it has to switch to the fallback, log
    // the one line and still start its sound there, with an id above the earlier ones.
    const int after = effects().playEffect("tone.wav", true);
    EXPECT_GT(after, before);
    effects().playEffect("short.wav");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("audio: the sound device is gone"));

    // What played on the lost device has ended; what started since plays on.
    EXPECT_EQ(effects().getEffectState(before), AudioState::Stopped);
    EXPECT_EQ(engine().getState(track), AudioState::Stopped);
    EXPECT_EQ(effects().getEffectState(after), AudioState::Playing);
    // The back end is fetched again because the fixture's `recording` was set for an earlier one.
    // Its two voices are `after` and the short effect started behind it.
    gx::RecordingBackend* fallback = gx::Audio::recording();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->activeVoices(), 2u);
}

TEST_F(AudioSetupTest, ANewBackEndEndsTheOldVoicesButNeverReusesTheirIds) {
    const int first = effects().playEffect("tone.wav", true);
    const int track = engine().play("tone.wav", true);
    gx::RecordingBackend& fresh = gx::Audio::useRecordingBackend();
    EXPECT_EQ(effects().getEffectState(first), AudioState::Stopped);
    EXPECT_EQ(engine().getState(track), AudioState::Stopped);
    EXPECT_GT(effects().playEffect("tone.wav"), first);
    EXPECT_GT(engine().play("tone.wav"), track);
    // Only the two plays made since the exchange are recorded here; the earlier calls went to the
    // old back end.
    EXPECT_EQ(fresh.calls().size(), 2u);
}

}  // namespace
