// The stored-settings reader: arbitrary bytes as settings.txt, read, every value asked as every
// type, then one change written (the file must then read back to the same values).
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
    settings.setIntegerForKey("fuzz", 1);
    const auto before = settings.all();
    gx::StoredSettings::destroyInstance();
    // What was written reads back as it was: same keys, and each value with the same text.
    const auto after = gx::StoredSettings::getInstance().all();
    if (before.size() != after.size()) std::abort();
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].first != after[i].first || before[i].second.getType() != after[i].second.getType() ||
            before[i].second.asString() != after[i].second.asString())
            std::abort();
    return 0;
}
