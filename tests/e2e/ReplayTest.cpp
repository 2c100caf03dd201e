// A headless session against the sample configuration server, recorded with --record, then
// replayed from its record alone: the record carries the network's answers as http lines (the
// configuration and the promoted games' pictures, which finish in any order), and the replay
// reaches the same scene tree, stored settings and bridge log at the same frame.
#include <gtest/gtest.h>

#include <string>

#include "e2e/GameRun.h"

namespace gxtest {
namespace {

// The welcome scene with its configuration request, a free-spin game with a swipe, a pause and a
// resume by key.
constexpr const char* kSession =
    "1 wait play1_btn 900\n"
    "30 tap-node play2_btn\n"
    "31 wait pause_btn 300\n"
    "30 swipe 200 400 500 700 10\n"
    "80 key Escape\n"
    "100 key Escape\n";

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

TEST(ReplayTest, ARecordedSessionWithNetworkAnswersReplaysToTheSameState) {
    ConfigServerProcess server;
    ASSERT_FALSE(server.url().empty());
    GameRun played(kSession);
    played.setScript(std::string(kSession) + "300 dump " + played.path("end.json") + "\n");
    ASSERT_EQ(played.run("--seed 3 --config-server " + server.url() + " --record " + played.path("record.txt")), 0)
        << played.output();
    const rapidjson::Document end = played.json("end.json");
    ASSERT_TRUE(end.IsObject());
    const std::string lastFrame = std::to_string(end["frame"].GetInt());
    const std::string record = readFile(played.path("record.txt"));
    for (const char* line : {" http tuk_moregame_data\n", " http moleshuffle_icon.png\n", " key Escape\n", " move "})
        EXPECT_NE(record.find(line), std::string::npos) << line << " is not in the record:\n" << record;

    GameRun replayed(record);
    replayed.setScript(record + lastFrame + " dump " + replayed.path("end.json") + "\n");
    ASSERT_EQ(replayed.run("--seed 3 --config-server " + server.url() + " --frames " + lastFrame), 0)
        << replayed.output();

    for (const char* file : {"end.json", "bridge.log"}) {
        SCOPED_TRACE(file);
        std::string expected = readFile(played.path(file));
        replaceAll(expected, played.path("data"), replayed.path("data"));
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(readFile(replayed.path(file)), expected);
    }
}

TEST(ReplayTest, ARecordThatCannotBeCreatedEndsTheRunWithStatus2) {
    GameRun run("5 tap 1 1\n");
    EXPECT_EQ(run.run("--record " + run.path("missing/record.txt")), 2);
    EXPECT_NE(run.output().find("gyrolume: the record " + run.path("missing/record.txt") + " cannot be created"),
              std::string::npos)
        << run.output();
}

}  // namespace
}  // namespace gxtest
