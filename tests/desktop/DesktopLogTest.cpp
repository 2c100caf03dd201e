/*
 * Checks which lines DesktopLog rates as warnings or errors, how it bounds its files, and what it
 * does when something other than a plain file is in their place. A DesktopLog takes the lines sent
 * through gx::logText while it lives, so the tests build one in an inner scope, log, and read the
 * results after it is destroyed.
 */
#include "desktop/DesktopLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DesktopLogTest, WarningsAndErrorsAreToldByTheirContent) {
    struct Case {
        const char* line;
        bool shown;
    };
    // A level in the host's brackets outweighs the words after it: "[i]" with a code of -1 stays
    // hidden. Lines without a level go by their wording.
    const Case cases[] = {
        {"host: [e] response failed error buffer: timeout", true},
        {"host: [w] low memory", true},
        {"host: [i] response code: -1", false},
        {"host: [d] the request failed once", false},  // the game's own level decides
        {"host: [setUp] logging on", false},
        {"gyrolume: the window could not be opened", true},
        {"input: line 3 (frame 9): no visible node named \"x\"", true},
        {"settings: cannot write /x/settings.txt (No space left)", true},
        {"http: request \"a\" failed: refused", true},
        {"layout: no layout file \"cos/x.csb\" FOUND: Not Found", true},
        {"JSON parse error: x at 3", true},
        {"host: score 12 submitted to best", false},
        {"store: selected spinner \"spinner_01\"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopLog::isWarningOrError(c.line), c.shown) << c.line;
}

TEST(DesktopLogTest, TheFileKeepsEveryLineInOrderWithinTwoBoundsAndACaptureStillComesFirst) {
    gxtest::TempDir dir;
    const std::string folder = dir.path() + "/";
    // Sixty lines of 33 or 34 characters plus a newline come to 2090 bytes, more than two files of
    // 1000 can hold, so the oldest must be dropped.
    constexpr size_t kBound = 1000;
    std::vector<std::string> sent;
    {
        DesktopLog log(folder, false, kBound);
        for (int i = 0; i < 60; ++i) {
            sent.push_back("audio: line " + std::to_string(i) + std::string(20, '.'));
            gx::logText(sent.back());
        }
        // The capture is made while the log is alive and must keep "caught" from it. In the file
        // it would be the last line and break the comparison with the sent lines below.
        gx::LogCapture capture;
        gx::logText("caught");
        EXPECT_TRUE(capture.contains("caught"));
    }
    const std::vector<std::string> older = linesOf(gxtest::readFile(folder + "log.1.txt"));
    const std::vector<std::string> newer = linesOf(gxtest::readFile(folder + "log.txt"));
    EXPECT_LE(std::filesystem::file_size(folder + "log.txt"), kBound);
    EXPECT_LE(std::filesystem::file_size(folder + "log.1.txt"), kBound);
    ASSERT_FALSE(newer.empty());
    // The newest lines, without a gap between the two files.
    std::vector<std::string> kept = older;
    kept.insert(kept.end(), newer.begin(), newer.end());
    // Guards the iterator arithmetic below, which would otherwise start before the first sent
    // line.
    ASSERT_LE(kept.size(), sent.size());
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), sent.end() - static_cast<long>(kept.size())));
    // 1000 / 34 is 29, so at least 30 lines must survive. One file holds fewer than that, so both
    // have to contribute.
    EXPECT_GT(kept.size(), kBound / sent.back().size());
}

TEST(DesktopLogTest, ALinkPipeOrFolderInTheFilesPlaceIsLeftAsItIsAndTheLogGoesOn) {
    gxtest::TempDir dir;
    const std::string folder = dir.path() + "/", file = folder + "log.txt", victim = dir.path() + "/victim.txt";
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a link out of the folder", [&] { std::filesystem::create_symlink(victim, file); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gxtest::writeFile(victim, "");
        c.make();
        // symlink_status looks at the link itself, where status would report on its target.
        const auto type = std::filesystem::symlink_status(file).type();
        {
            // A pipe that were opened for writing would hold the game here until a reader came.
            DesktopLog log(folder, false);
            gx::logText("audio: a line");
        }
        EXPECT_EQ(gxtest::readFile(victim), "");
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type);
        // Clears the place for the next row. For the link, this removes the link and not the
        // victim.
        std::filesystem::remove_all(file);
    }
}

}  // namespace
