// The colour aid and the first-game hints through the binary. Each only adds what it draws:
// runs with and without it write the same bridge and audio logs byte for byte, and the same
// dumps once the added nodes ("aid", "hint") and their stored keys are taken out; the hints are
// gone after the first tap or swipe and stay gone on a relaunch with the same data folder.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "e2e/GameRun.h"

namespace {

using gxtest::findDumpNode;
using gxtest::findDumpPath;
using gxtest::GameRun;

const char* const kAidKey = "gyrolume.colorAid";
const char* const kColorMatchHintKey = "gyrolume.hint.colorMatch";
const char* const kFreeSpinHintKey = "gyrolume.hint.freeSpin";
// No ads: a full-screen ad would take the swipes of the free-spin script.
const char* const kOptions = "--scene menu --seed 5 --frame 720x1280 --host-ads none";

// Color-match from the menu (as in ColorMatchTest): the game starts at 40, a tap at 50 catches
// the first ball at 107, the second ball is caught at 172 and the third fails at 247, which
// plays "sound_dead" and opens the watch-video offer.
const char* const kColorMatch =
    "10 tap-node play1_btn\n"
    "45 dump DIR/a45.json\n"
    "50 tap 360 300\n"
    "52 dump DIR/a52.json\n"
    "175 dump DIR/a175.json\n"
    "300 dump DIR/a300.json\n";

// Free-spin from the menu on a fresh install: the first level-up dialog is up from 60 until
// the tap at 62 collects it; the swipe at 120 is the first that counts.
const char* const kFreeSpin =
    "10 tap-node play2_btn\n"
    "45 dump DIR/a45.json\n"
    "62 tap 360 440\n"
    "110 dump DIR/a110.json\n"
    "120 swipe 60 600 660 600 4\n"
    "126 dump DIR/a126.json\n"
    "400 dump DIR/a400.json\n";

const char* const kDumps[][4] = {{"a45.json", "a52.json", "a175.json", "a300.json"},
                                 {"a45.json", "a110.json", "a126.json", "a400.json"}};

std::string scriptFor(const GameRun& run, std::string script) {
    for (size_t at = script.find("DIR/"); at != std::string::npos; at = script.find("DIR/", at))
        script.replace(at, 4, run.path(""));
    return script;
}

// Removes every node of that name from the dump tree.
void dropNodes(rapidjson::Value& node, const char* name) {
    if (!node.IsObject() || !node.HasMember("children")) return;
    auto& children = node["children"];
    for (auto it = children.Begin(); it != children.End();) {
        if (std::string((*it)["name"].GetString()) == name)
            it = children.Erase(it);
        else
            dropNodes(*it++, name);
    }
}

// The dump without the nodes and the stored keys of the added features.
rapidjson::Document withoutAdditions(rapidjson::Document dump) {
    if (!dump.IsObject()) return dump;
    dropNodes(dump["scene"], "aid");
    dropNodes(dump["scene"], "hint");
    for (const char* key : {kAidKey, kColorMatchHintKey, kFreeSpinHintKey}) dump["settings"].RemoveMember(key);
    return dump;
}

int countNodes(const rapidjson::Value& node, const char* name) {
    int n = node.IsObject() && node.HasMember("name") && std::string(node["name"].GetString()) == name ? 1 : 0;
    if (node.IsObject() && node.HasMember("children"))
        for (const auto& child : node["children"].GetArray()) n += countNodes(child, name);
    return n;
}

bool stored(const rapidjson::Document& dump, const char* key) {
    return dump.IsObject() && dump["settings"].HasMember(key) && dump["settings"][key].IsTrue();
}

// Two runs of the same script, one without a feature and one with it, match in everything but
// what the feature adds.
void expectSamePlay(GameRun& plain, GameRun& added, int mode) {
    EXPECT_EQ(gxtest::readFile(plain.path("bridge.log")), gxtest::readFile(added.path("bridge.log")));
    EXPECT_EQ(gxtest::readFile(plain.path("audio.log")), gxtest::readFile(added.path("audio.log")));
    for (const char* dump : kDumps[mode]) {
        const rapidjson::Document a = withoutAdditions(plain.json(dump)), b = withoutAdditions(added.json(dump));
        // Object members compare by name, in any order (the settings file keeps no order).
        EXPECT_TRUE(a.IsObject() && a == b) << dump;
    }
}

TEST(ColorAidRun, TheAidAddsASymbolPerColourAndChangesNothingInPlay) {
    GameRun plain(""), aided("");
    plain.setScript(scriptFor(plain, kColorMatch));
    aided.setScript(scriptFor(aided, kColorMatch));
    ASSERT_EQ(plain.run(kOptions), 0) << plain.output();
    ASSERT_EQ(aided.run(std::string(kOptions) + " --color-aid"), 0) << aided.output();

    expectSamePlay(plain, aided, 0);
    EXPECT_NE(gxtest::readFile(plain.path("audio.log")).find("sound_dead"), std::string::npos)
        << "the run reaches the failure, so its frame is compared too";
    EXPECT_EQ(countNodes(plain.json("a175.json")["scene"], "aid"), 0);

    const rapidjson::Document dump = aided.json("a175.json");
    EXPECT_TRUE(stored(dump, kAidKey));
    const rapidjson::Value* spinner = findDumpNode(dump["scene"], "spinner_01");
    ASSERT_NE(spinner, nullptr);
    std::set<std::string> frames;
    for (const char* arm : {"color1", "color2", "color3"}) {
        const rapidjson::Value* symbol = findDumpPath(*spinner, {arm, "aid"});
        ASSERT_NE(symbol, nullptr) << arm;
        EXPECT_TRUE((*symbol)["visible"].GetBool());
        frames.insert((*symbol)["frame"].GetString());
    }
    EXPECT_EQ(frames.size(), 3u);
    const rapidjson::Value* ball = findDumpNode(dump["scene"], "ball");
    ASSERT_NE(ball, nullptr);
    const rapidjson::Value* ballSymbol = findDumpPath(*ball, {"aid"});
    ASSERT_NE(ballSymbol, nullptr);
    EXPECT_TRUE((*ballSymbol)["visible"].GetBool());
}

TEST(ColorAidRun, TheStoredSwitchKeepsTheAidOnAtTheNextLaunch) {
    GameRun run("");
    run.setScript(scriptFor(run, "45 dump DIR/a45.json\n"));
    ASSERT_EQ(run.run("--scene colormatch --seed 5 --frame 720x1280 --color-aid"), 0) << run.output();
    ASSERT_EQ(run.run("--scene colormatch --seed 5 --frame 720x1280"), 0) << run.output();
    const rapidjson::Document dump = run.json("a45.json");
    EXPECT_TRUE(stored(dump, kAidKey));
    EXPECT_EQ(countNodes(dump["scene"], "aid"), 4) << "three arms and the ball";
}

TEST(ColorAidRun, TheKeyCTogglesTheAidAndStoresItWhileThePlayGoesOn) {
    GameRun run("");
    run.setScript(
        scriptFor(run, "30 dump DIR/a30.json\n31 key C\n32 dump DIR/a32.json\n40 key C\n41 dump DIR/a41.json\n"));
    ASSERT_EQ(run.run("--scene colormatch --seed 5 --frame 720x1280"), 0) << run.output();
    const rapidjson::Document before = run.json("a30.json"), on = run.json("a32.json"), off = run.json("a41.json");
    EXPECT_EQ(countNodes(before["scene"], "aid"), 0);
    EXPECT_EQ(countNodes(on["scene"], "aid"), 4) << "three arms and the ball";
    EXPECT_TRUE(stored(on, kAidKey));
    EXPECT_EQ(countNodes(off["scene"], "aid"), 0);
    EXPECT_FALSE(stored(off, kAidKey));
}

struct HintCase {
    const char* script;
    const char* key;
    int mode;
    // The dump before the first tap or swipe, and the one after it.
    const char* before;
    const char* after;
};

class HintRun : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintRun, TheHintShowsUntilTheFirstTapOrSwipeAndNeverAfterARelaunch) {
    const HintCase& c = GetParam();
    GameRun fresh(""), done("");
    fresh.setScript(scriptFor(fresh, c.script));
    done.setScript(scriptFor(done, c.script));
    done.presetSettings([&](gx::StoredSettings& settings) { settings.setBoolForKey(c.key, true); });
    ASSERT_EQ(fresh.run(kOptions), 0) << fresh.output();
    ASSERT_EQ(done.run(kOptions), 0) << done.output();

    const rapidjson::Document before = fresh.json(c.before);
    const rapidjson::Document after = fresh.json(c.after);
    EXPECT_EQ(countNodes(before["scene"], "hint"), 1);
    EXPECT_FALSE(stored(before, c.key));
    EXPECT_EQ(countNodes(after["scene"], "hint"), 0);
    EXPECT_TRUE(stored(after, c.key));
    EXPECT_EQ(countNodes(done.json(c.before)["scene"], "hint"), 0) << "a dismissed hint never shows";
    expectSamePlay(done, fresh, c.mode);

    ASSERT_EQ(fresh.run(kOptions), 0) << fresh.output();
    EXPECT_EQ(countNodes(fresh.json(c.before)["scene"], "hint"), 0) << "relaunched on the same folder";
}

INSTANTIATE_TEST_SUITE_P(BothModes, HintRun,
                         ::testing::Values(HintCase{kColorMatch, kColorMatchHintKey, 0, "a45.json", "a52.json"},
                                           HintCase{kFreeSpin, kFreeSpinHintKey, 1, "a110.json", "a126.json"}));

}  // namespace
