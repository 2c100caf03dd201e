// The OpenAL back end on OpenAL Soft's wave-file output instead of a device: what it plays is
// read back from the file and measured (pitch, pan, and no click at a start, a restart, a stop
// or a loop's wrap, and a loop that goes on after the device failed and was opened again). A program of its own, because OpenAL reads its configuration once per
// process: main() points it at the file before any test runs.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

std::string wavePath;  // set by main()

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Stereo {
    std::vector<float> left, right;
    int rate = 0;
};

Stereo readOutput() {
    Stereo out;
    SF_INFO info{};
    SNDFILE* file = sf_open(wavePath.c_str(), SFM_READ, &info);
    if (!file) return out;
    out.rate = info.samplerate;
    std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < got && info.channels == 2; ++i) {
        out.left.push_back(frames[static_cast<size_t>(2 * i)]);
        out.right.push_back(frames[static_cast<size_t>(2 * i + 1)]);
    }
    return out;
}

struct Span {
    size_t begin, end;  // frames
};

// The stretches that are not silent, in 10 ms blocks; gaps shorter than 50 ms are bridged.
std::vector<Span> soundingSpans(const Stereo& s) {
    const size_t block = static_cast<size_t>(s.rate / 100);
    std::vector<Span> spans;
    size_t quietBlocks = 0;
    for (size_t at = 0; at + block <= s.left.size(); at += block) {
        double energy = 0;
        for (size_t i = at; i < at + block; ++i) energy += s.left[i] * s.left[i] + s.right[i] * s.right[i];
        const bool sounding = std::sqrt(energy / double(block)) > 1e-3;
        if (sounding && (spans.empty() || quietBlocks >= 5)) spans.push_back({at, at + block});
        else if (sounding) spans.back().end = at + block;
        quietBlocks = sounding ? 0 : quietBlocks + 1;
    }
    return spans;
}

double rms(const std::vector<float>& x, Span span) {
    double sum = 0;
    for (size_t i = span.begin; i < span.end; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(span.end - span.begin));
}

// Sign changes per second of both channels mixed, away from the span's edges.
double crossingsPerSecond(const Stereo& s, Span span) {
    const size_t margin = static_cast<size_t>(s.rate * 0.03);
    size_t crossings = 0;
    float previous = s.left[span.begin + margin] + s.right[span.begin + margin];
    for (size_t i = span.begin + margin + 1; i < span.end - margin; ++i) {
        const float value = s.left[i] + s.right[i];
        if ((value >= 0) != (previous >= 0)) ++crossings;
        previous = value;
    }
    return crossings / (double(span.end - span.begin - 2 * margin) / s.rate);
}

class OpenAlWaveTest : public ::testing::Test {
protected:
    void SetUp() override { gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR); }
    void TearDown() override {
        gx::Audio::shutdown();
        gx::FileLookup::getInstance().reset();
    }
};

TEST_F(OpenAlWaveTest, PitchTwoPlaysAnOctaveUpAndPanPlacesTheWhirr) {
    ASSERT_TRUE(gx::Audio::useOpenAl());
    gx::EffectPlayer& effects = *gx::EffectPlayer::getInstance();
    struct Take {
        float pitch, pan;
    };
    const Take takes[] = {{1.f, 0.f}, {2.f, 0.f}, {1.f, -1.f}, {1.f, 1.f}};
    for (const Take& take : takes) {
        const int id = effects.playEffect("sfx/sound_fidget_spin.mp3", true, take.pitch, take.pan, 1.f);
        ASSERT_GT(id, 0);
        sleepMs(350);
        effects.stopEffect(id);
        sleepMs(200);
    }
    gx::Audio::shutdown();  // closes the device, which completes the file

    const Stereo out = readOutput();
    ASSERT_GT(out.rate, 0) << "no wave output in " << wavePath;
    const std::vector<Span> spans = soundingSpans(out);
    ASSERT_EQ(spans.size(), 4u);
    for (const Span& span : spans) EXPECT_GT(span.end - span.begin, static_cast<size_t>(out.rate / 5));

    const double atOne = crossingsPerSecond(out, spans[0]);
    const double atTwo = crossingsPerSecond(out, spans[1]);
    EXPECT_GT(atOne, 100);
    EXPECT_NEAR(atTwo / atOne, 2.0, 0.2) << atOne << " and " << atTwo << " crossings per second";

    // Centred: both sides alike and well above silence; hard left and right: one side only.
    EXPECT_GT(rms(out.left, spans[0]), 0.01);
    EXPECT_NEAR(rms(out.left, spans[0]) / rms(out.right, spans[0]), 1.0, 0.1);
    EXPECT_GT(rms(out.left, spans[2]), 4 * rms(out.right, spans[2]));
    EXPECT_GT(rms(out.right, spans[3]), 4 * rms(out.left, spans[3]));
}

// The largest change from one sample to the next on either side within `window` seconds of
// the frame `at`.
double largestStep(const Stereo& s, size_t at, double window) {
    const size_t half = static_cast<size_t>(window * s.rate);
    const size_t begin = std::max<size_t>(1, at > half ? at - half : 0);
    const size_t end = std::min(s.left.size(), at + half);
    double largest = 0;
    for (size_t i = begin; i < end; ++i)
        largest = std::max({largest, double(std::fabs(s.left[i] - s.left[i - 1])),
                            double(std::fabs(s.right[i] - s.right[i - 1]))});
    return largest;
}

TEST_F(OpenAlWaveTest, TheWhirrRestartsAndStopsWithoutAClick) {
    ASSERT_TRUE(gx::Audio::useOpenAl());
    gx::EffectPlayer& effects = *gx::EffectPlayer::getInstance();
    // As the free-spin mode does it at a slow spin: stop and play again every 0.4 s, then stop.
    // At this pitch the whirr's own steps stay far below those of a cut.
    const auto play = [&] { return effects.playEffect("sfx/sound_fidget_spin.mp3", true, 0.3f, 0.f, 1.f); };
    using Clock = std::chrono::steady_clock;
    const Clock::time_point first = Clock::now();
    int id = play();
    ASSERT_GT(id, 0);
    std::vector<double> restarts;  // seconds after the first play
    for (int i = 0; i < 3; ++i) {
        sleepMs(400);
        restarts.push_back(std::chrono::duration<double>(Clock::now() - first).count());
        effects.stopEffect(id);
        id = play();
    }
    sleepMs(400);
    const double stop = std::chrono::duration<double>(Clock::now() - first).count();
    effects.stopEffect(id);
    sleepMs(300);
    gx::Audio::shutdown();

    const Stereo out = readOutput();
    ASSERT_GT(out.rate, 0) << "no wave output in " << wavePath;
    const std::vector<Span> spans = soundingSpans(out);
    ASSERT_EQ(spans.size(), 1u) << "the restarts leave no gap";
    // The calls' times mapped onto the output from its first sound; a mixing update or two of
    // play either way.
    const auto frameAt = [&](double seconds) { return spans[0].begin + static_cast<size_t>(seconds * out.rate); };
    const double window = 0.06;
    EXPECT_LT(largestStep(out, frameAt(0.25), window), 0.005) << "the whirr itself";
    EXPECT_LE(largestStep(out, spans[0].begin, window), 0.01) << "at the first start";
    for (double at : restarts) EXPECT_LE(largestStep(out, frameAt(at), window), 0.01) << "at a restart at " << at;
    EXPECT_LE(largestStep(out, frameAt(stop), window), 0.01) << "at the stop";
    EXPECT_NEAR((double(spans[0].end) - double(frameAt(stop))) / out.rate, 0, 0.1) << "the stop is heard at once";
}

TEST_F(OpenAlWaveTest, ALoopWrapsWithoutACut) {
    const gx::DecodedSound whirr =
        gx::decodeSoundFile(gx::FileLookup::getInstance().fullPathForFilename("sfx/sound_fidget_spin.mp3"));
    ASSERT_TRUE(whirr.sound);
    const float pitch = 0.5f;
    const double loopSeconds = whirr.sound->seconds() / pitch;
    ASSERT_TRUE(gx::Audio::useOpenAl());
    gx::EffectPlayer& effects = *gx::EffectPlayer::getInstance();
    const int id = effects.playEffect("sfx/sound_fidget_spin.mp3", true, pitch, 0.f, 1.f);
    ASSERT_GT(id, 0);
    sleepMs(static_cast<int>(loopSeconds * 3.2 * 1000));
    effects.stopEffect(id);
    sleepMs(200);
    gx::Audio::shutdown();

    const Stereo out = readOutput();
    const std::vector<Span> spans = soundingSpans(out);
    ASSERT_EQ(spans.size(), 1u) << "no silence where the loop wraps";
    // From the first start to past the third wrap, before the stop.
    const double played = 3 * loopSeconds;
    ASSERT_LT(spans[0].begin + static_cast<size_t>(played * out.rate), spans[0].end);
    EXPECT_LE(largestStep(out, spans[0].begin + static_cast<size_t>(played / 2 * out.rate), played / 2), 0.01);
}

// Lets the wave file grow no further (writes past its size fail, with no signal), and back.
class FileSizeLimit {
public:
    explicit FileSizeLimit(off_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_before);
        rlimit low = _before;
        low.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &_before); }

private:
    rlimit _before{};
};

TEST_F(OpenAlWaveTest, ALoopPlaysOnAtItsPitchPanAndGainOnceAFailedDeviceIsOpenedAgain) {
    ASSERT_TRUE(gx::Audio::useOpenAl());
    gx::EffectPlayer& effects = *gx::EffectPlayer::getInstance();
    const int id = effects.playEffect("sfx/sound_fidget_spin.mp3", true, 2.f, 1.f, 0.5f);
    ASSERT_GT(id, 0);
    sleepMs(200);
    {
        // The wave writer cannot write any more, and OpenAL reports its device disconnected.
        struct stat written {};
        ASSERT_EQ(stat(wavePath.c_str(), &written), 0);
        FileSizeLimit full(written.st_size);
        gx::LogCapture log;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point failed = Clock::now();
        while (!log.contains("audio: the sound device changed") && Clock::now() - failed < std::chrono::seconds(2)) {
            gxtest::runFrames(1);
            sleepMs(16);
        }
        ASSERT_TRUE(log.contains("audio: the sound device changed")) << "the device was not opened again";
        EXPECT_LT(Clock::now() - failed, std::chrono::seconds(1));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // The new device writes the file anew: first the loop, carried over; then the same loop at
    // full gain, started afresh, to compare it with.
    EXPECT_EQ(effects.getEffectState(id), gx::AudioState::Playing);
    sleepMs(400);
    effects.stopEffect(id);
    sleepMs(250);
    const int reference = effects.playEffect("sfx/sound_fidget_spin.mp3", true, 2.f, 1.f, 1.f);
    sleepMs(400);
    effects.stopEffect(reference);
    sleepMs(200);
    gx::Audio::shutdown();

    const Stereo out = readOutput();
    ASSERT_GT(out.rate, 0) << "no wave output in " << wavePath;
    const std::vector<Span> spans = soundingSpans(out);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(crossingsPerSecond(out, spans[0]) / crossingsPerSecond(out, spans[1]), 1.0, 0.1) << "the same pitch";
    EXPECT_NEAR(rms(out.right, spans[0]) / rms(out.right, spans[1]), 0.5, 0.1) << "half the gain";
    EXPECT_GT(rms(out.right, spans[0]), 4 * rms(out.left, spans[0])) << "still hard right";
}

TEST_F(OpenAlWaveTest, AnEffectPlayedWhileTheDeviceOpensPlaysOnIt) {
    gx::Audio::startOpeningOpenAl();
    const int id = gx::EffectPlayer::getInstance()->playEffect("sfx/sounds_pay_coin.mp3");
    ASSERT_GT(id, 0);
    EXPECT_EQ(gx::Audio::recording(), nullptr) << "the effect went to the device, not to silence";
    EXPECT_FALSE(gx::Audio::finishOpeningOpenAl()) << "the device was taken by the effect";
    sleepMs(400);
    gx::Audio::shutdown();
    const Stereo out = readOutput();
    ASSERT_GT(out.rate, 0) << "no wave output in " << wavePath;
    EXPECT_EQ(soundingSpans(out).size(), 1u);
}

TEST_F(OpenAlWaveTest, TheDeviceOpenedAheadIsTakenOnce) {
    gx::Audio::startOpeningOpenAl();
    EXPECT_TRUE(gx::Audio::finishOpeningOpenAl());
    EXPECT_FALSE(gx::Audio::finishOpeningOpenAl());
    EXPECT_EQ(gx::Audio::recording(), nullptr);
    // Another choice while the device is still opening closes it: one device at a time.
    gx::Audio::startOpeningOpenAl();
    gx::Audio::useRecordingBackend();
    EXPECT_FALSE(gx::Audio::finishOpeningOpenAl());
    EXPECT_NE(gx::Audio::recording(), nullptr);
}

TEST_F(OpenAlWaveTest, ADeviceThatDoesNotOpenLeavesTheRecordingBackEndWithOneLine) {
    gx::LogCapture log;
    EXPECT_FALSE(gx::Audio::useOpenAl("no such device"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("audio: "));
    ASSERT_NE(gx::Audio::recording(), nullptr);
    const int id = gx::EffectPlayer::getInstance()->playEffect("sfx/sounds_pay_coin.mp3");
    EXPECT_GT(id, 0);
    EXPECT_EQ(gx::Audio::recording()->calls().size(), 1u);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    gxtest::TempDir dir;
    wavePath = dir.path() + "/out.wav";
    const std::string config = dir.path() + "/alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                             "sample-type = int16\nhrtf = false\n[wave]\nfile = "
                          << wavePath << "\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    return gxtest::runAllTestsWithFreshEngine();
}
