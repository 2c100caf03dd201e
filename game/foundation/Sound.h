// Sound: the one place through which the game plays sound. Keeps the sound switch (stored under
// "mlksgghdfds") and the music switch, turns logical sound names into file paths with the table
// read from "sound.json" (a name the table lacks is entered as its own path), and plays effects
// through the engine's effect player (every sound the game makes) and tracks through the audio
// engine (PlaySoundEffect and the music operations). A process-wide singleton made by the first
// share(), destroyed by GameServices. Engine thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Property.h"
#include "engine/base/Ref.h"

class Sound : public gx::Ref {
public:
    using MusicIdMap = std::map<std::string, int>;

    // The singleton; the first call creates it with volumes 0.5, the stored sound switch
    // (default on) and music off.
    static Sound* share();
    // Sound name -> file path, shared by every operation; empty until PreloadSound.
    static const std::map<std::string, std::string>& soundTable() { return _datSound; }

    // Rebuilds _datSound from the JSON object in the file (found through the file lookup): each
    // member with a non-empty name and a non-empty string value. A missing file leaves the table
    // empty without a message; text that is not a JSON object, and members whose values are not
    // strings, are skipped with one logged line. Loads no audio.
    void PreloadSound(const std::string& file);

    // The effect player's id, or -1 when the sound switch is off (the name is resolved anyway).
    int PlaySoundEffect_SimpleAudio(const std::string& name, bool loop, float pitch, float pan, float gain);
    // The audio engine's id, played at soundVolume, or -1 when the sound switch is off.
    int PlaySoundEffect(const std::string& name, bool loop);
    // Stops that audio-engine id.
    void StopSoundEffect(int id);
    // Stops everything in the audio engine, then every effect of the effect player.
    void stopAllSoundEffect();
    // Flips the sound switch and stores it.
    void SoundOnOff();
    // Music off: pauses every track; music on: resumes them.
    void MusicOnOff();
    // Starts the track unless the one last started under this name still plays; stops every
    // earlier track first; plays only while music is on.
    void PlayMusicF(const std::string& name, bool loop);
    // Each acts on every id in musicIds, in order; the list is kept.
    void pauseMusic();
    void resumeMusic();
    void StopMusic();
    // For tracks started afterwards through PlaySoundEffect.
    void setSoundVolume(float volume);
    // Stored, and set at once on every id in musicIds.
    void setMusicVolume(float volume);

    GX_PROPERTY(bool, soundEnabled, SoundEnabled)
    GX_PROPERTY(bool, musicEnabled, MusicEnabled)
    GX_PROPERTY_REF(std::vector<int>, musicIds, MusicIds)

protected:
    float soundVolume = 0.f;
    float musicVolume = 0.f;

public:
    virtual float getSoundVolume() const { return soundVolume; }
    virtual float getMusicVolume() const { return musicVolume; }

    GX_PROPERTY_REF(MusicIdMap, musicIdByName, MusicIdByName)

private:
    friend class GameServices;
    Sound();
    // Forgets the singleton and the sound table, so that the next share() builds a new one from
    // the stored settings as a new launch would.
    static void destroyInstance();
    // The path for a name: the table's entry, entered as the name itself when missing.
    static const std::string& resolve(const std::string& name);

    static Sound* m_sIntance;
    static std::map<std::string, std::string> _datSound;
};
