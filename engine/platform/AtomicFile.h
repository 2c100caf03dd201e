// Whole-file reads and atomic whole-file writes, the two file operations that the file lookup,
// the stored settings and the game's save files share. POSIX calls only; logs nothing (callers
// know what the file is and log with their own tag).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gx {

// Replaces the file at `path` with `contents`: written to a temporary file in the same folder,
// synced, then renamed over `path`, so that a reader (or a crash at any moment) sees either the
// old file or the new one, never a mix. The rename is the commit point; the folder is synced
// after it when the file system supports that. Returns false (errno describing the failure,
// the temporary file removed, nothing changed at `path`) when any step before the rename fails.
bool writeFileAtomically(const std::string& path, const std::string& contents);

// Called after each write of writeFileAtomically that succeeded, with its path: where files must
// also be saved beyond the file system (the browser page's IndexedDB), the platform saves them
// from here. None by default. Set it before the first write; it may run on any thread that writes.
using CommitHook = std::function<void(const std::string& path)>;
void setCommitHook(CommitHook hook);

// Moves the damaged file at `path` aside, as "PATH.corrupt", where no later damage overwrites
// it: the copies kept aside before move on to "PATH.corrupt.1" and "PATH.corrupt.2", and the
// oldest of three goes. Returns the path it was moved to; "" (errno set) when it could not be.
std::string keepAside(const std::string& path);
// The same for a damaged file whose good part stays in use: a copy of `contents` goes aside and
// `path` is left in place, for the caller to replace.
std::string keepCopyAside(const std::string& path, const std::string& contents);

// Removes the temporary files of writes cut off by a crash or a kill (writeFileAtomically's:
// "NAME.tmp-PID-N"), so that they do not pile up in the folder: in `folder`, and with `recursive`
// in its subfolders too (links are not followed). A file whose writer still runs is left alone.
void removeCutWrites(const std::string& folder, bool recursive);

// Reads the regular file at `path` into `out` (replacing its contents). Returns false, with
// errno set (EISDIR or EINVAL for something that is not a regular file, EFBIG for one over
// `maxBytes`, which is refused before anything is allocated for it), when it cannot.
bool readWholeFile(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX);
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = SIZE_MAX);
// The same for a file the program keeps itself in its writable folder, where a symbolic link in
// its place (ELOOP) is refused as well: nothing there may lead the program's reads and writes
// outside the folder.
bool readRegularFile(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX);

}  // namespace gx
