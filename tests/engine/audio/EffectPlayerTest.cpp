/*
 * Checks how effects and engine tracks start, pause, end and make room for each other, on the
 * recording back end that the fixture installs. A test plays the short generated sounds, moves
 * time on with runFrames, and then reads voice states, gains or the recorded call lines. Time
 * passes only through runFrames, so lines recorded before any frame has run carry frame 0. Effects
 * and tracks have separate ids, and a state must be asked of the front end that gave out the id.
 */
#include "engine/audio/EffectPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "support/EngineFixture.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using gx::AudioChannel;
using gx::AudioState;
using gxtest::runFrames;

gx::EffectPlayer& effects() { return *gx::EffectPlayer::getInstance(); }
gx::AudioEngine& engine() { return *gx::AudioEngine::getInstance(); }

using EffectPlayerTest = gxtest::AudioTest;

TEST_F(EffectPlayerTest, PlayRecordsItsArgumentsAndHandsOutNewIds) {
    runFrames(3);
    const int first = effects().playEffect("tone.wav", true, 0.5f, -1.f, 0.25f);
    const int second = effects().playEffect("short.wav");
    EXPECT_GT(first, 0);
    // Ids of one front end follow each other without gaps; the matching of ids in
    // AudioEngineIdsAreItsOwnAndReadUnknownUntilHandedOut relies on this.
    EXPECT_EQ(second, first + 1);
    effects().stopEffect(first);
    effects().stopAllEffects();

    const std::vector<std::string> expected = {
        R"({"frame": 3, "op": "play", "path": "tone.wav", "loop": true, "pitch": 0.5, "pan": -1, "gain": 0.25, "id": )" +
            std::to_string(first) + "}",
        R"({"frame": 3, "op": "play", "path": "short.wav", "loop": false, "pitch": 1, "pan": 0, "gain": 1, "id": )" +
            std::to_string(second) + "}",
        R"({"frame": 3, "op": "stop", "id": )" + std::to_string(first) + "}",
        R"({"frame": 3, "op": "stopAll"})",
    };
    EXPECT_EQ(recording->lines(), expected);
    EXPECT_EQ(recording->activeVoices(), 0u);
}

TEST_F(EffectPlayerTest, AFileThatCannotPlayGivesMinusOneAndIsReportedOncePerPath) {
    const int playing = effects().playEffect("tone.wav", true);
    gx::LogCapture log;
    EXPECT_EQ(effects().playEffect("missing.mp3"), -1);
    EXPECT_EQ(effects().playEffect("missing.mp3"), -1);
    EXPECT_FALSE(effects().preloadEffect("missing.mp3"));
    EXPECT_EQ(effects().playEffect("other_missing.mp3"), -1);
    // Four failed attempts leave two lines, one for each path; the preload counts as another
    // attempt on the first path and adds none.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("audio: cannot play \"missing.mp3\""));

    // Stopping -1 (what a failed play handed out) leaves the other effects alone.
    effects().stopEffect(-1);
    EXPECT_EQ(effects().getEffectState(playing), AudioState::Playing);
    // The call is recorded even though it stops nothing, because the record holds what was asked
    // for and not its effect.
    EXPECT_EQ(recording->lines().back(), R"({"frame": 0, "op": "stop", "id": -1})");
}

TEST_F(EffectPlayerTest, AFileIsDecodedOnceAndThenPlaysFromMemory) {
    ASSERT_TRUE(effects().preloadEffect("tone.wav"));
    // With the file gone from the disk, both plays can succeed only from the samples that the
    // preload decoded.
    std::filesystem::remove(file("tone.wav"));
    gx::LogCapture log;
    EXPECT_GT(effects().playEffect("tone.wav"), 0);
    EXPECT_GT(effects().playEffect("tone.wav"), 0);
    EXPECT_TRUE(log.lines().empty());
}

// "short.wav" holds 0.11 s: it plays through 6 frames at pitch 1, fewer when faster, more when
// slower.
TEST_F(EffectPlayerTest, AnEffectEndsWhenItsSamplesHavePlayedAtItsPitch) {
    struct Case {
        float pitch;
        int lastPlayingFrame;  // frames run after the start while it still plays
    };
    // At 60 frames a second 0.11 s is 6.6 frames, so at pitch 1 the effect plays after frame 6 and
    // has ended after frame 7. Pitch 2 halves that to 3.3 frames and pitch 0.5 doubles it to 13.2.
    for (const Case& c : {Case{1.f, 6}, Case{2.f, 3}, Case{0.5f, 13}}) {
        const int id = effects().playEffect("short.wav", false, c.pitch);
        runFrames(c.lastPlayingFrame);
        EXPECT_EQ(effects().getEffectState(id), AudioState::Playing) << c.pitch;
        runFrames(1);
        EXPECT_EQ(effects().getEffectState(id), AudioState::Stopped) << c.pitch;
    }
}

TEST_F(EffectPlayerTest, ALoopingEffectPlaysUntilStopped) {
    const int id = effects().playEffect("short.wav", true);
    // 120 frames are 2 s, about 18 times the length of the sound.
    runFrames(120);
    EXPECT_EQ(effects().getEffectState(id), AudioState::Playing);
    effects().stopEffect(id);
    EXPECT_EQ(effects().getEffectState(id), AudioState::Stopped);
    EXPECT_EQ(recording->activeVoices(), 0u);
}

TEST_F(EffectPlayerTest, PausedEffectsHoldTheirPlaceAndEffectsStartedMeanwhilePlay) {
    const int id = effects().playEffect("short.wav");
    runFrames(3);
    effects().pauseAllEffects();
    // The pause of 0.5 s is far longer than the sound, which would have ended long ago if its
    // place moved on while paused.
    runFrames(30);
    EXPECT_EQ(effects().getEffectState(id), AudioState::Paused);
    // The pause covers the effects that exist when it is called; one started later plays at once,
    // without waiting for resumeAllEffects.
    const int during = effects().playEffect("tone.wav");
    EXPECT_EQ(effects().getEffectState(during), AudioState::Playing);

    effects().resumeAllEffects();
    EXPECT_EQ(effects().getEffectState(id), AudioState::Playing);
    runFrames(3);  // 6 frames played in all, 0.1 of its 0.11 s
    EXPECT_EQ(effects().getEffectState(id), AudioState::Playing);
    runFrames(1);
    EXPECT_EQ(effects().getEffectState(id), AudioState::Stopped);
}

TEST_F(EffectPlayerTest, WhenEveryVoiceIsBusyTheOldestEffectThatDoesNotLoopEnds) {
    // The looping effect is started first, which makes it the oldest voice of all: the choice of
    // the voice to end has to pass over it and take ids.front().
    const int loop = effects().playEffect("tone.wav", true);
    std::vector<int> ids;
    // Counting from 1 leaves room for the loop, so that the voices are exactly full before `extra`
    // is played.
    for (size_t i = 1; i < gx::EffectPlayer::kMaxVoices; ++i) ids.push_back(effects().playEffect("tone.wav"));
    EXPECT_EQ(recording->activeVoices(), gx::EffectPlayer::kMaxVoices);

    const int extra = effects().playEffect("tone.wav");
    // The count stays at the limit because one voice ended for the one that started, and ids[1]
    // shows that no second one was taken.
    EXPECT_EQ(recording->activeVoices(), gx::EffectPlayer::kMaxVoices);
    EXPECT_EQ(effects().getEffectState(ids.front()), AudioState::Stopped);
    EXPECT_EQ(effects().getEffectState(ids[1]), AudioState::Playing);
    EXPECT_EQ(effects().getEffectState(loop), AudioState::Playing);
    EXPECT_EQ(effects().getEffectState(extra), AudioState::Playing);

    // Voices that have ended make room without ending anyone.
    runFrames(31);
    // The tones last 0.5 s, or 30 frames, and the 31st puts their end beyond doubt. Only the loop
    // is left, so this play brings the count to 2.
    const int after = effects().playEffect("short.wav");
    EXPECT_EQ(recording->activeVoices(), 2u);
    EXPECT_EQ(effects().getEffectState(loop), AudioState::Playing);
    EXPECT_EQ(effects().getEffectState(after), AudioState::Playing);
}

TEST_F(EffectPlayerTest, OutOfRangeArgumentsAreRecordedAsGivenAndPlayWithinRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int id = effects().playEffect("short.wav", false, nan, 5.f, 3.f);
    // JSON has no NaN, so the pitch is written as null, while the pan and gain appear as they were
    // passed.
    EXPECT_EQ(recording->lines().back(), R"({"frame": 0, "op": "play", "path": "short.wav", "loop": false, )"
                                         R"("pitch": null, "pan": 5, "gain": 3, "id": )" +
                                             std::to_string(id) + "}");
    // The gain of 3 is played as 1: the limit applies to the voice and not to the recorded call.
    EXPECT_FLOAT_EQ(recording->gainOf(AudioChannel::Effects, id), 1.f);
    runFrames(6);  // played at pitch 1
    EXPECT_EQ(effects().getEffectState(id), AudioState::Playing);
    runFrames(1);
    EXPECT_EQ(effects().getEffectState(id), AudioState::Stopped);
}

TEST_F(EffectPlayerTest, AudioEngineIdsAreItsOwnAndReadUnknownUntilHandedOut) {
    // An effect and a track with the same number.
    int effect = effects().playEffect("tone.wav", true);
    int track = engine().play("tone.wav", true, 0.5f);
    ASSERT_GT(effect, 0);
    ASSERT_GT(track, 0);
    // The two id counters may stand apart, so whichever is behind is advanced until the numbers
    // match. With effect 5 and track 8, this loop plays effects 6, 7 and 8 and the next loop does
    // nothing. Each round stops the old voice before starting the next, so one of each kind is
    // left playing.
    for (; effect < track; effect = effects().playEffect("tone.wav", true)) effects().stopEffect(effect);
    for (; track < effect; track = engine().play("tone.wav", true)) engine().stop(track);
    ASSERT_EQ(effect, track);

    // The id after the newest track has not been handed out yet, so it reads Unknown and not
    // Stopped.
    for (int id : {0, -1, track + 1}) EXPECT_EQ(engine().getState(id), AudioState::Unknown) << id;
    engine().stop(track);
    EXPECT_EQ(engine().getState(track), AudioState::Stopped);
    // The effect has the same number as the stopped track; it plays on because a voice is found by
    // its channel together with its id.
    EXPECT_EQ(effects().getEffectState(effect), AudioState::Playing);
    EXPECT_EQ(engine().play("missing.ogg"), -1);
}

TEST_F(EffectPlayerTest, AudioEngineTracksPauseResumeStopAndTakeAVolume) {
    const int id = engine().play("short.wav", false, 0.5f);
    EXPECT_FLOAT_EQ(recording->gainOf(AudioChannel::Engine, id), 0.5f);
    engine().setVolume(id, 0.25f);
    EXPECT_FLOAT_EQ(recording->gainOf(AudioChannel::Engine, id), 0.25f);

    engine().pause(id);
    // 30 frames would be enough to finish the 0.11 s track if it were not held in its place.
    runFrames(30);
    EXPECT_EQ(engine().getState(id), AudioState::Paused);
    engine().resume(id);
    EXPECT_EQ(engine().getState(id), AudioState::Playing);
    engine().stop(id);
    EXPECT_EQ(engine().getState(id), AudioState::Stopped);
    // A stopped id stays stopped, and its number is not handed out again.
    engine().resume(id);
    EXPECT_EQ(engine().getState(id), AudioState::Stopped);
    EXPECT_GT(engine().play("short.wav"), id);

    // Six calls are expected, among them the resume of the stopped track, which is recorded
    // although it changes nothing. The getState queries leave no line.
    const std::vector<std::string> expected = {
        R"({"frame": 0, "op": "audioPlay", "path": "short.wav", "loop": false, "volume": 0.5, "id": )" +
            std::to_string(id) + "}",
        R"({"frame": 0, "op": "audioSetVolume", "id": )" + std::to_string(id) + R"(, "volume": 0.25})",
        R"({"frame": 0, "op": "audioPause", "id": )" + std::to_string(id) + "}",
        R"({"frame": 30, "op": "audioResume", "id": )" + std::to_string(id) + "}",
        R"({"frame": 30, "op": "audioStop", "id": )" + std::to_string(id) + "}",
        R"({"frame": 30, "op": "audioResume", "id": )" + std::to_string(id) + "}",
    };
    const std::vector<std::string> lines = recording->lines();
    // The play in the last id check added a seventh line, so only the first six are compared.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), expected);
}

}  // namespace
