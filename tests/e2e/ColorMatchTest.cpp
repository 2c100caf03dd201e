// End-to-end runs of the color-match mode started from the menu: seeded balls caught by
// reversing the spinner at the right frames, a failure, the watch-video offer and its rewarded
// video, the continue, the second failure and the game-over dialog, as the binary's dumps,
// bridge log and audio log show them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/GameRun.h"

namespace {

using gxtest::dumpScene;
using gxtest::findDumpNode;
using gxtest::findDumpPath;
using gxtest::GameRun;

const char* const kBestKey = "kjsdjhgfd";
const char* const kCoinKey = "jdmihhsjedncjjodeainjdnu";

// A returning player: the best and the balance every run starts from.
constexpr int kStartBest = 1;
constexpr int kStartCoins = 5;

// The ball's height while it waits above the screen: the visible top (1280 on a 720x1280
// frame) plus 100.
constexpr double kWaitingY = 1380;

// With seed 5 on a 720x1280 frame the game starts at frame 40. The tap at frame 50 reverses the
// spinner so that the first ball lands on the arm of its own color at frame 107 (without it,
// the ball hits another arm); the second ball is caught at 172 and the third hits another arm
// at 247, so the offer grows in at 277. A run that starts at the menu has not asked for a
// video yet: the first Yes finds none, shows an alert and asks for one; the host's alert holds
// the input for a second, so the second Yes comes at 360 and the video starts at 361.
const std::string kPlayToTheOffer =
    "10 tap-node play1_btn\n"
    "45 dump start.json\n"
    "50 tap 360 300\n"
    "240 dump caught.json\n"
    "260 dump failed.json\n"
    "285 dump offer.json\n"
    "290 tap-node yes_btn\n"
    "360 tap-node yes_btn\n";

const char* const kRunOptions = "--scene menu --seed 5 --frame 720x1280";

// The script with its dumps written into the run's folder.
std::string dumpingIntoRunFolder(const GameRun& run, std::string script) {
    const std::string command = " dump ";
    for (size_t at = script.find(command); at != std::string::npos; at = script.find(command, at + 1))
        script.insert(at + command.size(), run.path(""));
    return script;
}

std::unique_ptr<GameRun> returningPlayerRun(const std::string& script) {
    auto run = std::make_unique<GameRun>("");
    run->setScript(dumpingIntoRunFolder(*run, kPlayToTheOffer + script));
    run->presetSettings([](gx::StoredSettings& settings) {
        settings.setIntegerForKey(kBestKey, kStartBest);
        settings.setIntegerForKey(kCoinKey, kStartCoins);
    });
    return run;
}

// The "text" of the first node of that name, "<none>" when there is no such text node.
std::string textOf(const rapidjson::Document& dump, const char* name) {
    const rapidjson::Value* node = findDumpNode(dumpScene(dump), name);
    if (!node || !node->HasMember("text") || !(*node)["text"].IsString()) return "<none>";
    return (*node)["text"].GetString();
}

// The dialog of that name as the game's have() queries see it: a direct child of the scene.
const rapidjson::Value* dialogOf(const rapidjson::Document& dump, const char* name) {
    return findDumpPath(dumpScene(dump), {name});
}

double ballY(const rapidjson::Document& dump) {
    const rapidjson::Value* ball = findDumpNode(dumpScene(dump), "ball");
    return ball ? (*ball)["y"].GetDouble() : -1;
}

int storedInteger(const rapidjson::Document& dump, const char* key) {
    if (!dump.IsObject() || !dump.HasMember("settings") || !dump["settings"].HasMember(key)) return -1;
    const rapidjson::Value& value = dump["settings"][key];
    return value.IsInt() ? value.GetInt() : -1;
}

// The bridge messages in order as "DIR METHOD", with the parameters that matter here: an
// alert's title and message, a video answer's "isComplete".
std::vector<std::string> bridgeMessages(const GameRun& run) {
    std::vector<std::string> messages;
    for (const auto& line : run.bridgeLog()) {
        if (!line.IsObject() || !line.HasMember("text")) continue;
        rapidjson::Document message;
        message.Parse(line["text"].GetString());
        if (!message.IsObject() || !message.HasMember("calling_method_name")) continue;
        std::string entry =
            std::string(line["dir"].GetString()) + " " + message["calling_method_name"].GetString();
        if (message.HasMember("calling_method_params") && message["calling_method_params"].IsObject()) {
            const rapidjson::Value& params = message["calling_method_params"];
            if (params.HasMember("title") && params.HasMember("message"))
                entry +=
                    std::string(" ") + params["title"].GetString() + ": " + params["message"].GetString();
            if (params.HasMember("isComplete") && params["isComplete"].IsBool())
                entry += params["isComplete"].GetBool() ? " complete" : " not complete";
        }
        messages.push_back(entry);
    }
    return messages;
}

// True when `wanted` appears in `messages` in this order (other messages may come between).
bool inOrder(const std::vector<std::string>& messages, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const auto& message : messages)
        if (next < wanted.size() && message == wanted[next]) ++next;
    return next == wanted.size();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The effects played, by file stem, without the button clicks.
std::vector<std::string> effectsPlayed(const GameRun& run) {
    std::vector<std::string> effects;
    for (const auto& line : run.audioLog()) {
        if (!line.IsObject() || !line.HasMember("op") || std::string(line["op"].GetString()) != "play")
            continue;
        std::string path = line["path"].GetString();
        path = path.substr(path.rfind('/') + 1);
        path = path.substr(0, path.rfind('.'));
        if (path != "button_click") effects.push_back(path);
    }
    return effects;
}

// The part both runs share: two catches, a failure, the offer 0.5 s later over a held ball.
void expectPlayedToTheOffer(const GameRun& run) {
    rapidjson::Document start = run.json("start.json");
    ASSERT_TRUE(start.IsObject()) << run.output();
    EXPECT_EQ(textOf(start, "score"), "0");
    EXPECT_EQ(textOf(start, "coin"), std::to_string(kStartCoins));

    rapidjson::Document caught = run.json("caught.json");
    EXPECT_EQ(textOf(caught, "score"), "2");
    EXPECT_EQ(textOf(caught, "coin"), std::to_string(kStartCoins + 2));
    EXPECT_EQ(storedInteger(caught, kCoinKey), kStartCoins + 2);
    EXPECT_EQ(dialogOf(caught, "LayerWatchVideo"), nullptr);

    rapidjson::Document failed = run.json("failed.json");
    const rapidjson::Value* growing = dialogOf(failed, "LayerWatchVideo");
    ASSERT_NE(growing, nullptr) << "no offer after the failure at frame 247";
    EXPECT_EQ((*growing)["scale"].GetDouble(), 0.0);
    EXPECT_EQ(ballY(failed), kWaitingY);

    rapidjson::Document offer = run.json("offer.json");
    const rapidjson::Value* shown = dialogOf(offer, "LayerWatchVideo");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ((*shown)["scale"].GetDouble(), 1.0);
    EXPECT_NE(findDumpNode(*shown, "yes_btn"), nullptr);
    EXPECT_EQ(ballY(offer), kWaitingY);
    EXPECT_EQ(dialogOf(offer, "LayerGameOver"), nullptr);
}

void expectGameOver(const rapidjson::Document& dump, int score) {
    ASSERT_NE(dialogOf(dump, "LayerGameOver"), nullptr);
    EXPECT_EQ(dialogOf(dump, "LayerWatchVideo"), nullptr);
    EXPECT_EQ(textOf(dump, "lb_score"), std::to_string(score));
    EXPECT_EQ(textOf(dump, "lb_best"), std::to_string(kStartBest)) << "the best as it was before this game";
    EXPECT_EQ(textOf(dump, "lb_coin"), std::to_string(kStartCoins + score));
    EXPECT_EQ(storedInteger(dump, kBestKey), score);
    EXPECT_EQ(storedInteger(dump, kCoinKey), kStartCoins + score);
}

TEST(ColorMatchRun, WatchedVideoContinuesTheGameOnceThenGameOver) {
    // The video plays 5 s (the director stands still meanwhile) and the offer goes at 661; the
    // ball falls from the top again and hits another arm at about 730.
    std::unique_ptr<GameRun> run = returningPlayerRun(
        "680 dump resumed.json\n"
        "690 dump falling.json\n"
        "800 dump gameover.json\n");
    ASSERT_EQ(run->run(kRunOptions + std::string(" --host-reward complete")), 0) << run->output();
    expectPlayedToTheOffer(*run);

    rapidjson::Document resumed = run->json("resumed.json");
    rapidjson::Document falling = run->json("falling.json");
    EXPECT_EQ(dialogOf(resumed, "LayerWatchVideo"), nullptr) << "the offer is still up after the video";
    EXPECT_EQ(dialogOf(resumed, "LayerGameOver"), nullptr);
    EXPECT_EQ(textOf(resumed, "score"), "2") << "the game goes on with its score";
    EXPECT_LT(ballY(resumed), kWaitingY);
    EXPECT_LT(ballY(falling), ballY(resumed));

    expectGameOver(run->json("gameover.json"), 2);

    const std::vector<std::string> messages = bridgeMessages(*run);
    EXPECT_TRUE(inOrder(messages, {"out alert Watch Video: Can't load video at this time, try again later.",
                                   "out showAdmobReward", "in showRewardAdComplete complete"}))
        << joined(messages);
    EXPECT_FALSE(inOrder(messages, {"out alert Watch Video: You close video too soon."})) << joined(messages);

    // The second failure after the continue goes straight to the game-over dialog.
    EXPECT_EQ(effectsPlayed(*run), (std::vector<std::string>{"sound_change_color", "sound_score",
                                                             "sound_dead", "sound_dead", "sound_gameover"}));
}

TEST(ColorMatchRun, VideoClosedEarlyKeepsTheOfferAndGrantsNoContinue) {
    // The video closes itself after a second (at 421) and its alert holds the input for
    // another; No then ends the game with the offer's score.
    std::unique_ptr<GameRun> run = returningPlayerRun(
        "440 dump closed.json\n"
        "500 tap-node no_btn\n"
        "520 dump gameover.json\n");
    ASSERT_EQ(run->run(kRunOptions + std::string(" --host-reward early")), 0) << run->output();
    expectPlayedToTheOffer(*run);

    rapidjson::Document closed = run->json("closed.json");
    EXPECT_NE(dialogOf(closed, "LayerWatchVideo"), nullptr) << "the offer went with an unfinished video";
    EXPECT_EQ(ballY(closed), kWaitingY) << "the game went on without a finished video";

    expectGameOver(run->json("gameover.json"), 2);

    const std::vector<std::string> messages = bridgeMessages(*run);
    EXPECT_TRUE(inOrder(messages, {"out showAdmobReward", "in showRewardAdComplete not complete",
                                   "out alert Watch Video: You close video too soon."}))
        << joined(messages);
    EXPECT_EQ(effectsPlayed(*run), (std::vector<std::string>{"sound_change_color", "sound_score",
                                                             "sound_dead", "sound_gameover"}));
}

}  // namespace
