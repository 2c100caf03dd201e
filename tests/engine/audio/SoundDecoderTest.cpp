/*
 * Checks that decoding turns sound files of several formats into mono 16-bit samples at the file's
 * own rate, and that unusable files give an error text instead of a sound. Most inputs are written
 * into the fixture's folder first and then decoded by bare name. Levels are compared by peak,
 * which is enough to show how channels were mixed.
 */
#include "engine/audio/SoundDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using gxtest::writeTone;

// The loudest sample as a fraction of full scale, 0 for no samples. Widening to int keeps -32768
// representable once its sign is dropped; it gives slightly more than 1.
double peakOf(const gx::SoundData& sound) {
    int peak = 0;
    for (int16_t s : sound.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak / 32767.0;
}

struct FormatCase {
    const char* name;
    int format;
    int rate;
    int channels;
    bool exactLength;  // lossy codecs may round the length to their own blocks
};

using SoundDecoderTest = gxtest::AudioTest;

class SoundDecoderFormats : public gxtest::AudioTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SoundDecoderFormats, DecodesToMonoAtTheFilesRate) {
    const FormatCase& c = GetParam();
    const std::string path = std::string("tone_") + c.name;
    // The file is written by full path but decoded by name, so the lookup is exercised as well.
    // With no handle, sf_strerror tells why the last open failed.
    ASSERT_TRUE(writeTone(file(path), 0.25, c.rate, c.channels, c.format)) << sf_strerror(nullptr);

    gx::DecodedSound decoded = gx::decodeSoundFile(path);
    ASSERT_TRUE(decoded.sound) << decoded.error;
    EXPECT_EQ(decoded.sound->sampleRate, c.rate);
    // Truncates: 0.25 s at 22050 is 5512.5, so 5512 frames. Only the Vorbis row gets the
    // tolerance, 882 frames at 44100; the MP3 row must match exactly.
    const auto frames = static_cast<size_t>(0.25 * c.rate);
    if (c.exactLength) EXPECT_EQ(decoded.sound->samples.size(), frames);
    else EXPECT_NEAR(static_cast<double>(decoded.sound->samples.size()), frames, 0.02 * c.rate);
    // Identical channels mix down to the same level.
    EXPECT_NEAR(peakOf(*decoded.sound), 0.5, 0.05);
}

INSTANTIATE_TEST_SUITE_P(All, SoundDecoderFormats,
                         ::testing::Values(FormatCase{"wav16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, true},
                                           FormatCase{"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, true},
                                           FormatCase{"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, true},
                                           FormatCase{"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, false},
                                           FormatCase{"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1,
                                                      true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so wav16.wav becomes wav16_wav.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Equal channels cannot tell an average from a dropped channel. Here the average is 0.4, while a
// sum or the left side alone gives 0.8 and the right side alone 0.
TEST_F(SoundDecoderTest, ChannelsAreAveragedNotSummedOrDropped) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file("left.wav").c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(out);
    // Left at 0.8, right silent.
    std::vector<float> frames;
    for (int i = 0; i < 800; ++i) frames.insert(frames.end(), {0.8f, 0.f});
    // The count is in frames, not floats: 800 frames are 1600 values.
    sf_writef_float(out, frames.data(), 800);
    // Closing completes the file, so it has to come before the decoding.
    sf_close(out);

    gx::DecodedSound decoded = gx::decodeSoundFile("left.wav");
    ASSERT_TRUE(decoded.sound);
    EXPECT_NEAR(peakOf(*decoded.sound), 0.4, 0.001);
}

TEST_F(SoundDecoderTest, EveryDecodedSoundHasItsOwnSerial) {
    // The same file twice on purpose: the serial belongs to each decoding, not to the path.
    gx::DecodedSound a = gx::decodeSoundFile("tone.wav");
    gx::DecodedSound b = gx::decodeSoundFile("tone.wav");
    ASSERT_TRUE(a.sound && b.sound);
    EXPECT_NE(a.sound->serial, 0u);
    EXPECT_NE(a.sound->serial, b.sound->serial);
}

TEST_F(SoundDecoderTest, FilesThatCannotBePlayedGiveAReasonAndLogNothing) {
    auto writeBytes = [&](const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before anything reads it.
        std::ofstream(file(name), std::ios::binary) << bytes;
    };
    std::ifstream wav(file("tone.wav"), std::ios::binary);
    const std::string wavBytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    writeBytes("empty.wav", "");
    writeBytes("text.mp3", "this is not a sound file at all, just some text\n");
    // Twenty bytes reach just past the RIFF header and the first chunk's id and size, so the
    // format fields themselves are cut off.
    writeBytes("header.wav", wavBytes.substr(0, 20));
    // A well-formed file with zero frames, which must count as a failure too and not as an empty
    // sound.
    ASSERT_TRUE(writeTone(file("silent.wav"), 0, 22050, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    std::filesystem::create_directory(file("folder.wav"));

    gx::LogCapture log;
    for (const char* path : {"missing.wav", "folder.wav", "empty.wav", "text.mp3", "header.wav", "silent.wav", ""}) {
        gx::DecodedSound decoded = gx::decodeSoundFile(path);
        EXPECT_FALSE(decoded.sound) << path;
        EXPECT_FALSE(decoded.error.empty()) << path;
    }
    // The decoder only returns its reason; whether to log it is left to the caller.
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
