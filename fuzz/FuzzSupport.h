// Shared by the fuzz targets: the engine's services (made first by every target's
// LLVMFuzzerInitialize), a private folder for the files an input is written into (the writable
// folder and, where a target needs it, the resource root), and the per-input scope that keeps the
// engine quiet and leaves nothing behind for the next input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileLookup.h"
#include "engine/services/EngineServices.h"
#include "support/SceneStart.h"

namespace gxfuzz {

// Makes the process's engine services on the first call. They are kept to the end of the
// process: libFuzzer ends it with exit(), and the game's objects the inputs made, which are never
// destroyed, still reach them.
inline void startEngine() {
    static const gx::EngineServices* const services = new gx::EngineServices();
    (void)services;
}

// A fresh folder in memory (/dev/shm) where the machine has it, else under the temporary folder;
// removed with everything in it at exit. The stores sync every write to disk, which on a real
// disk would cost each input milliseconds; in memory a sync returns at once.
class WorkDir {
public:
    WorkDir() {
        std::string pattern = (baseFolder() / "gyrolume-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
    }
    ~WorkDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    std::string path;  // ends in "/"

private:
    static std::filesystem::path baseFolder() {
        const std::filesystem::path memory = "/dev/shm";
        std::error_code ignored;
        return std::filesystem::is_directory(memory, ignored) && access(memory.c_str(), W_OK) == 0
                   ? memory
                   : std::filesystem::temp_directory_path();
    }
};

// The process's work folder, ending in "/".
inline const std::string& workDir() {
    static const WorkDir dir;
    return dir.path;
}

// Makes the work folder the writable folder and the resource root, with no search paths.
inline void useWorkDirForFiles() {
    gx::FileLookup& files = gx::FileLookup::getInstance();
    files.reset();
    files.setResourceRoot(workDir());
    files.setWritablePath(workDir());
}

// Game resources (layouts, sheets) from the source tree; the work folder for writing.
inline void useGameResources() {
    gx::FileLookup& files = gx::FileLookup::getInstance();
    files.reset();
    files.setResourceRoot(GYROLUME_RESOURCES_DIR);
    files.setWritablePath(workDir());
}

// Sends every HTTP transfer of this process to a local port that refuses it, whatever address
// an input names: the targets whose documents start downloads must not reach the network.
inline void keepDownloadsLocal() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        setenv(name, "http://127.0.0.1:9", 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
}

inline std::string textOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Replaces the file (a name inside the work folder) with the bytes.
inline void writeWorkFile(const std::string& name, const std::string& bytes) {
    std::ofstream(workDir() + name, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes of the file (a name inside the work folder); empty when it is missing.
inline std::string readWorkFile(const std::string& name) {
    std::ifstream in(workDir() + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One input's run: log lines are collected and dropped instead of printed, and the objects the
// input autoreleased are released at the end, as after a frame.
class InputScope {
public:
    InputScope() = default;
    ~InputScope() { gx::AutoreleasePool::getInstance().drain(); }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    gx::LogCapture quiet;
};

}  // namespace gxfuzz
