/*
 * Plays effects and music by name, turning each name into a path through a static table that
 * PreloadSound() fills from JSON. Effects are started on one of two engines and yield an id, or -1
 * while sound is off. Music ids are collected, so that pausing, resuming, stopping and volume
 * changes can reach the tracks already started.
 */
#include "foundation/Sound.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"

std::map<std::string, std::string> Sound::_datSound;
Sound* Sound::m_sIntance = nullptr;

Sound::Sound() : soundEnabled(true), musicEnabled(false) {}

Sound* Sound::share() {
    if (!m_sIntance) {
        m_sIntance = new Sound();
        // Both volumes start at half on each creation. Only the sound switch is restored from the
        // settings; music begins switched off.
        m_sIntance->setSoundVolume(0.5f);
        m_sIntance->setMusicVolume(0.5f);
        m_sIntance->soundEnabled = Kit::loadBool(StoredKeys::kSoundOn, true);
        m_sIntance->musicEnabled = false;
    }
    return m_sIntance;
}

void Sound::destroyInstance() {
    if (m_sIntance) m_sIntance->release();
    m_sIntance = nullptr;
    // With the table empty, names act as their own paths until PreloadSound() runs again.
    _datSound.clear();
}

// An unknown "b.mp3" comes back as "b.mp3" and stays in the table. The returned reference survives
// later insertions, as map entries do not move, but not a clear().
const std::string& Sound::resolve(const std::string& name) {
    // try_emplace enters the name as its own path only when the table lacks it.
    return _datSound.try_emplace(name, name).first->second;
}

void Sound::PreloadSound(const std::string& file) {
    // Cleared before the file is looked at, so a missing or malformed file leaves no names from an
    // earlier load.
    _datSound.clear();
    gx::FileLookup& lookup = gx::FileLookup::getInstance();
    if (!lookup.isFileExist(file)) return;
    const std::string text = lookup.getStringFromFile(file);

    rapidjson::Document document;
    // The default grammar; parsed iteratively so that deep nesting cannot exhaust the stack.
    document.Parse<rapidjson::kParseDefaultFlags | rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        gx::log("sound: %s is not JSON (%s at %zu); no sound names", file.c_str(),
                rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return;
    }
    if (!document.IsObject()) {
        gx::log("sound: %s is not a JSON object; no sound names", file.c_str());
        return;
    }
    std::string skipped;
    // Const: comparing rapidjson's mutable member iterators is ambiguous in C++20.
    for (const auto& member : std::as_const(document).GetObject()) {
        // Passing the length keeps a name whole even when it contains a null character.
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsString()) {
            skipped += (skipped.empty() ? "\"" : ", \"") + name + "\"";
            continue;
        }
        std::string path(member.value.GetString(), member.value.GetStringLength());
        if (name.empty() || path.empty()) continue;
        // Assignment lets the last of several members with the same name win.
        _datSound[name] = std::move(path);
    }
    if (!skipped.empty()) gx::log("sound: %s: skipped members that are not strings: %s", file.c_str(), skipped.c_str());
}

int Sound::PlaySoundEffect_SimpleAudio(const std::string& name, bool loop, float pitch, float pan, float gain) {
    // Resolved before the switch is tested, so the name enters the table even while sound is off.
    const std::string& path = resolve(name);
    if (!soundEnabled) return -1;
    return gx::EffectPlayer::getInstance()->playEffect(path, loop, pitch, pan, gain);
}

int Sound::PlaySoundEffect(const std::string& name, bool loop) {
    const std::string& path = resolve(name);
    if (!soundEnabled) return -1;
    // The volume is read at the start, so a later setSoundVolume() affects only effects started
    // after it.
    return gx::AudioEngine::getInstance()->play(path, loop, soundVolume);
}

void Sound::StopSoundEffect(int id) { gx::AudioEngine::getInstance()->stop(id); }

// Both engines are asked, because the two play methods use different ones. Music is started on the
// first of them too.
void Sound::stopAllSoundEffect() {
    gx::AudioEngine::getInstance()->stopAll();
    gx::EffectPlayer::getInstance()->stopAllEffects();
}

// Flipping the switch gates new effects only; those already playing are not stopped here.
void Sound::SoundOnOff() {
    soundEnabled = !soundEnabled;
    Kit::saveBool(StoredKeys::kSoundOn, soundEnabled);
}

// The ids are kept across a pause, which lets the same tracks resume. Unlike the sound switch,
// this one is not saved.
void Sound::MusicOnOff() {
    if (musicEnabled) {
        musicEnabled = false;
        pauseMusic();
    } else {
        resumeMusic();
        musicEnabled = true;
    }
}

void Sound::PlayMusicF(const std::string& name, bool loop) {
    const std::string path = resolve(name);
    gx::AudioEngine* engine = gx::AudioEngine::getInstance();
    // A name not started before is entered with id 0, which the engine never hands out.
    const int lastId = musicIdByName.try_emplace(name, 0).first->second;
    // Asking again for a track that is playing leaves it running instead of restarting it.
    if (engine->getState(lastId) == gx::AudioState::Playing) return;
    // Runs before the switch is tested, so the earlier music is told to stop even when no new
    // track may start.
    StopMusic();
    if (!musicEnabled) return;
    const int id = engine->play(path, loop, musicVolume);
    musicIds.push_back(id);
    // Replaces the name's previous id, so the next state check looks at the latest start.
    musicIdByName[name] = id;
}

void Sound::pauseMusic() {
    for (int id : musicIds) gx::AudioEngine::getInstance()->pause(id);
}

void Sound::resumeMusic() {
    for (int id : musicIds) gx::AudioEngine::getInstance()->resume(id);
}

void Sound::StopMusic() {
    for (int id : musicIds) gx::AudioEngine::getInstance()->stop(id);
}

void Sound::setSoundVolume(float volume) { soundVolume = volume; }

void Sound::setMusicVolume(float volume) {
    musicVolume = volume;
    // Started tracks change at once, and the stored value serves the next PlayMusicF().
    for (int id : musicIds) gx::AudioEngine::getInstance()->setVolume(id, volume);
}
