// StateDump: the script's "dump" file: {"frame": N, "scene": NODE, "settings": {KEY: VALUE}}
// with the running scene's tree (gx::dumpNode; null without a scene) and every stored setting.
#pragma once

#include <string>

#include "engine/base/Value.h"

// The dump at the application's frame `frame`.
gx::Value stateDump(unsigned frame);
// The same as the dump file's text: JSON and a line end.
std::string stateDumpText(unsigned frame);
// Writes it as JSON (atomically); false, with one logged line ("dump: ..."), when it cannot.
bool writeStateDump(const std::string& path, unsigned frame);
