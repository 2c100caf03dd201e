// Shared by the audio tests: sound files written on the fly with libsndfile, and a fixture that
// plays through a fresh recording back end with the resource root in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/platform/FileLookup.h"
#include "support/TempDir.h"

namespace gxtest {

// Writes `seconds` of a sine at `hz` (amplitude 0.5, every channel the same) in the format
// (SF_FORMAT_WAV | SF_FORMAT_PCM_16, ...); false when libsndfile refuses.
inline bool writeTone(const std::string& path, double seconds, int rate, int channels, int format, double hz = 440) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    const bool ok = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames)) == static_cast<sf_count_t>(frames);
    return sf_close(file) == 0 && ok;
}

// Every test plays through a new recording back end; the resource root is a temporary folder
// holding "tone.wav" (0.5 s) and "short.wav" (0.11 s: no whole number of 1/60 s frames, so that
// "still playing" and "ended" never hang on a rounding).
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::FileLookup::getInstance().setResourceRoot(dir.path());
        ASSERT_TRUE(writeTone(file("tone.wav"), 0.5, 22050, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        ASSERT_TRUE(writeTone(file("short.wav"), 0.11, 22050, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        recording = &gx::Audio::useRecordingBackend();
    }
    void TearDown() override {
        gx::Audio::shutdown();
        gx::FileLookup::getInstance().reset();
    }
    std::string file(const std::string& name) const { return dir.path() + "/" + name; }

    TempDir dir;
    gx::RecordingBackend* recording = nullptr;
};

}  // namespace gxtest
