// End-to-end runs from launch: how long the welcome scene waits for the remote configuration
// (no answer, a refused connection, the sample server), the cross-promotion it brings into the
// dialogs (also from the stored copy on a relaunch without the server), a play across both modes
// with the store between them, and going to the background in the middle of a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "contract/JavaBridge.h"
#include "e2e/GameRun.h"

namespace gxtest {
namespace {

constexpr int kFramesPerSecond = 60;
// Stored keys: the coin balance, the selected spinner, the sound switch and the compressed copy
// of the last remote configuration.
constexpr const char* kCoinKey = "jdmihhsjedncjjodeainjdnu";
constexpr const char* kSelectedKey = "fdskjljb56vcnl4mfeskjh";
constexpr const char* kSoundKey = "mlksgghdfds";
constexpr const char* kConfigCopyKey = "vpnmlyfamfq";
// The sample catalogue's games, in document order.
const std::vector<std::string> kSampleGames = {"moleshuffle", "peppersprint", "gumdroptrio",
                                               "cometkart",   "lettercove",   "sproutacres"};

// What the binary said about the run itself (script commands that failed, start-up errors),
// without the game's own log.
std::string runErrors(const GameRun& run) {
    std::istringstream text(run.output());
    std::string errors;
    for (std::string line; std::getline(text, line);)
        if (line.starts_with("input:") || line.starts_with("gyrolume:") || line.starts_with("dump:"))
            errors += line + "\n";
    return errors;
}

// The frame at which the game logged a line for which `matches(text)` holds (the last such frame
// when `last`); -1 if none.
template <typename Match>
int loggedFrameWhere(const GameRun& run, Match matches, bool last = false) {
    int found = -1;
    for (const auto& line : run.bridgeLog()) {
        if (!line.IsObject() || !line.HasMember("text")) continue;
        rapidjson::Document message;
        message.Parse(line["text"].GetString());
        if (!message.IsObject() || !message.HasMember("calling_method_params")) continue;
        const rapidjson::Value& params = message["calling_method_params"];
        if (!params.IsObject() || !params.HasMember("logMessage")) continue;
        if (!matches(std::string(params["logMessage"].GetString()))) continue;
        found = line["frame"].GetInt();
        if (!last) return found;
    }
    return found;
}

int loggedFrame(const GameRun& run, const std::string& text) {
    return loggedFrameWhere(run, [&](const std::string& logged) { return logged == text; });
}

// The frame of the welcome scene's social check: the direct query it makes.
int socialCheckFrame(const GameRun& run) {
    for (const auto& line : run.bridgeLog())
        if (line.IsObject() && line.HasMember("method") &&
            std::string(line["method"].GetString()) == JavaBridge::kIsLoggedIn.name)
            return line["frame"].GetInt();
    return -1;
}

// When the welcome scene handed over, read from dumps "w<frame>.json" of every frame in
// [from, to]: the first frame of the fade, and the first frame at which the menu runs.
struct Handover {
    int fade = -1;
    int menu = -1;
};

Handover handover(const GameRun& run, int from, int to) {
    Handover seen;
    for (int frame = from; frame <= to && seen.menu < 0; ++frame) {
        rapidjson::Document dump = run.json("w" + std::to_string(frame) + ".json");
        if (!dump.IsObject()) continue;
        const std::string kind = dump["scene"]["kind"].GetString();
        if (kind == "TransitionFade" && seen.fade < 0) seen.fade = frame;
        if (kind == "Scene" && findDumpNode(dump["scene"], "menu")) seen.menu = frame;
    }
    return seen;
}

// The closing animation lasts 2 s, then the fade to the menu 0.5 s (one frame either way for
// where in a frame each step falls).
void expectClosingThenFade(const Handover& seen, int closing) {
    ASSERT_GT(seen.fade, 0) << "no fade to the menu";
    ASSERT_GT(seen.menu, 0) << "the menu never ran";
    EXPECT_NEAR(seen.fade - closing, 2 * kFramesPerSecond, 1);
    EXPECT_NEAR(seen.menu - seen.fade, kFramesPerSecond / 2, 1);
}

// The welcome scene leaves on the first frame at which both the social check (0.5 s) has run
// and the catalogue test has come true (`ready`, the frame of the answer that made it true).
void expectLeftAsSoonAsReady(const GameRun& run, int ready) {
    const int social = socialCheckFrame(run);
    const int closing = loggedFrame(run, "animationChangeScene");
    EXPECT_NEAR(social, kFramesPerSecond / 2, 1);
    ASSERT_GT(ready, 0) << "the answer that ends the wait was not logged";
    const int earliest = std::max(social + 1, ready);
    EXPECT_GE(closing, earliest);
    EXPECT_LE(closing, earliest + 1);
    EXPECT_LT(closing, 10 * kFramesPerSecond) << "the scene waited for its time limit";
}

std::vector<std::string> framesUnder(const rapidjson::Value& node, const std::string& kind) {
    std::vector<std::string> frames;
    if (!node.IsObject()) return frames;
    if (kind == node["kind"].GetString() && node.HasMember("frame")) frames.push_back(node["frame"].GetString());
    if (node.HasMember("children"))
        for (const auto& child : node["children"].GetArray())
            for (std::string& frame : framesUnder(child, kind)) frames.push_back(std::move(frame));
    return frames;
}

// The game-over dialog carries the strip of every promoted game's icon, read from the data
// folder, in document order.
void expectIconStrip(const GameRun& run, const rapidjson::Value& scene) {
    const rapidjson::Value* dialog = findDumpNode(scene, "LayerGameOver");
    ASSERT_TRUE(dialog) << "no game-over dialog";
    const rapidjson::Value* strip = findDumpNode(*dialog, "moregame_listview_default");
    ASSERT_TRUE(strip) << "no icon strip on the game-over dialog";
    EXPECT_TRUE((*strip)["visible"].GetBool());
    const rapidjson::Value* list = findDumpNode(*strip, "listview");
    ASSERT_TRUE(list);
    std::vector<std::string> expected;
    for (const std::string& game : kSampleGames) expected.push_back(run.path("data/" + game + "_icon.png"));
    EXPECT_EQ(framesUnder(*list, "ImageView"), expected);
}

// The pause dialog shows one promoted game's portrait picture from the data folder.
void expectPromotedPicture(const GameRun& run, const rapidjson::Value& scene) {
    const rapidjson::Value* dialog = findDumpNode(scene, "LayerPause");
    ASSERT_TRUE(dialog) << "no pause dialog";
    const rapidjson::Value* promotion = findDumpNode(*dialog, "moregame_inters");
    ASSERT_TRUE(promotion) << "no promoted picture on the pause dialog";
    const std::vector<std::string> pictures = framesUnder(*promotion, "Sprite");
    const bool shown = std::any_of(pictures.begin(), pictures.end(), [&](const std::string& frame) {
        return frame.rfind(run.path("data/"), 0) == 0 && frame.ends_with("_inters_portrait.png");
    });
    EXPECT_TRUE(shown) << "pictures: " << ::testing::PrintToString(pictures);
}

// The client's time-out counted in frames (15 s, as its default in seconds) lets the run go at
// full speed instead of waiting the ten seconds in wall time.
TEST(LaunchTest, WithoutAnAnswerTheWelcomeSceneWaitsTenSecondsThenFadesToTheMenu) {
    SilentServer server;
    GameRun run("");
    run.setScript(run.dumpEveryFrame(590, 770, "w"));
    ASSERT_EQ(run.run("--frames 920 --http-timeout-frames 900 --config-server " + server.url()), 0) << runErrors(run);

    // The request fails at its time-out, long after the scene stopped waiting for it.
    EXPECT_EQ(loggedFrameWhere(run, [](const std::string& text) { return text.starts_with("response code"); }), 900);
    const int closing = loggedFrame(run, "animationChangeScene");
    EXPECT_NEAR(closing, 10 * kFramesPerSecond + 1, 1);
    expectClosingThenFade(handover(run, 590, 770), closing);
}

TEST(LaunchTest, ARefusedConnectionEndsTheWaitRightAfterTheSocialCheck) {
    GameRun run("");
    run.setScript(run.dumpEveryFrame(1, 300, "w"));
    ASSERT_EQ(run.run("--config-server " + closedPortUrl()), 0) << runErrors(run);

    expectLeftAsSoonAsReady(run, loggedFrame(run, "response code: -1"));
    expectClosingThenFade(handover(run, 1, 300), loggedFrame(run, "animationChangeScene"));
}

// The game part of the sample-server runs (seed 7): a colour-match game paused and resumed, then
// lost; the watch-video offer is declined, so the game-over dialog follows.
std::string promotionScript(const GameRun& run) {
    return "300 tap-node play1_btn\n"
           "360 tap-node pause_btn\n"
           "400 dump " +
           run.path("pause.json") +
           "\n"
           "410 tap-node btn_resume\n"
           "# with seed 7 the second ball lands on a wrong colour at frame 594; the offer pops up 0.5 s later\n"
           "640 tap-node no_btn\n"
           "720 dump " +
           run.path("gameover.json") + "\n";
}

TEST(LaunchTest, TheSampleServersCatalogueReachesTheDialogsAndStaysForALaunchWithoutIt) {
    ConfigServerProcess server;
    ASSERT_FALSE(server.url().empty()) << "the configuration server did not start";
    GameRun run("");
    run.setScript(run.dumpEveryFrame(1, 260, "w") + promotionScript(run));
    ASSERT_EQ(run.run("--seed 7 --config-server " + server.url()), 0) << runErrors(run);

    // The menu comes as soon as the last picture is in.
    const int lastPicture = loggedFrameWhere(
        run, [](const std::string& text) { return text.starts_with("load ") && text.ends_with(" completed"); }, true);
    expectLeftAsSoonAsReady(run, lastPicture);
    expectClosingThenFade(handover(run, 1, 260), loggedFrame(run, "animationChangeScene"));
    rapidjson::Document pause = run.json("pause.json");
    rapidjson::Document gameOver = run.json("gameover.json");
    ASSERT_TRUE(pause.IsObject() && gameOver.IsObject()) << runErrors(run);
    expectPromotedPicture(run, pause["scene"]);
    expectIconStrip(run, gameOver["scene"]);
    const rapidjson::Value& settings = gameOver["settings"];
    ASSERT_TRUE(settings.HasMember(kConfigCopyKey));
    EXPECT_GT(settings[kConfigCopyKey].GetStringLength(), 0u);

    // Relaunch on the same data folder with the server gone: the stored copy brings the same
    // catalogue, whose pictures are on disk already.
    server.stop();
    ASSERT_EQ(run.run("--seed 7 --config-server " + server.url()), 0) << runErrors(run);
    EXPECT_EQ(loggedFrameWhere(run, [](const std::string& text) { return text.starts_with("load "); }), -1)
        << "a picture was fetched again";
    expectLeftAsSoonAsReady(run, loggedFrame(run, "response code: -1"));
    pause = run.json("pause.json");
    gameOver = run.json("gameover.json");
    ASSERT_TRUE(pause.IsObject() && gameOver.IsObject()) << runErrors(run);
    expectPromotedPicture(run, pause["scene"]);
    expectIconStrip(run, gameOver["scene"]);
}

TEST(LaunchTest, CoinsEarnedInFreeSpinBuyASpinnerThatColorMatchThenUses) {
    GameRun run("");
    std::string script = "800 tap-node play2_btn\n";
    // Flicks across the spinner (centre 360, 420) every 12 frames; between them a tap where the
    // level-up dialog's collect button sits, which on the bare game is a touch without a move.
    for (int start = 900; start <= 2460; start += 12) {
        script += std::to_string(start) + " swipe 620 470 100 470 2\n";
        script += std::to_string(start + 6) + " tap 360 440\n";
    }
    script += "2600 dump " + run.path("earned.json") + "\n" +
              "2600 tap-node pause_btn\n"
              "2630 tap-node btn_menu\n"
              "2800 tap-node btn_store\n"
              "2840 dump " +
              run.path("store.json") + "\n" +
              "# the middle of the second tile, spinner_02 (50 coins)\n"
              "2840 tap 360 800\n"
              "2860 dump " +
              run.path("bought.json") + "\n" +
              "2870 tap-node back_btn\n"
              "2900 tap-node play1_btn\n"
              "3000 dump " +
              run.path("colormatch.json") + "\n";
    run.setScript(script);
    ASSERT_EQ(run.run("--seed 7 --config-server " + closedPortUrl()), 0) << runErrors(run);

    rapidjson::Document earned = run.json("earned.json");
    ASSERT_TRUE(earned.IsObject()) << runErrors(run);
    ASSERT_TRUE(findDumpNode(earned["scene"], "WorldGame1"));
    const int coins = earned["settings"][kCoinKey].GetInt();
    ASSERT_GE(coins, 50) << "free spin paid too few coins for the second spinner";
    rapidjson::Document store = run.json("store.json");
    ASSERT_TRUE(store.IsObject() && findDumpNode(store["scene"], "LayerStore"));

    rapidjson::Document bought = run.json("bought.json");
    ASSERT_TRUE(bought.IsObject()) << runErrors(run);
    const rapidjson::Value& settings = bought["settings"];
    EXPECT_EQ(settings[kCoinKey].GetInt(), coins - 50);
    EXPECT_STREQ(settings[kSelectedKey].GetString(), "spinner_02");
    ASSERT_TRUE(settings.HasMember("spinner_02"));
    EXPECT_TRUE(settings["spinner_02"].GetBool());

    rapidjson::Document colorMatch = run.json("colormatch.json");
    ASSERT_TRUE(colorMatch.IsObject()) << runErrors(run);
    const rapidjson::Value& scene = colorMatch["scene"];
    EXPECT_TRUE(findDumpNode(scene, "gamescene")) << "not the colour-match scene";
    EXPECT_TRUE(findDumpNode(scene, "spinner_02")) << "the bought spinner is not in the game";
    EXPECT_FALSE(findDumpNode(scene, "spinner_01"));
}

TEST(LaunchTest, BackgroundAndForegroundInAGameLeaveSceneStateAndSwitchesAsTheyWere) {
    GameRun run("");
    run.setScript(
        "800 tap-node btn_sound\n"
        "820 tap-node play1_btn\n"
        "880 dump " +
        run.path("before.json") + "\n" +
        "881 background\n"
        "900 dump " +
        run.path("during.json") + "\n" +
        "920 foreground\n"
        "930 dump " +
        run.path("after.json") + "\n");
    ASSERT_EQ(run.run("--seed 7 --config-server " + closedPortUrl()), 0) << runErrors(run);

    rapidjson::Document before = run.json("before.json");
    rapidjson::Document during = run.json("during.json");
    rapidjson::Document after = run.json("after.json");
    ASSERT_TRUE(before.IsObject() && during.IsObject() && after.IsObject()) << runErrors(run);
    ASSERT_TRUE(findDumpNode(before["scene"], "gamescene"));
    ASSERT_TRUE(before["settings"].HasMember(kSoundKey));
    EXPECT_FALSE(before["settings"][kSoundKey].GetBool());

    // In the background nothing moves and nothing is stored.
    EXPECT_TRUE(during["scene"] == before["scene"]);
    EXPECT_TRUE(during["settings"] == before["settings"]);
    // Back in the foreground the same game goes on.
    EXPECT_TRUE(after["settings"] == before["settings"]);
    const rapidjson::Value* ball = findDumpNode(after["scene"], "ball");
    ASSERT_TRUE(ball && findDumpNode(after["scene"], "gamescene") && findDumpNode(after["scene"], "hud"));
    EXPECT_FALSE(findDumpNode(after["scene"], "LayerWatchVideo"));
    EXPECT_LT((*ball)["wy"].GetFloat(), (*findDumpNode(before["scene"], "ball"))["wy"].GetFloat());
}

}  // namespace
}  // namespace gxtest
