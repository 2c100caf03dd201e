// The game's sounds: every file the sound table names and every "sfx/" path the game plays by
// name exists and decodes, is short and quiet enough to layer, and the spin whirr loops
// without a gap or a click at its seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/SoundDecoder.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "foundation/Sound.h"
#include "support/StorageFixture.h"

namespace {

// The logical names the screens ask for, and the paths played as they are.
const char* const kLogicalNames[] = {"button_click", "sound_gameover", "sound_dead", "sound_score", "sound_change_color"};
const char* const kPlayedPaths[] = {"sfx/sound_fidget_spin.mp3", "sfx/sounds_pay_coin.mp3", "sfx/sounds_spin_win.mp3"};

// Sound reads its switch from the stored settings: they stay out of the user's folder.
class SoundFiles : public gxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        Sound::share()->PreloadSound("sound.json");
    }
    void TearDown() override {
        StorageTest::TearDown();
    }

    static std::shared_ptr<const gx::SoundData> decode(const std::string& path) {
        gx::DecodedSound decoded = gx::decodeSoundFile(path);
        EXPECT_TRUE(decoded.sound) << path << ": " << decoded.error;
        return decoded.sound;
    }
};

TEST_F(SoundFiles, EverySoundTheGamePlaysExistsDecodesAndIsShortAndQuiet) {
    std::set<std::string> paths(std::begin(kPlayedPaths), std::end(kPlayedPaths));
    for (const char* name : kLogicalNames) {
        ASSERT_EQ(Sound::soundTable().count(name), 1u) << name << " is missing from sound.json";
        paths.insert(Sound::soundTable().at(name));
    }
    for (const auto& [name, path] : Sound::soundTable()) paths.insert(path);

    for (const std::string& path : paths) {
        auto sound = decode(path);
        if (!sound) continue;
        EXPECT_LE(sound->seconds(), 1.5) << path;
        int peak = 0;
        for (int16_t s : sound->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // At most -6 dBFS and clearly audible.
        EXPECT_LE(peak, 32767 / 2) << path;
        EXPECT_GE(peak, 32767 / 16) << path;
    }
}

TEST_F(SoundFiles, TheTwoAlternatingChimesAreDifferentSounds) {
    auto score = decode(Sound::soundTable().at("sound_score"));
    auto change = decode(Sound::soundTable().at("sound_change_color"));
    ASSERT_TRUE(score && change);
    EXPECT_NE(score->samples, change->samples);
}

// A gap shows as quiet ends; a click as a bend at the seam far sharper than the sound's own:
// the second difference across the seam must be within what the inside of the loop has.
TEST_F(SoundFiles, TheSpinWhirrLoopsWithoutAGapOrAClick) {
    auto sound = decode("sfx/sound_fidget_spin.mp3");
    ASSERT_TRUE(sound);
    const std::vector<int16_t>& s = sound->samples;
    const size_t n = s.size();
    ASSERT_GT(n, 4410u);

    auto rms = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / static_cast<double>(count));
    };
    const double whole = rms(0, n);
    const size_t tenMs = static_cast<size_t>(sound->sampleRate / 100);
    EXPECT_GT(rms(0, tenMs), 0.5 * whole);
    EXPECT_GT(rms(n - tenMs, tenMs), 0.5 * whole);

    auto bend = [&](size_t i) {  // second difference centred on sample i, wrapping round
        const double before = s[(i + n - 1) % n], here = s[i], after = s[(i + 1) % n];
        return std::abs(after - 2 * here + before);
    };
    std::vector<double> inside;
    for (size_t i = 2; i + 2 < n; ++i) inside.push_back(bend(i));
    std::sort(inside.begin(), inside.end());
    const double p99 = inside[inside.size() * 99 / 100];
    EXPECT_LE(bend(n - 1), p99);
    EXPECT_LE(bend(0), p99);
}

}  // namespace
