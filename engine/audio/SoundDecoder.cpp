/*
 * Reads a file through libsndfile in blocks of floats, averages the channels of each frame into
 * one and stores 16-bit samples. A failure returns a null sound with its reason, and partly read
 * samples are discarded. The serial is taken last, so only complete sounds use one up.
 */
#include "engine/audio/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/platform/FileLookup.h"

namespace gx {

namespace {

std::atomic<unsigned> nextSerial{1};

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Clamps before scaling, so that a float beyond full scale cannot overflow 16 bits: 1.7 becomes
// 32767 and -1.7 becomes -32767.
int16_t toSample(float value) {
    // NaN compares false both ways and lands on 0.
    const float clamped = value > 1.f ? 1.f : (value < -1.f ? -1.f : (value == value ? value : 0.f));
    return static_cast<int16_t>(std::lrint(clamped * 32767.f));
}

}  // namespace

DecodedSound decodeSoundFile(const std::string& path) {
    FileLookup& lookup = FileLookup::getInstance();
    if (!lookup.isFileExist(path)) return {nullptr, "no such file"};
    const std::string fullPath = lookup.fullPathForFilename(path);

    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(fullPath.c_str(), SFM_READ, &info));
    if (!file) return {nullptr, sf_strerror(nullptr)};
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000)
        return {nullptr, "unsupported channel count or sample rate"};
    // Floats come back in -1..1 whatever the file holds; files that mark their floats as not
    // normalised are scaled like the rest.
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

    const auto maxFrames = static_cast<size_t>(kMaxSoundSeconds * info.samplerate);
    const size_t channels = static_cast<size_t>(info.channels);
    auto data = std::make_shared<SoundData>();
    data->sampleRate = info.samplerate;
    // The header's count serves only as a hint and is capped, so a false huge count cannot reserve
    // huge memory.
    if (info.frames > 0) data->samples.reserve(std::min(static_cast<size_t>(info.frames), maxFrames + 1));

    // Read in blocks until the end rather than trusting the frame count of the header.
    constexpr size_t kBlockFrames = 4096;
    std::vector<float> block(kBlockFrames * channels);
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), static_cast<sf_count_t>(kBlockFrames));
        if (got <= 0) break;
        for (sf_count_t frame = 0; frame < got; ++frame) {
            // Samples are interleaved by frame: with 2 channels, frame 3 starts at index 6.
            const float* first = &block[static_cast<size_t>(frame) * channels];
            float sum = 0.f;
            for (size_t c = 0; c < channels; ++c) sum += first[c];
            // The average keeps the mix in range: 0.8 and 0.6 give 0.7, where their sum of 1.4
            // would be clipped.
            data->samples.push_back(toSample(sum / static_cast<float>(channels)));
        }
        // Checked after each block, so at most one block is held beyond the limit. At 44100 Hz the
        // limit is 600 * 44100 = 26460000 samples.
        if (data->samples.size() > maxFrames) return {nullptr, "longer than the longest sound played"};
    }
    // A failed read can end the loop just as the end of the file does; this tells the two apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) return {nullptr, sf_strerror(file.get())};
    if (data->samples.empty()) return {nullptr, "no samples"};
    data->samples.shrink_to_fit();
    data->serial = nextSerial++;
    return {std::move(data), ""};
}

}  // namespace gx
