// Sound decoding: a whole sound file (WAV, OGG Vorbis, FLAC, MP3 and the other formats
// libsndfile reads) to mono 16-bit samples at the file's own rate. MP3 files keep exactly the
// samples that were encoded: the encoder delay and padding recorded in their header are dropped,
// so a looping sound has no silence at its seam. Depends on base and the file lookup. Engine
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gx {

// A decoded sound; shared, never changed after decoding.
struct SoundData {
    // One channel: files with more are mixed down, so that every sound can be panned.
    std::vector<int16_t> samples;
    int sampleRate = 0;
    // Distinct for every sound decoded in the run: back ends key their copies by it.
    unsigned serial = 0;

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

struct DecodedSound {
    // Null when the file could not be used; `error` then says why.
    std::shared_ptr<const SoundData> sound;
    std::string error;
};

// Longer files are refused: effects and music tracks are far shorter, and a mistaken huge file
// must not take the memory.
constexpr double kMaxSoundSeconds = 600;

// Decodes the file that the file lookup finds for `path`. Fails for a missing file, a file no
// decoder reads, no samples, a rate outside 1 kHz..384 kHz or more than kMaxSoundSeconds.
// Logs nothing: the caller says what the sound was for.
DecodedSound decodeSoundFile(const std::string& path);

}  // namespace gx
