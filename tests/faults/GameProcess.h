// The game binary as a child process that a test can kill, and the stored settings it leaves,
// read by the engine's own store so that "readable" means what it means to the game.
#pragma once

#include <fcntl.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "support/TempDir.h"

extern char** environ;

namespace faults {

namespace fs = std::filesystem;

class GameProcess {
public:
    // Starts the game with the arguments, standard output and error into `outputFile`, and the
    // `environment` entries ("NAME=value") added to this process's environment. A `launcher`
    // (a program on PATH and its arguments) runs the game's command line instead. The game
    // runs with --verbose: the checks read its whole log.
    GameProcess(const std::vector<std::string>& arguments, const std::string& outputFile,
                const std::vector<std::string>& environment = {}, const std::vector<std::string>& launcher = {}) {
        std::vector<std::string> argv(launcher);
        argv.push_back(GYROLUME_GAME_BINARY);
        argv.push_back("--verbose");
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<std::string> env(environment);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (_pid > 0 && !_reaped) {
            ::kill(_pid, SIGKILL);
            wait();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return _pid > 0; }
    pid_t pid() const { return _pid; }
    void kill() const {
        if (_pid > 0 && !_reaped) ::kill(_pid, SIGKILL);
    }
    // True once the process has ended (reaped without blocking).
    bool finished() {
        if (_pid <= 0 || _reaped) return true;
        if (::waitpid(_pid, &_status, WNOHANG) == _pid) _reaped = true;
        return _reaped;
    }
    // Waits for the end; the exit status, or -1 when a signal ended it.
    int wait() {
        if (_pid > 0 && !_reaped) {
            while (::waitpid(_pid, &_status, 0) < 0 && errno == EINTR) {
            }
            _reaped = true;
        }
        return exitStatus();
    }
    int exitStatus() const { return WIFEXITED(_status) ? WEXITSTATUS(_status) : -1; }
    bool killed() const { return _reaped && WIFSIGNALED(_status) && WTERMSIG(_status) == SIGKILL; }

private:
    pid_t _pid = -1;
    bool _reaped = false;
    int _status = 0;
};

// Runs the game to its end; the exit status (-1 for a signal).
inline int runGame(const std::vector<std::string>& arguments, const std::string& outputFile,
                   const std::vector<std::string>& environment = {}, const std::vector<std::string>& launcher = {}) {
    GameProcess game(arguments, outputFile, environment, launcher);
    return game.started() ? game.wait() : -1;
}

// Stored settings as comparable texts: "b:true", "i:12", "s:spinner_01" by key.
using Settings = std::map<std::string, std::string>;

struct SettingsFile {
    bool readable = true;
    Settings values;
};

// The settings in that file as the game's store reads them at a start (from a copy, so that a
// file it finds unreadable is set aside there, not beside the original). A missing file reads
// as no values.
inline SettingsFile readSettingsFile(const std::string& path) {
    gxtest::TempDir scratch;
    std::error_code ignored;
    fs::copy_file(path, scratch.path() + "/settings.txt", ignored);
    gx::FileLookup::getInstance().setWritablePath(scratch.path() + "/");
    gx::StoredSettings::destroyInstance();
    SettingsFile result;
    for (const auto& [key, value] : gx::StoredSettings::getInstance().all()) {
        switch (value.getType()) {
            case gx::Value::Type::Bool: result.values[key] = value.asBool() ? "b:true" : "b:false"; break;
            case gx::Value::Type::Int: result.values[key] = "i:" + std::to_string(value.asInt()); break;
            case gx::Value::Type::String: result.values[key] = "s:" + value.asString(); break;
            default: result.values[key] = "?:" + value.asString(); break;
        }
    }
    result.readable = !fs::exists(scratch.path() + "/settings.txt.corrupt");
    gx::StoredSettings::destroyInstance();
    gx::FileLookup::getInstance().reset();
    return result;
}

// The "settings" member of a dump, in the same texts; false when the dump is not one.
inline bool readDumpSettings(const std::string& dumpFile, Settings& out) {
    rapidjson::Document dump;
    dump.Parse(gxtest::readFile(dumpFile).c_str());
    if (!dump.IsObject() || !dump.HasMember("settings") || !dump["settings"].IsObject()) return false;
    out.clear();
    // Const: comparing rapidjson's mutable member iterators is ambiguous in C++20.
    for (const auto& member : std::as_const(dump)["settings"].GetObject()) {
        const rapidjson::Value& v = member.value;
        std::string text;
        if (v.IsBool()) text = v.GetBool() ? "b:true" : "b:false";
        else if (v.IsInt()) text = "i:" + std::to_string(v.GetInt());
        else if (v.IsString()) text = "s:" + std::string(v.GetString(), v.GetStringLength());
        else text = "?:";
        out[member.name.GetString()] = text;
    }
    return true;
}

// How many times `needle` occurs in `text`.
inline size_t countOccurrences(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

}  // namespace faults
