// A session played in a real window (clicks and keys through the X server) and recorded with
// --record, then replayed headless from the record with the options its header names: the
// replay must end in the same scene tree and the same stored settings, dumped at the same frame.
// Skipped where Xvfb or xdotool is missing.
#include <filesystem>
#include <fstream>

#include "desktop/WindowRun.h"

namespace {

using namespace desktoptest;

// The window run dumps its state this often to follow the game; the last frame is dumped too.
constexpr unsigned kDumpEvery = 15;
constexpr unsigned kLastFrame = 1500;
// The windowed run steps in real time while the picture keeps up: under the sanitizers a drawn
// picture is slow enough that the game steps more slowly too, so its end takes longer to come.
#ifdef __SANITIZE_ADDRESS__
constexpr auto kRunTime = std::chrono::seconds(240);
#else
constexpr auto kRunTime = std::chrono::seconds(60);
#endif

class WindowReplayTest : public WindowRun {
protected:
    std::string dumpPath(unsigned frame) const { return path("w" + std::to_string(frame) + ".json"); }

    // The newest whole dump (a later one exists), waited for until `found` holds in its scene;
    // not an object when that never happened.
    template <class Found>
    rapidjson::Document waitForScene(Found found) {
        rapidjson::Document whole;
        const bool seen = waitFor(
            [&] {
                for (unsigned f = kLastFrame - kDumpEvery; f >= kDumpEvery; f -= kDumpEvery) {
                    if (!std::filesystem::exists(dumpPath(f + kDumpEvery))) continue;
                    rapidjson::Document dump = gxtest::readDump(dumpPath(f));
                    if (!gxtest::dumpScene(dump).IsObject() || !found(gxtest::dumpScene(dump))) return false;
                    whole = std::move(dump);
                    return true;
                }
                return false;
            },
            30s);
        return seen ? std::move(whole) : rapidjson::Document();
    }

    // Clicks the centre of the first node of that name in the newest dump that has one.
    void clickNode(unsigned long window, const std::string& name) {
        const rapidjson::Document dump =
            waitForScene([&](const rapidjson::Value& s) { return gxtest::findDumpNode(s, name) != nullptr; });
        const rapidjson::Value* node = gxtest::findDumpNode(gxtest::dumpScene(dump), name);
        ASSERT_NE(node, nullptr) << name << " never showed";
        const gx::Point at =
            windowPointOf(display.geometry(window).size, {(*node)["wx"].GetFloat(), (*node)["wy"].GetFloat()});
        ASSERT_TRUE(display.click(window, at));
    }
};

// The record's replay command line without the program and the --input at its end.
std::string replayArguments(const std::string& record) {
    const std::string marker = "build/gyrolume ";
    const size_t start = record.find(marker);
    const size_t end = record.find(" --input ", start);
    if (start == std::string::npos || end == std::string::npos) return "";
    return record.substr(start + marker.size(), end - start - marker.size());
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

TEST_F(WindowReplayTest, AWindowedSessionRecordedWithClicksAndKeysReplaysHeadlessToTheSameState) {
    std::string text;
    for (unsigned f = kDumpEvery; f < kLastFrame; f += kDumpEvery)
        text += std::to_string(f) + " dump " + dumpPath(f) + "\n";
    text += std::to_string(kLastFrame) + " dump " + path("window.json") + "\n";
    // No --seed: the window seeds at random, and the record must say with what.
    launch({GYROLUME_BINARY, "--scene", "menu", "--frame", "720x960", "--window", "540x720", "--frames",
            std::to_string(kLastFrame), "--data-dir", path("played"), "--config-server", "http://127.0.0.1:1/",
            "--record", path("record.txt"), "--input", script(text)});
    const std::optional<unsigned long> window = display.waitForWindow("Gyrolume", 20s);
    ASSERT_TRUE(window) << "no window appeared";

    clickNode(*window, "play1_btn");
    ASSERT_TRUE(waitForScene([](const rapidjson::Value& s) {
                    return gxtest::findDumpNode(s, "pause_btn") != nullptr;
                }).IsObject())
        << "the click on COLOR MATCH did not start a game; recorded:\n"
        << gxtest::readFile(path("record.txt"));
    for (const char* key : {"space", "Return", "space"}) {
        ASSERT_TRUE(display.key(*window, key));
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(display.click(*window, windowPointOf(display.geometry(*window).size, {360, 700})));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(display.key(*window, "Escape"));  // the pause dialog
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(display.key(*window, "Escape"));  // resumed
    ASSERT_EQ(waitForExit(kRunTime), 0) << gxtest::readFile(path("game.err"));

    const std::string record = gxtest::readFile(path("record.txt"));
    // Which keys acted depends on how far the game got between them on a loaded machine (Space
    // does nothing once the ball has fallen and the offer is up): at least Escape always does.
    for (const char* line : {" press ", " release ", " key Escape", "# seed "})
        EXPECT_NE(record.find(line), std::string::npos) << line << " is not in the record:\n" << record;
    std::string arguments = replayArguments(record);
    ASSERT_NE(arguments.find("--seed "), std::string::npos) << record;
    replaceAll(arguments, path("played"), path("replayed"));
    gxtest::writeFile(path("replay.txt"), record + std::to_string(kLastFrame) + " dump " + path("replay.json") + "\n");
    ASSERT_EQ(
        run("--headless " + arguments + " --frames " + std::to_string(kLastFrame) + " --input " + path("replay.txt")),
        0)
        << errors;

    std::string played = gxtest::readFile(path("window.json"));
    replaceAll(played, path("played"), path("replayed"));
    const std::string replayed = gxtest::readFile(path("replay.json"));
    ASSERT_FALSE(played.empty());
    size_t differ = 0;
    while (differ < played.size() && differ < replayed.size() && played[differ] == replayed[differ]) ++differ;
    EXPECT_EQ(played, replayed) << "first difference at " << differ << ": window \""
                                << played.substr(differ > 200 ? differ - 200 : 0, 400) << "\"\nreplay \""
                                << replayed.substr(differ > 200 ? differ - 200 : 0, 400) << "\"\nrecord:\n"
                                << record;
}

}  // namespace
