/*
 * Checks the file helpers that write a file whole or not at all, read one back, clear up after
 * interrupted writes and set damaged files aside. Each test works in a temporary folder of its own
 * and judges a call by what the folder holds afterwards as well as by its result. Temporary files
 * sit beside their target under a name that carries a process id, which is how leftovers of dead
 * processes are told from writes still going on. Where a call fails, errno is part of what is
 * checked.
 */
#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:

    // The names directly inside the folder, sorted because a directory iterator gives them in no
    // set order. A leftover temporary file shows up here as an extra name.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    // Must stay ahead of `dir`, which is initialised from it.
    gxtest::TempDir temp;
    std::string dir = temp.path();
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    const std::string target = path("data.bin");
    ASSERT_TRUE(gx::writeFileAtomically(target, "first version, longer than the second"));

    // Several megabytes with every byte value, so that the writes go in many pieces.
    std::string contents;
    // 7 shares no factor with 256, so the bytes run through all 256 values before they repeat.
    for (int i = 0; i < 3 * 1024 * 1024; ++i) contents += static_cast<char>(i * 7 % 256);
    ASSERT_TRUE(gx::writeFileAtomically(target, contents));

    std::string back;
    ASSERT_TRUE(gx::readWholeFile(target, back));
    // A plain comparison, so that a mismatch does not print megabytes of bytes.
    EXPECT_TRUE(back == contents);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gx::readWholeFile(target, bytes));
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == contents);
    EXPECT_EQ(entries(), std::vector<std::string>{"data.bin"});

    // Empty contents are a valid write: they replace the file rather than being refused or
    // ignored.
    ASSERT_TRUE(gx::writeFileAtomically(target, ""));
    ASSERT_TRUE(gx::readWholeFile(target, back));
    EXPECT_EQ(back, "");
}

TEST_F(AtomicFileTest, AFailedWriteChangesNothing) {
    // A target that is a non-empty folder: everything up to the rename works, the rename fails.
    fs::create_directory(path("folder"));
    // The file inside keeps the folder from being empty, so it cannot be replaced as an empty one
    // might be.
    std::ofstream(path("folder/inside")) << "kept";
    // Cleared first, so that a value other than zero must come from the failed call.
    errno = 0;
    EXPECT_FALSE(gx::writeFileAtomically(path("folder"), "new"));
    EXPECT_NE(errno, 0);
    EXPECT_TRUE(fs::is_directory(path("folder")));
    EXPECT_EQ(entries(), std::vector<std::string>{"folder"});

    // A folder that does not exist: the temporary file cannot even be made.
    EXPECT_FALSE(gx::writeFileAtomically(path("missing/file"), "new"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(entries(), std::vector<std::string>{"folder"});
}

TEST_F(AtomicFileTest, TheTemporaryFilesOfCutWritesAreRemovedAndNoOtherFile) {
    // No process has this id: it is above the kernel's largest.
    const std::string gone = "4194305", alive = "1", mine = std::to_string(::getpid());
    fs::create_directories(path("sub"));
    // `removed` is for a pass that enters subfolders, `removedAtTop` for one that stays in the
    // folder. A file goes only if its name ends in ".tmp-", the id of a process that is gone, "-"
    // and a number. A live id, a missing number or trailing text keeps it.
    struct Case {
        std::string name;
        bool removed, removedAtTop;
    } cases[] = {
        {"settings.txt.tmp-" + gone + "-0", true, true},
        {"sub/picture.png.tmp-" + gone + "-12", true, false},
        {"picture.png.tmp-" + alive + "-3", false, false},
        {"picture.png.tmp-" + mine + "-3", false, false},
        {"picture.png.tmp-" + gone, false, false},
        {"picture.png.tmp-" + gone + "-3x", false, false},
        {"picture.png", false, false},
    };
    for (bool recursive : {false, true}) {
        // The files are made again for each pass, because the pass before has removed some of
        // them.
        for (const Case& c : cases) gxtest::writeFile(path(c.name), "x");
        gx::removeCutWrites(dir, recursive);
        for (const Case& c : cases)
            EXPECT_EQ(fs::exists(path(c.name)), !(recursive ? c.removed : c.removedAtTop))
                << c.name << (recursive ? " (recursive)" : "");
    }
}

TEST_F(AtomicFileTest, TheLastThreeDamagedCopiesAreKeptAsideNewestFirst) {
    const std::string file = path("settings.txt");
    // Four damaged files for three places: each call moves the older copies on by one, so after
    // "fourth" the copies read fourth, third, second, and "first" has dropped out.
    for (const char* damage : {"first", "second", "third", "fourth"}) {
        gxtest::writeFile(file, damage);
        EXPECT_EQ(gx::keepAside(file), file + ".corrupt");
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(gxtest::readFile(file + ".corrupt"), "fourth");
    EXPECT_EQ(gxtest::readFile(file + ".corrupt.1"), "third");
    EXPECT_EQ(gxtest::readFile(file + ".corrupt.2"), "second");
    EXPECT_FALSE(fs::exists(file + ".corrupt.3"));
    // With nothing to move, the empty result tells the caller that no copy exists.
    EXPECT_EQ(gx::keepAside(path("absent.txt")), "");
}

TEST_F(AtomicFileTest, ReadsOnlyRegularFiles) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::ofstream(path("empty"));
    struct Case {
        std::string name;
        bool ok;
        int error;
    };
    const Case cases[] = {
        {"empty", true, 0},
        {"missing", false, ENOENT},
        {"", false, EISDIR},      // the folder itself
        {"fifo", false, EINVAL},  // would block forever if it were opened for a blocking read
    };
    for (const auto& c : cases) {
        // Old contents must not survive a failed read, or a caller could take them for the file's.
        std::string out = "stale";
        errno = 0;
        EXPECT_EQ(gx::readWholeFile(path(c.name), out), c.ok) << c.name;
        EXPECT_EQ(out, "") << c.name;
        // errno is checked only after a failure, since a successful call need not leave it at
        // zero.
        if (!c.ok) {
            EXPECT_EQ(errno, c.error) << c.name;
        }
    }
}

}  // namespace
