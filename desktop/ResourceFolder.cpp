/*
 * Derives the folder from the running binary's own path, falling back to the compiled-in
 * GYROLUME_RESOURCES when that path cannot be read or has no such folder.
 */
#include "desktop/ResourceFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string resourcesFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For example, /opt/bin/game gives /opt/share/gyrolume/resources.
        const fs::path installed =
            (executable.parent_path() / ".." / "share" / "gyrolume" / "resources").lexically_normal();
        if (fs::is_directory(installed, error)) return installed.string() + "/";
    }
    return GYROLUME_RESOURCES;
}
