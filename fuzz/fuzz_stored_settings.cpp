// The stored-settings reader: arbitrary bytes as settings.txt, read, every value asked as every
// type, then one change stored (the file must then read back to the values it was given).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "engine/platform/StoredSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::useWorkDirForFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    gx::StoredSettings::destroyInstance();
    std::remove((gxfuzz::workDir() + "settings.txt.corrupt").c_str());
    gxfuzz::writeWorkFile("settings.txt", gxfuzz::textOf(data, size));
    gx::StoredSettings& settings = gx::StoredSettings::getInstance();
    for (const auto& [key, value] : settings.all()) {
        settings.getBoolForKey(key);
        settings.getIntegerForKey(key);
        settings.getFloatForKey(key);
        settings.getDoubleForKey(key);
        settings.getStringForKey(key);
    }
    const auto asRead = settings.all();
    settings.setIntegerForKey("fuzz", 1);
    // Written, or (a file that would pass the size bound) kept in memory with the file as it was.
    const auto stored = settings.flush() ? settings.all() : asRead;
    gx::StoredSettings::destroyInstance();
    // What the file holds reads back as it was stored: same keys, and each value with the same text.
    const auto after = gx::StoredSettings::getInstance().all();
    if (stored.size() != after.size()) std::abort();
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i].first != after[i].first || stored[i].second.getType() != after[i].second.getType() ||
            stored[i].second.asString() != after[i].second.asString())
            std::abort();
    return 0;
}
