// The host's local leaderboard file: best scores kept across instances, a folder that cannot be
// written reported once per outage rather than at every submission, and a file that cannot be
// read kept aside rather than saved over.
#include "host/HostLeaderboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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
    // A folder in the file's place reads as no file at all to a careless reader.
    std::filesystem::create_directory(file);
    gxtest::writeFile(file + "/scores", "kept");
    gx::LogCapture capture;
    host::HostLeaderboard board(file);
    board.submit("leaderboard_high_score", 20);
    EXPECT_EQ(gxtest::readFile(file + ".corrupt/scores"), "kept");
    EXPECT_EQ(host::HostLeaderboard(file).scores().at("leaderboard_high_score"), 20);
    const auto& lines = capture.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("cannot be read") != std::string::npos; }),
              1);
}

}  // namespace
