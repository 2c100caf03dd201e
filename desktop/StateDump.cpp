/*
 * Gathers the running scene's tree and the stored settings into one JSON value, turns it into text
 * and writes the text to a file. Each later function calls the one before it, so the file holds
 * what stateDump() returns at that moment.
 */
#include "desktop/StateDump.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"
#include "foundation/JsonUtils.h"

gx::Value stateDump(unsigned frame) {
    gx::ValueMap settings;
    for (auto& [key, value] : gx::StoredSettings::getInstance().all()) settings[key] = value;
    return gx::Value(gx::ValueMap{{"frame", gx::Value(frame)},
                                  {"scene", gx::dumpNode(gx::Director::getInstance()->getRunningScene())},
                                  {"settings", gx::Value(std::move(settings))}});
}

// The line end is added here, so the written file has it too.
std::string stateDumpText(unsigned frame) { return JsonUtils::toJsonString(stateDump(frame)) + "\n"; }

bool writeStateDump(const std::string& path, unsigned frame) {
    if (gx::writeFileAtomically(path, stateDumpText(frame))) return true;
    gx::log("dump: cannot write \"%s\"", path.c_str());
    return false;
}
