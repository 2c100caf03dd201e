/*
 * Drives the shared Sound object against a recording audio back end and compares the calls it
 * makes with expected JSON texts, including their order. Effects leave by two routes:
 * PlaySoundEffect_SimpleAudio ends in a "play" call and PlaySoundEffect in an "audioPlay" call,
 * the one music uses too. Names pass through a table that PreloadSound replaces and that playing a
 * new name extends. The sound switch is stored in the settings, while the music switch is off in a
 * newly launched Sound, so music tests must call MusicOnOff before a track can start.
 */
#include "foundation/Sound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "foundation/Kit.h"
#include "support/EngineFixture.h"
#include "support/StorageFixture.h"
#include "support/GameFixture.h"

namespace {

using Table = std::map<std::string, std::string>;

// Tests read and write this key directly through Kit, so it has to equal the key Sound itself
// uses; otherwise the stored value and the switch would no longer meet.
const char* const kSwitchKey = "mlksgghdfds";
const std::string kWin = "sfx/sounds_spin_win.mp3";     // about 0.8 s
const std::string kSpin = "sfx/sound_fidget_spin.mp3";  // a 0.5 s loop

// Sound on the game's own resources, stored settings in a temporary folder, and a fresh
// recording back end.
class SoundTest : public gxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // Set again for each test, because the PreloadSound test points the root at its temporary
        // folder.
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        recording = &gx::Audio::useRecordingBackend();
    }
    void TearDown() override {
        gx::Audio::shutdown();
        StorageTest::TearDown();
    }
    // A new Sound on the same stored settings, as at the next launch.
    Sound* relaunch() {
        // Callers must replace the Sound pointer they held with the one returned.
        gxtest::relaunchGame();
        // Dropping the settings instance makes the next read come from storage, not from values
        // still held in memory.
        gx::StoredSettings::destroyInstance();
        return Sound::share();
    }
    // One JSON text per call, in call order, so comparing the whole vector also proves that no
    // extra call was made.
    std::vector<std::string> lines() const { return recording->lines(); }
    // Ids are known only at run time, so the expected JSON texts are built around them.
    static std::string id(int n) { return std::to_string(n); }

    gx::RecordingBackend* recording = nullptr;
};

TEST_F(SoundTest, TheFirstShareReadsTheStoredSwitchWithHalfVolumesAndMusicOff) {
    // The unset case has to come first: the later passes leave a stored value behind, and after
    // them the default could not be seen. With nothing stored the switch reads true.
    for (std::optional<bool> stored : {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
        if (stored) Kit::saveBool(kSwitchKey, *stored);
        Sound* sound = relaunch();
        EXPECT_EQ(sound->getSoundEnabled(), stored.value_or(true));
        EXPECT_FALSE(sound->getMusicEnabled());
        EXPECT_FLOAT_EQ(sound->getSoundVolume(), 0.5f);
        EXPECT_FLOAT_EQ(sound->getMusicVolume(), 0.5f);
        EXPECT_TRUE(sound->getMusicIds().empty());
        EXPECT_TRUE(sound->getMusicIdByName().empty());
        EXPECT_EQ(Sound::share(), sound);
    }
}

TEST_F(SoundTest, TheSwitchPersistsAcrossANewSoundAndSilencesEveryPlayButStillResolves) {
    Sound::share()->SoundOnOff();
    // The fallback passed is true, the opposite of the expected value, so this fails if nothing
    // was stored.
    EXPECT_FALSE(Kit::loadBool(kSwitchKey, true));

    Sound* sound = relaunch();
    EXPECT_FALSE(sound->getSoundEnabled());
    // A silenced play returns -1 and sends nothing to the back end, whichever of the two routes it
    // takes.
    EXPECT_EQ(sound->PlaySoundEffect_SimpleAudio("button_click", false, 1.f, 0.f, 1.f), -1);
    EXPECT_EQ(sound->PlaySoundEffect(kWin, false), -1);
    EXPECT_TRUE(recording->calls().empty());
    // No table was preloaded here, so both names resolve to themselves, and they are entered even
    // though no sound was played.
    EXPECT_EQ(Sound::soundTable(), (Table{{"button_click", "button_click"}, {kWin, kWin}}));

    sound->SoundOnOff();
    sound = relaunch();
    EXPECT_TRUE(sound->getSoundEnabled());
    EXPECT_GT(sound->PlaySoundEffect_SimpleAudio(kWin, false, 1.f, 0.f, 1.f), 0);
}

TEST_F(SoundTest, LogicalNamesPlayTheirFilesAndAnUnknownNameIsPlayedAsItsPathAndKept) {
    Sound* sound = Sound::share();
    sound->PreloadSound("sound.json");
    const int click = sound->PlaySoundEffect_SimpleAudio("button_click", false, 1.f, 0.f, 1.f);
    const int spin = sound->PlaySoundEffect_SimpleAudio(kSpin, true, 0.75f, 1.f, 1.f);
    EXPECT_GT(click, 0);
    // Ids grow with each play, so a later effect can be told from an earlier one.
    EXPECT_GT(spin, click);
    // The loop flag, pitch, pan and gain arrive unchanged and in that order of arguments. The
    // frame stays 0 because the test runs no frames.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           R"({"frame": 0, "op": "play", "path": "sfx/button_click.mp3", "loop": false, "pitch": 1, )"
                           R"("pan": 0, "gain": 1, "id": )" + id(click) + "}",
                           R"({"frame": 0, "op": "play", "path": "sfx/sound_fidget_spin.mp3", "loop": true, )"
                           R"("pitch": 0.75, "pan": 1, "gain": 1, "id": )" + id(spin) + "}",
                       }));
    EXPECT_EQ(Sound::soundTable().at(kSpin), kSpin);
    EXPECT_EQ(Sound::soundTable().at("button_click"), "sfx/button_click.mp3");

    // Until the table is loaded again.
    sound->PreloadSound("sound.json");
    // Loading replaces the table and does not merge into it, so names learned by playing are lost.
    EXPECT_EQ(Sound::soundTable().count(kSpin), 0u);
}

TEST_F(SoundTest, PreloadSoundKeepsOnlyNamedStringPathsOfAJsonObject) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: no file
        Table table;
        size_t loggedLines;
    };
    // A value nested 100000 arrays deep has to be skipped without exhausting the stack, and the
    // member "b" after it must still be read.
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"b\": \"b.mp3\"}";
    // Unusable members are dropped while good ones stay, with one log line for the file however
    // many were dropped: the mixed case loses five and logs once. Of two members with the same
    // name the last wins, so "a" ends as 2.mp3. A missing file logs nothing, but an empty one
    // does.
    const std::vector<Case> cases = {
        {"missing file", std::nullopt, {}, 0},
        {"empty file", "", {}, 1},
        {"not JSON", "button_click = click.mp3", {}, 1},
        {"an array", R"(["sfx/a.mp3"])", {}, 1},
        {"members of every kind",
         R"({"a": "1.mp3", "n": 3, "o": {"p": "q"}, "": "empty_name.mp3", "e": "", "a": "2.mp3", "t": true})",
         {{"a", "2.mp3"}},
         1},
        {"deeply nested member", deep, {{"b", "b.mp3"}}, 1},
        {"the game's kind", R"({"button_click": "sfx/c.mp3", "sound_dead": "sfx/d.mp3"})",
         {{"button_click", "sfx/c.mp3"}, {"sound_dead", "sfx/d.mp3"}}, 0},
    };
    gx::FileLookup::getInstance().setResourceRoot(dir.path());
    for (const Case& c : cases) {
        // The index comes from the address of c, which works only because c is a reference into
        // the vector; a copy would give a meaningless difference.
        const std::string name = std::string("table_") + std::to_string(&c - cases.data()) + ".json";
        if (c.text) std::ofstream(dir.path() + "/" + name, std::ios::binary) << *c.text;
        // Played before the log capture starts, so nothing it logs is counted. As the entry must
        // be gone afterwards, even a failed load is shown to empty the table.
        Sound::share()->PlaySoundEffect_SimpleAudio("left", false, 1.f, 0.f, 1.f);  // an entry to drop
        gx::LogCapture log;
        Sound::share()->PreloadSound(name);
        EXPECT_EQ(Sound::soundTable(), c.table) << c.what;
        EXPECT_EQ(log.lines().size(), c.loggedLines) << c.what;
    }
}

TEST_F(SoundTest, AudioEngineEffectsPlayAtTheSoundVolumeAndStopAllEndsBothPlayers) {
    Sound* sound = Sound::share();
    const int first = sound->PlaySoundEffect(kWin, false);
    // A new sound volume applies to later effects only: the first one stays at 0.5 and no volume
    // call is recorded for it.
    sound->setSoundVolume(0.25f);
    const int second = sound->PlaySoundEffect(kSpin, true);
    sound->StopSoundEffect(first);
    // One call stops both routes, audioStopAll first and then stopAll.
    sound->stopAllSoundEffect();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           R"({"frame": 0, "op": "audioPlay", "path": "sfx/sounds_spin_win.mp3", "loop": false, )"
                           R"("volume": 0.5, "id": )" + id(first) + "}",
                           R"({"frame": 0, "op": "audioPlay", "path": "sfx/sound_fidget_spin.mp3", "loop": true, )"
                           R"("volume": 0.25, "id": )" + id(second) + "}",
                           R"({"frame": 0, "op": "audioStop", "id": )" + id(first) + "}",
                           R"({"frame": 0, "op": "audioStopAll"})",
                           R"({"frame": 0, "op": "stopAll"})",
                       }));
}

TEST_F(SoundTest, PlayMusicFDoesNotRestartAPlayingTrackAndStopsEarlierOnesForAnother) {
    Sound* sound = Sound::share();
    sound->PlayMusicF(kWin, false);  // music is off at launch
    EXPECT_TRUE(recording->calls().empty());
    // A request made while music is off still enters the name, with id 0 because no track exists.
    EXPECT_EQ(sound->getMusicIdByName(), (Sound::MusicIdMap{{kWin, 0}}));

    sound->MusicOnOff();
    sound->PlayMusicF(kWin, false);
    ASSERT_EQ(sound->getMusicIds().size(), 1u);
    const int win = sound->getMusicIds()[0];
    // The track is still playing, so this call adds no id and leaves nothing in the recorded list
    // below.
    sound->PlayMusicF(kWin, false);
    EXPECT_EQ(sound->getMusicIds().size(), 1u);

    sound->PlayMusicF(kSpin, true);
    ASSERT_EQ(sound->getMusicIds().size(), 2u);
    const int spin = sound->getMusicIds()[1];
    // Starting another track keeps the stopped one in both the id list and the map. The list grows
    // with every start, while the map holds the latest id for each name.
    EXPECT_EQ(sound->getMusicIdByName(), (Sound::MusicIdMap{{kWin, win}, {kSpin, spin}}));

    // The first track was stopped, so asking for it again stops every track and starts anew.
    sound->PlayMusicF(kWin, false);
    ASSERT_EQ(sound->getMusicIds().size(), 3u);
    const int again = sound->getMusicIds()[2];
    // The third start sends a stop for every id in the list, including the first track, which had
    // been stopped already.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           R"({"frame": 0, "op": "audioPlay", "path": "sfx/sounds_spin_win.mp3", "loop": false, )"
                           R"("volume": 0.5, "id": )" + id(win) + "}",
                           R"({"frame": 0, "op": "audioStop", "id": )" + id(win) + "}",
                           R"({"frame": 0, "op": "audioPlay", "path": "sfx/sound_fidget_spin.mp3", "loop": true, )"
                           R"("volume": 0.5, "id": )" + id(spin) + "}",
                           R"({"frame": 0, "op": "audioStop", "id": )" + id(win) + "}",
                           R"({"frame": 0, "op": "audioStop", "id": )" + id(spin) + "}",
                           R"({"frame": 0, "op": "audioPlay", "path": "sfx/sounds_spin_win.mp3", "loop": false, )"
                           R"("volume": 0.5, "id": )" + id(again) + "}",
                       }));

    // Once it has played out, the same name starts it again.
    gxtest::runFrames(60);
    // Clearing first means the last recorded call must come from the request below. Had the clip
    // still been playing, that request would have added neither an id nor a play call.
    recording->clear();
    sound->PlayMusicF(kWin, false);
    EXPECT_EQ(sound->getMusicIds().size(), 4u);
    EXPECT_EQ(recording->calls().back().op, gx::AudioCall::Op::AudioPlay);
}

TEST_F(SoundTest, MusicSwitchAndVolumeActOnEveryTrackInOrder) {
    Sound* sound = Sound::share();
    // With no track started, pausing, resuming and changing the volume have nothing to act on and
    // must not reach the back end.
    sound->pauseMusic();
    sound->resumeMusic();
    sound->setMusicVolume(0.75f);
    EXPECT_TRUE(recording->calls().empty());

    sound->MusicOnOff();
    sound->PlayMusicF(kSpin, true);
    sound->PlayMusicF(kWin, false);
    const int spin = sound->getMusicIds()[0];
    const int win = sound->getMusicIds()[1];
    // Drops the two play calls, so the list below holds only what the switch and the volume cause.
    recording->clear();

    sound->MusicOnOff();
    EXPECT_FALSE(sound->getMusicEnabled());
    // Set while the tracks are paused: the volume still reaches each of them at once and does not
    // wait for the resume.
    sound->setMusicVolume(0.25f);
    sound->MusicOnOff();
    EXPECT_TRUE(sound->getMusicEnabled());
    EXPECT_FLOAT_EQ(sound->getMusicVolume(), 0.25f);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           R"({"frame": 0, "op": "audioPause", "id": )" + id(spin) + "}",
                           R"({"frame": 0, "op": "audioPause", "id": )" + id(win) + "}",
                           R"({"frame": 0, "op": "audioSetVolume", "id": )" + id(spin) + R"(, "volume": 0.25})",
                           R"({"frame": 0, "op": "audioSetVolume", "id": )" + id(win) + R"(, "volume": 0.25})",
                           R"({"frame": 0, "op": "audioResume", "id": )" + id(spin) + "}",
                           R"({"frame": 0, "op": "audioResume", "id": )" + id(win) + "}",
                       }));
    // Confirms the gain the back end holds for the track, beyond the call having been sent.
    EXPECT_FLOAT_EQ(recording->gainOf(gx::AudioChannel::Engine, win), 0.25f);
}

}  // namespace
