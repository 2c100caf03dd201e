/*
 * Turns resource names into paths, reads whole files through those paths and settles on the
 * writable folder. The existence check and both readers go through fullPathForFilename, which
 * remembers hits in _foundPaths; changing the root or the search paths empties that cache. The
 * writable folder is worked out on every call, but its creation is skipped while it equals the
 * last one made sure of. Even the const methods change these caches and take no lock, so calls
 * must stay on one thread.
 */
#include "engine/platform/FileLookup.h"
#include "engine/base/Installed.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"

namespace gx {

namespace {

// An empty folder stays empty: adding "/" would turn "the current folder" into the root of the
// file system.
std::string withTrailingSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A variable set to "" counts as unset, so the caller moves on to its next choice.
const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string defaultWritablePath() {
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return withTrailingSlash(xdg) + "gyrolume/";
    const char* home = nonEmptyEnv("HOME");
    if (!home) {
        const passwd* entry = ::getpwuid(::getuid());
        if (entry && entry->pw_dir && *entry->pw_dir) home = entry->pw_dir;
    }
    if (!home) return "./gyrolume/";
    return withTrailingSlash(home) + ".local/share/gyrolume/";
}

// mkdir -p. Returns 0 or the errno of the step that failed.
int createFolders(const std::string& dir) {
    // Each pass makes the prefix before the next "/": "/a/b/" gives "/a", then "/a/b". The last
    // folder is therefore made only when `dir` ends in "/". Starting at 1 skips a leading "/",
    // whose prefix would be empty.
    for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        std::string part = dir.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    // mkdir reports EEXIST for a plain file too, so this last look makes sure that the path really
    // is a folder.
    struct stat info;
    if (::stat(dir.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

FileLookup& FileLookup::getInstance() {
    return Installed<FileLookup>::require("the file lookup", [] { return new FileLookup(); });
}

void FileLookup::setResourceRoot(const std::string& dir) {
    _resourceRoot = withTrailingSlash(dir);
    _foundPaths.clear();
}

void FileLookup::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const auto& path : paths) addSearchPath(path);
}

void FileLookup::addSearchPath(const std::string& path) {
    _searchPaths.push_back(withTrailingSlash(path));
    _foundPaths.clear();
}

std::string FileLookup::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (isAbsolute(name)) return exists(name) ? name : std::string();
    // A remembered path is returned without asking the disk again; only hits are stored, so a
    // missing name is searched for afresh each time.
    if (auto it = _foundPaths.find(name); it != _foundPaths.end()) return it->second;
    auto found = [&](std::string path) { return _foundPaths[name] = std::move(path); };
    for (const auto& dir : _searchPaths) {
        // With root "res/" and search path "hd/", "a.png" is tried as "res/hd/a.png" and then as
        // "res/a.png"; an absolute search path leaves the root out.
        std::string candidate = isAbsolute(dir) ? dir : _resourceRoot + dir;
        candidate += name;
        if (exists(candidate)) return found(std::move(candidate));
    }
    std::string candidate = _resourceRoot + name;
    return exists(candidate) ? found(std::move(candidate)) : std::string();
}

bool FileLookup::isFileExist(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    return !path.empty() && isRegularFile(path);
}

std::vector<uint8_t> FileLookup::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(name);
    if (!path.empty()) readWholeFile(path, data);
    return data;
}

std::string FileLookup::getStringFromFile(const std::string& name) const {
    std::string text;
    std::string path = fullPathForFilename(name);
    if (!path.empty()) readWholeFile(path, text);
    return text;
}

std::string FileLookup::getWritablePath() const {
    std::string path = _writablePathOverride.empty() ? defaultWritablePath() : _writablePathOverride;
    if (path == _createdWritablePath) return path;
    if (int error = createFolders(path); error != 0) {
        // Only success is remembered as created, so a failed folder is tried again on the next
        // call, without a second log line.
        if (path != _failedWritablePath) {
            log("files: cannot create the writable folder %s (%s)", path.c_str(), std::strerror(error));
            _failedWritablePath = path;
        }
        return path;
    }
    _createdWritablePath = path;
    // Forgetting the failure lets a later failure of that same folder be logged again.
    _failedWritablePath.clear();
    return path;
}

void FileLookup::setWritablePath(const std::string& dir) { _writablePathOverride = withTrailingSlash(dir); }

void FileLookup::reset() {
    _resourceRoot.clear();
    _searchPaths.clear();
    _foundPaths.clear();
    _writablePathOverride.clear();
    _createdWritablePath.clear();
    _failedWritablePath.clear();
}

}  // namespace gx
