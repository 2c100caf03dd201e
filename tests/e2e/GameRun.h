// Runs the game binary headless in a fresh data folder and reads back what it wrote: the exit
// status, the dumps, the bridge log and the audio log (one JSON object per line).
#pragma once

#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "support/TempDir.h"

namespace gxtest {

class GameRun {
public:
    // Writes the input script into the run's folder.
    explicit GameRun(const std::string& script) { setScript(script); }

    // Replaces the input script (for scripts that name their files with path()).
    void setScript(const std::string& script) { writeFile(path("input.txt"), script); }

    // Runs `gyrolume --headless --data-dir DIR --input SCRIPT --bridge-log ... --audio-log ...`
    // with the extra options; the exit status.
    int run(const std::string& options) {
        std::string command = std::string(GYROLUME_GAME_BINARY) + " --headless --data-dir " + path("data") +
                              " --input " + path("input.txt") + " --bridge-log " + path("bridge.log") +
                              " --audio-log " + path("audio.log") + " " + options + " > " + path("out.txt") +
                              " 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Stores settings in the run's data folder before it runs, as an earlier session would have
    // left them: `write` gets the settings of that folder.
    void presetSettings(const std::function<void(gx::StoredSettings&)>& write) {
        gx::FileLookup::getInstance().setWritablePath(path("data"));
        gx::StoredSettings::destroyInstance();
        write(gx::StoredSettings::getInstance());
        gx::StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().reset();
    }

    // A file of the run's folder (dumps and screenshots named in the script land where the
    // script says; name them with path()).
    std::string path(const std::string& name) const { return _dir.path() + "/" + name; }
    std::string output() const { return readFile(path("out.txt")); }

    // A JSON file written by the run (a dump); a document that is not an object when missing.
    rapidjson::Document json(const std::string& name) const {
        rapidjson::Document document;
        document.Parse(readFile(path(name)).c_str());
        return document;
    }

    // The lines of a log, each parsed.
    std::vector<rapidjson::Document> logLines(const std::string& name) const {
        std::vector<rapidjson::Document> lines;
        std::istringstream text(readFile(path(name)));
        for (std::string line; std::getline(text, line);) {
            if (line.empty()) continue;
            lines.emplace_back();
            lines.back().Parse(line.c_str());
        }
        return lines;
    }
    std::vector<rapidjson::Document> bridgeLog() const { return logLines("bridge.log"); }
    std::vector<rapidjson::Document> audioLog() const { return logLines("audio.log"); }

private:
    TempDir _dir;
};

// The first node of the dump tree with that name (depth first), or null.
inline const rapidjson::Value* findDumpNode(const rapidjson::Value& node, const std::string& name) {
    if (!node.IsObject()) return nullptr;
    if (node.HasMember("name") && node["name"].IsString() && name == node["name"].GetString()) return &node;
    if (!node.HasMember("children") || !node["children"].IsArray()) return nullptr;
    for (const auto& child : node["children"].GetArray()) {
        if (const rapidjson::Value* found = findDumpNode(child, name)) return found;
    }
    return nullptr;
}

}  // namespace gxtest
