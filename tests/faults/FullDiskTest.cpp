// A data folder that takes no writes: a tmpfs of one page, filled up, or mounted read-only, in
// a mount namespace of the game's own (unshare as an unprivileged user). The game starts and
// plays, says once that its settings cannot be written, and keeps the values in memory.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GameProcess.h"

namespace {

const char* const kCoinKey = "jdmihhsjedncjjodeainjdnu";

bool canMountPrivately() { return std::system("unshare -rm true >/dev/null 2>&1") == 0; }

TEST(FullDiskTest, TheGamePlaysOnAFullOrReadOnlyFolderWithItsValuesInMemory) {
    if (!canMountPrivately()) GTEST_SKIP() << "unshare cannot make a mount namespace here";
    gxtest::TempDir dir;
    const std::string data = dir.path() + "/data", script = dir.path() + "/script.txt";
    // Seed 1: two special balls caught by frame 150 (3 coins each).
    gxtest::writeFile(script, "60 dump " + dir.path() + "/early.json\n160 dump " + dir.path() + "/late.json\n");

    struct Case {
        const char* name;
        const char* mount;
    };
    const Case cases[] = {
        {"full",
         "mount -t tmpfs -o size=4k tmpfs \"$DATA\" && { head -c 1048576 /dev/zero >\"$DATA/filler\" || true; }"},
        {"read-only", "mount -t tmpfs -o ro tmpfs \"$DATA\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faults::fs::remove_all(data);
        faults::fs::create_directories(data);
        const std::string output = dir.path() + "/out.txt";
        const int status = faults::runGame(
            {"--headless", "--scene", "colormatch", "--seed", "1", "--data-dir", data, "--input", script}, output,
            {"DATA=" + data}, {"unshare", "-rm", "sh", "-c", std::string(c.mount) + " && exec \"$0\" \"$@\""});
        const std::string out = gxtest::readFile(output);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(faults::countOccurrences(out, "settings: cannot write"), 1u) << out;

        faults::Settings early, late;
        ASSERT_TRUE(faults::readDumpSettings(dir.path() + "/early.json", early));
        ASSERT_TRUE(faults::readDumpSettings(dir.path() + "/late.json", late));
        EXPECT_EQ(late["spinner_01"], "b:true");
        EXPECT_EQ(late["fdskjljb56vcnl4mfeskjh"], "s:spinner_01");
        EXPECT_EQ(early[kCoinKey], "");
        EXPECT_EQ(late[kCoinKey], "i:6");
        // The folder outside the namespace never saw a file.
        EXPECT_TRUE(faults::fs::is_empty(data));
    }
}

}  // namespace
