// The file cache on a real folder: what it keeps, when it notices a change, and its limits.
#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "FileCache.h"
#include "ServerProcess.h"
#include "support/TempDir.h"

namespace {

using gyrolume_server::FileCache;
using gyrolume_server::FileCacheLimits;
using servertest::writeFile;
namespace fs = std::filesystem;

// Each test starts with two files under the served root, "first" (5 bytes) and "bee" (3 bytes),
// and one file beside the root that must never be found through the cache.
class FileCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(root() / "a.png", "first");
        writeFile(root() / "sub" / "b.png", "bee");
        writeFile(fs::path(dir.path()) / "outside.txt", "secret");
    }

    fs::path root() const { return fs::path(dir.path()) / "upload"; }

    static std::string bytesOf(const FileCache::Found& found) { return found.bytes ? *found.bytes : "<none>"; }

    gxtest::TempDir dir;
};

TEST_F(FileCacheTest, AChangedFileIsServedFromTheNextRequest) {
    FileCache cache(root());
    EXPECT_EQ(bytesOf(cache.find("a.png")), "first");
    writeFile(root() / "a.png", "second");
    EXPECT_EQ(bytesOf(cache.find("a.png")), "second");
    // Same size, and likely the same tick of the file system's clock: still noticed.
    writeFile(root() / "a.png", "third!");
    EXPECT_EQ(bytesOf(cache.find("a.png")), "third!");
    // The new bytes replace the old in the count: 6 for "third!", not 5 + 6 + 6.
    EXPECT_EQ(cache.keptBytes(), 6u);
}

// Bytes changed behind the cache's back, with the size and the time put back as they were: a
// file that has settled is served from memory, not read again.
TEST_F(FileCacheTest, ASettledFileIsServedFromMemory) {
    // An hour old, so the file counts as settled; one written just now could change again within
    // the same clock tick.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(root() / "a.png", longAgo);
    FileCache cache(root());
    EXPECT_EQ(bytesOf(cache.find("a.png")), "first");
    {
        // Opening for both reading and writing does not truncate, so the five bytes are
        // overwritten in place and the size stays the same.
        std::fstream file(root() / "a.png", std::ios::in | std::ios::out | std::ios::binary);
        file << "FIRST";
    }
    // The write moved the file's time, so it is put back. The old text in the next answer can then
    // only come from memory.
    fs::last_write_time(root() / "a.png", longAgo);
    EXPECT_EQ(bytesOf(cache.find("a.png")), "first");
}

TEST_F(FileCacheTest, AFileGoneOrTurnedIntoALinkOutsideIsForgotten) {
    FileCache cache(root());
    ASSERT_TRUE(cache.find("a.png"));
    ASSERT_TRUE(cache.find("sub/b.png"));
    fs::remove(root() / "a.png");
    fs::remove(root() / "sub" / "b.png");
    // The name is still inside the root but now leads to the file beside it, so following the link
    // would give away the wrong file.
    fs::create_symlink(fs::path(dir.path()) / "outside.txt", root() / "sub" / "b.png");
    EXPECT_FALSE(cache.find("a.png"));
    EXPECT_FALSE(cache.find("sub/b.png"));
    // Both entries must give back their bytes, 5 + 3, when their files are refused.
    EXPECT_EQ(cache.keptBytes(), 0u);
}

TEST_F(FileCacheTest, SpellingsOfOneNameShareAnEntryAndRefusedNamesFindNothing) {
    FileCache cache(root());
    for (const char* name : {"sub/b.png", "sub//b.png", "./sub/b.png", "sub/./b.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytesOf(cache.find(name)), "bee");
    }
    // Four spellings, one entry: 3 bytes are kept, not 12.
    EXPECT_EQ(cache.keptBytes(), 3u);
    // A name with ".." is refused even when it would land inside the root, as "sub/../a.png" does.
    // A folder is not a file to serve either.
    for (const char* name : {"", "../outside.txt", "sub/../a.png", "/etc/passwd", "sub", "missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(cache.find(name));
    }
}

TEST_F(FileCacheTest, LimitsLeaveLargeFilesToTheCallerAndStopKeepingWhenFull) {
    writeFile(root() / "large.png", std::string(100, 'L'));
    // One file may have up to 10 bytes and all kept files together 7. "first" fits with 5; "bee"
    // would make 8, so it is read and returned but not kept.
    FileCache cache(root(), FileCacheLimits{10, 7, 4096});
    FileCache::Found large = cache.find("large.png");
    ASSERT_TRUE(large);
    // Still a find, but without bytes: the caller gets the size and the resolved path to read the
    // file itself.
    EXPECT_FALSE(large.bytes) << "over the size of one file";
    EXPECT_EQ(large.size, 100u);
    EXPECT_EQ(large.path, fs::canonical(root() / "large.png"));
    EXPECT_EQ(bytesOf(cache.find("a.png")), "first");
    EXPECT_EQ(bytesOf(cache.find("sub/b.png")), "bee") << "read though it does not fit";
    EXPECT_EQ(cache.keptBytes(), 5u);
}

}  // namespace
