// The host's local leaderboard file: best scores kept across instances, a folder that cannot be
// written reported once per outage rather than at every submission, and a file that cannot be
// read (a folder, link or FIFO in its place) kept aside rather than saved over.
#include "host/HostLeaderboard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/base/Log.h"
#include "support/TempDir.h"

namespace {

int cannotWriteLines(const gx::LogCapture& capture) {
    int lines = 0;
    for (const std::string& line : capture.lines()) lines += line.find("cannot write the leaderboard") != std::string::npos;
    return lines;
}

TEST(HostLeaderboard, KeepsTheBestScoreAndReportsAnUnwritableFolderOncePerOutage) {
    gxtest::TempDir dir;
    const std::string folder = dir.path() + "/boards";
    const std::string file = folder + "/leaderboard.json";
    // A regular file where the folder should be: no save can succeed, whoever runs the test.
    gxtest::writeFile(folder, "not a folder");
    gx::LogCapture capture;
    host::HostLeaderboard board(file);
    for (int score : {20, 30, 40}) board.submit("leaderboard_high_score", score);
    EXPECT_EQ(cannotWriteLines(capture), 1);

    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    board.submit("leaderboard_high_score", 45);
    EXPECT_EQ(host::HostLeaderboard(file).scores().at("leaderboard_high_score"), 45);
    EXPECT_EQ(cannotWriteLines(capture), 1);

    gxtest::writeFile(folder + ".tmp", "");
    std::filesystem::remove_all(folder);
    std::filesystem::rename(folder + ".tmp", folder);
    board.submit("leaderboard_high_score", 50);
    EXPECT_EQ(cannotWriteLines(capture), 2) << "a new outage is reported again";
}

TEST(HostLeaderboard, AFileOverTheBoundIsKeptAsideUnread) {
    gxtest::TempDir dir;
    const std::string file = dir.path() + "/leaderboard.json";
    gxtest::writeFile(file, "");
    std::filesystem::resize_file(file, host::HostLeaderboard::kMaxFileBytes + 1);
    gx::LogCapture capture;
    EXPECT_TRUE(host::HostLeaderboard(file).scores().empty());
    EXPECT_EQ(std::filesystem::file_size(file + ".corrupt"), host::HostLeaderboard::kMaxFileBytes + 1);
    EXPECT_TRUE(capture.contains("cannot be read"));
}

TEST(HostLeaderboard, AFileThatCannotBeReadIsKeptAsideNotSavedOver) {
    gxtest::TempDir dir;
    const std::string file = dir.path() + "/leaderboard.json";
    const std::string victim = dir.path() + "/elsewhere.json";
    const std::string victimText = R"({"scores":{"leaderboard_high_score":99},"achievements":[]})";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> check;
    };
    const Case cases[] = {
        // A folder in the file's place reads as no file at all to a careless reader.
        {"a folder",
         [&] {
             std::filesystem::create_directory(file);
             gxtest::writeFile(file + "/scores", "kept");
         },
         [&] { EXPECT_EQ(gxtest::readFile(file + ".corrupt/scores"), "kept"); }},
        // A link would lead the saves outside the data folder.
        {"a symbolic link", [&] { std::filesystem::create_symlink(victim, file); },
         [&] { EXPECT_TRUE(std::filesystem::is_symlink(file + ".corrupt")); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         [&] { EXPECT_TRUE(std::filesystem::is_fifo(file + ".corrupt")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"", ".corrupt", ".corrupt.1", ".corrupt.2"}) std::filesystem::remove_all(file + name);
        gxtest::writeFile(victim, victimText);
        c.make();
        gx::LogCapture capture;
        host::HostLeaderboard board(file);
        board.submit("leaderboard_high_score", 20);
        c.check();
        EXPECT_EQ(host::HostLeaderboard(file).scores().at("leaderboard_high_score"), 20);
        EXPECT_EQ(gxtest::readFile(victim), victimText);
        const auto& lines = capture.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("cannot be read") != std::string::npos; }),
                  1);
    }
}

}  // namespace
