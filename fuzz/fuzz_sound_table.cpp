// The sound table: arbitrary text as "sound.json", read into the name -> file table, then every
// name resolved by playing it on the recording back end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingBackend.h"
#include "foundation/Sound.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::useWorkDirForFiles();
    gx::Audio::useRecordingBackend();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    gxfuzz::writeWorkFile("sound.json", gxfuzz::textOf(data, size));
    Sound* sound = Sound::share();
    sound->PreloadSound("sound.json");
    std::vector<std::string> names;
    for (const auto& entry : Sound::soundTable()) names.push_back(entry.first);
    for (const std::string& name : names) sound->PlaySoundEffect_SimpleAudio(name, false, 1.f, 0.f, 1.f);
    sound->stopAllSoundEffect();
    gx::Audio::recording()->clear();
    return 0;
}
