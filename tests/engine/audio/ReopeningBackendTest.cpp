#include "engine/audio/ReopeningBackend.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/base/Log.h"
#include "support/EngineFixture.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/audio/DeviceStandIns.h"

namespace {

using gx::AudioChannel;
using gx::AudioState;
using gx::ReopeningBackend;
using gxtest::StandInDevice;

// One frame at 60 per second: 60 of them make 1.00002 s, so a limit of 60 frames is a limit of one
// second.
constexpr auto kFrame = std::chrono::microseconds(16667);

gx::EffectPlayer& effects() { return *gx::EffectPlayer::getInstance(); }
gx::AudioEngine& engine() { return *gx::AudioEngine::getInstance(); }

// The front ends play through a reopening back end on a stand-in device; the test moves the
// clock that the back end is polled with, one frame at a time.
class ReopeningBackendTest : public gxtest::AudioTest {
protected:
    void SetUp() override {
        gxtest::AudioTest::SetUp();
        // Ownership goes probe and device to back end, back end to Audio. The raw pointers are
        // taken before each move, because the unique_ptr is empty afterwards.
        auto probe = std::make_unique<gxtest::StandInProbe>();
        this->probe = probe.get();
        auto device = std::make_unique<StandInDevice>();
        first = device.get();
        auto reopening = std::make_unique<ReopeningBackend>(std::move(device), std::move(probe));
        backend = reopening.get();
        gx::Audio::useBackend(std::move(reopening));
        pollFrames(1);  // the watcher learns the default device
    }
    // Polls once a frame for that many frames.
    void pollFrames(int frames) {
        // Polls first and advances afterwards, so the very first poll happens at the clock's zero.
        // `now` carries over between calls, so successive calls form one unbroken run of frames.
        for (int i = 0; i < frames; ++i, now += kFrame) backend->poll(now);
    }
    // Polls once a frame until the probe has opened a device, at most `frames` frames; the
    // frames it took.
    int framesUntilAnOpen(int frames) {
        // Counts attempts, not successes: `opens` also rises while the probe refuses to open. The
        // result is 1 if the first poll already tried, and -1 if no poll did.
        const int opensBefore = probe->opens;
        for (int i = 1; i <= frames; ++i) {
            pollFrames(1);
            if (probe->opens > opensBefore) return i;
        }
        return -1;
    }

    gxtest::StandInProbe* probe = nullptr;
    // None of these three pointers owns anything. `first` is used only until the move to another
    // device; after that the tests go through `probe->latest`.
    StandInDevice* first = nullptr;
    ReopeningBackend* backend = nullptr;
    ReopeningBackend::Clock::time_point now{};
};

// The first start with both this channel and this id, or null. The result points into the device's
// own list, so the tests read it before they start anything else there.
const StandInDevice::Start* startOf(const StandInDevice& device, AudioChannel channel, int id) {
    for (const auto& start : device.starts)
        if (start.channel == channel && start.id == id) return &start;
    return nullptr;
}

TEST_F(ReopeningBackendTest, AnUnpluggedDeviceIsReplacedWithinASecondWithItsLoopsAndTheSwitchesAsTheyWere) {
    const int whirr = effects().playEffect("tone.wav", true, 1.5f, -0.5f, 0.7f);
    const int click = effects().playEffect("tone.wav", false);
    const int music = engine().play("tone.wav", true, 0.5f);
    // Differs from the 0.5 given to play(), so the check on the new device can tell the current
    // volume from the one at the start.
    engine().setVolume(music, 0.25f);
    const int pausedMusic = engine().play("tone.wav", true, 0.5f);
    engine().pause(pausedMusic);  // music switched off
    const int stopped = effects().playEffect("tone.wav", true);
    effects().stopEffect(stopped);

    // Capturing begins after the setup and the plays, so the line count below covers the move
    // alone.
    gx::LogCapture log;
    first->unplugged = true;
    // Until the move, the loops still read as playing: the game must not start them again.
    EXPECT_EQ(effects().getEffectState(whirr), AudioState::Playing);
    EXPECT_EQ(engine().getState(pausedMusic), AudioState::Paused);
    const int frames = framesUntilAnOpen(60);
    ASSERT_GT(frames, 0) << "no new device within a second";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("audio: the sound device changed"));
    ASSERT_TRUE(backend->playsOnDevice());

    StandInDevice& fresh = *probe->latest;
    // Five sounds were started. The one-shot and the stopped loop must not come back, which leaves
    // whirr, music and the paused music.
    ASSERT_EQ(fresh.starts.size(), 3u) << "the three loops, nothing else";
    const auto* whirrStart = startOf(fresh, AudioChannel::Effects, whirr);
    ASSERT_NE(whirrStart, nullptr);
    EXPECT_TRUE(whirrStart->params.loop);
    EXPECT_FLOAT_EQ(whirrStart->params.pitch, 1.5f);
    EXPECT_FLOAT_EQ(whirrStart->params.pan, -0.5f);
    EXPECT_FLOAT_EQ(whirrStart->params.gain, 0.7f);
    EXPECT_FLOAT_EQ(fresh.gainOf(AudioChannel::Engine, music), 0.25f) << "the latest volume";
    EXPECT_EQ(fresh.state(AudioChannel::Engine, pausedMusic), gx::VoiceState::Paused);

    // The ids go on as before: the one-shot has ended, the loops answer to their ids.
    EXPECT_EQ(effects().getEffectState(click), AudioState::Stopped);
    EXPECT_EQ(effects().getEffectState(whirr), AudioState::Playing);
    EXPECT_EQ(engine().getState(music), AudioState::Playing);
    engine().resume(pausedMusic);
    EXPECT_EQ(fresh.state(AudioChannel::Engine, pausedMusic), gx::VoiceState::Playing);
    effects().stopEffect(whirr);
    EXPECT_EQ(fresh.state(AudioChannel::Effects, whirr), gx::VoiceState::Stopped);
    // Ids keep rising across the move; a restarted count could hand out an id that the game still
    // holds for an older sound.
    EXPECT_GT(effects().playEffect("short.wav"), stopped);
    // Three carried loops plus this effect. Resuming the paused music added no start, so it
    // continued the voice already there.
    EXPECT_EQ(fresh.starts.size(), 4u);

    pollFrames(120);
    EXPECT_EQ(probe->opens, 1) << "it stays on the new device";
}

TEST_F(ReopeningBackendTest, WhileNoDeviceOpensItIsRetriedSilentlyWithOneLineAndTheNextOneGetsEveryLoop) {
    const int whirr = effects().playEffect("tone.wav", true, 2.f, 0.f, 1.f);
    probe->opensSucceed = false;
    gx::LogCapture log;
    first->unplugged = true;
    // Two seconds of failed opening. At least 4 attempts means a retry about every half second or
    // faster, yet the log stays at one line.
    pollFrames(120);
    EXPECT_GE(probe->opens, 4) << "tried again a few times a second";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("audio: the default sound device does not open (no device here)"));
    EXPECT_FALSE(backend->playsOnDevice());

    // Silent play goes on as the game expects.
    const int music = engine().play("tone.wav", true, 0.5f);
    ASSERT_GT(music, 0);
    EXPECT_EQ(engine().getState(music), AudioState::Playing);
    const int click = effects().playEffect("short.wav");
    EXPECT_EQ(effects().getEffectState(click), AudioState::Playing);

    probe->opensSucceed = true;
    ASSERT_GT(framesUntilAnOpen(60), 0);
    ASSERT_TRUE(backend->playsOnDevice());
    // One line for the failure and one for the recovery, none for the retries between.
    EXPECT_EQ(log.lines().size(), 2u);
    StandInDevice& fresh = *probe->latest;
    // The loop from before the loss and the one begun in silence. The click is left out, since a
    // one-shot would be heard late.
    ASSERT_EQ(fresh.starts.size(), 2u);
    EXPECT_NE(startOf(fresh, AudioChannel::Effects, whirr), nullptr);
    EXPECT_NE(startOf(fresh, AudioChannel::Engine, music), nullptr);
    EXPECT_FLOAT_EQ(startOf(fresh, AudioChannel::Effects, whirr)->params.pitch, 2.f);
}

TEST_F(ReopeningBackendTest, ANewDefaultDeviceTakesThePlayOnceEvenThoughTheOldOneStillWorks) {
    const int whirr = effects().playEffect("tone.wav", true);
    // The old device is not unplugged here; the changed name is the sole reason to move. It counts
    // as a change because SetUp's poll has already seen the earlier name.
    probe->defaultName = "headphones";
    ASSERT_GT(framesUntilAnOpen(60), 0);
    pollFrames(120);
    // Two more seconds add no open, so the new name has been taken over as the current default and
    // does not trigger again.
    EXPECT_EQ(probe->opens, 1);
    ASSERT_NE(probe->latest, nullptr);
    EXPECT_NE(startOf(*probe->latest, AudioChannel::Effects, whirr), nullptr);
}

TEST_F(ReopeningBackendTest, TheFrameLoopPollsTheDeviceUntilAnotherBackEndPlays) {
    first->unplugged = true;
    // Nothing in this test calls poll() itself, so the open counted next comes from the engine's
    // own frame loop.
    gxtest::runFrames(1);
    EXPECT_EQ(probe->opens, 1);
    // Replacing the back end ends the probe's life too. From here on the test asks only the front
    // end and leaves `probe`, `first` and `backend` alone.
    gx::Audio::useRecordingBackend();
    gxtest::runFrames(60);  // the old back end and its poll are gone
    EXPECT_EQ(effects().getEffectState(effects().playEffect("short.wav")), AudioState::Playing);
}

}  // namespace
