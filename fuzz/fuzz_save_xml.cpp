// The game's key-value store: arbitrary bytes as its file, read through every getter, then one
// write (which must update the file, keep a broken one aside and start afresh, or refuse with a
// line and leave the file as it was when it would pass the store's size bound).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "app/GameServices.h"
#include "engine/base/Log.h"
#include "foundation/SaveXml.h"

namespace {
const char* const kStoreFile = "com_va_raz.xml";
// Resets the store between inputs, so that each input is read from its file. Made once the
// program's statics exist and kept to the end (never destroyed after the store's own statics).
GameServices* services = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::useWorkDirForFiles();
    services = new GameServices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    services->reset();
    gxfuzz::writeWorkFile(kStoreFile, gxfuzz::textOf(data, size));
    SaveXml* store = SaveXml::getInstance();
    if (!store) return 0;
    for (const auto& [key, value] : store->LoadAll()) {
        store->getBoolForKey(key.c_str());
        store->getIntegerForKey(key.c_str());
        store->getFloatForKey(key.c_str());
        store->getDoubleForKey(key.c_str());
        if (store->getStringForKey(key.c_str(), "") != value) std::abort();
    }
    const std::string before = gxfuzz::readWorkFile(kStoreFile);
    gx::LogCapture setting;
    store->setIntegerForKey("score", 7);
    // Stored, or refused with its line (a file that would pass the size bound) and the file as it was.
    const bool refused =
        setting.contains("SaveXml: the store would take ") && gxfuzz::readWorkFile(kStoreFile) == before;
    if (store->getIntegerForKey("score") != 7 && !refused) std::abort();
    return 0;
}
