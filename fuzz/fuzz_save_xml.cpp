// The game's key-value store: arbitrary bytes as its file, read through every getter, then one
// write (which must either update the file or keep a broken one aside and start afresh).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "app/GameServices.h"
#include "foundation/SaveXml.h"

namespace {
// Resets the store between inputs, so that each input is read from its file. Made once the
// program's statics exist and kept to the end (never destroyed after the store's own statics).
GameServices* services = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::useWorkDirForFiles();
    services = new GameServices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    services->reset();
    gxfuzz::writeWorkFile("com_va_raz.xml", gxfuzz::textOf(data, size));
    SaveXml* store = SaveXml::getInstance();
    if (!store) return 0;
    for (const auto& [key, value] : store->LoadAll()) {
        store->getBoolForKey(key.c_str());
        store->getIntegerForKey(key.c_str());
        store->getFloatForKey(key.c_str());
        store->getDoubleForKey(key.c_str());
        if (store->getStringForKey(key.c_str(), "") != value) std::abort();
    }
    store->setIntegerForKey("score", 7);
    if (store->getIntegerForKey("score") != 7) std::abort();
    return 0;
}
