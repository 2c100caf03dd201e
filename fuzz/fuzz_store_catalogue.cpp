// The spinner catalogue: arbitrary text as "store_data.xml" (in a search path ahead of the
// game's resources), loaded, then the store dialog built from it with the real layout.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "dialogs/LayerStore.h"
#include "engine/audio/Audio.h"
#include "engine/platform/StoredSettings.h"
#include "foundation/Sound.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::useGameResources();
    gx::FileLookup::getInstance().setSearchPaths({gxfuzz::workDir()});
    gx::Audio::useRecordingBackend();
    Sound::share()->PreloadSound("sound.json");
    gxtest::startScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    gx::StoredSettings::destroyInstance();
    std::remove((gxfuzz::workDir() + "settings.txt").c_str());  // a new player each time
    gxfuzz::writeWorkFile("store_data.xml", gxfuzz::textOf(data, size));
    LayerStore::load();
    LayerStore::getSelectedData();
    if (LayerStore* store = LayerStore::create()) {
        store->addToCurrentScene();
        store->removeFromParent();
    }
    gx::Audio::recording()->clear();
    return 0;
}
