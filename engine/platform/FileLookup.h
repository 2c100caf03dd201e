// File lookup: where the game's files are. Resource names are looked up in the search paths in
// order, then under the resource root; whole files are read through here; the writable folder
// (stored settings, downloads, the leaderboard) is created on first use. Depends on base (log)
// and AtomicFile; never writes resources. Engine thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace gx {

class FileLookup {
public:
    // The lookup of the program's EngineServices (see engine/base/Installed.h).
    static FileLookup& getInstance();

    // The folder that relative search paths and plain names are under; "" is the current
    // folder. A trailing "/" is added when missing.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _resourceRoot; }
    // Folders tried in order before the root, as given plus a trailing "/" ("" stays "" and
    // means the root itself). Relative ones are taken under the root at lookup time, so the
    // root may be set before or after them.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    // Appends one folder to the search paths.
    void addSearchPath(const std::string& path);

    // The path of the first existing file or folder: an absolute name as it is; otherwise each
    // search path + name in order, then root + name. "" when nothing exists (and for "").
    std::string fullPathForFilename(const std::string& name) const;
    // True when the name is found and is a regular file.
    bool isFileExist(const std::string& name) const;
    // The whole file; empty when it is missing or unreadable (nothing is logged: callers say
    // what the file was for).
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // The writable folder, ending in "/": the one set with setWritablePath (the game's
    // --data-dir), else $XDG_DATA_HOME/gyrolume/ (when absolute, as the XDG rules ask), else
    // $HOME/.local/share/gyrolume/. Created with its parents (mode 0700) on first use; a
    // failure to create it is logged once per folder ("files: ...") and the path is still
    // returned, so that the writes into it fail and report.
    std::string getWritablePath() const;
    // "" goes back to the default folder. A trailing "/" is added when missing.
    void setWritablePath(const std::string& dir);

    // No root, no search paths, the default writable folder (tests).
    void reset();

private:
    friend class EngineServices;
    FileLookup() = default;

    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    // Resource names already found, so that drawing a picture does not ask the disk each time;
    // forgotten whenever the root or the search paths change. Names not found are not kept.
    mutable std::unordered_map<std::string, std::string> _foundPaths;
    std::string _writablePathOverride;
    // The writable folder last made sure of, and the last one that could not be created (so
    // that its failure is logged once).
    mutable std::string _createdWritablePath;
    mutable std::string _failedWritablePath;
};

}  // namespace gx
