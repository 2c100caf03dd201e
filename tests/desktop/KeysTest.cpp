// The keys through the built binary's input script, which shares the window's key handler: Esc
// as the pause and back buttons, Space and Enter as a tap on the color-match layer.
#include <string>
#include <vector>

#include "desktop/BinaryRun.h"

namespace {

// Seed 5 on a 720x1280 frame, as the color-match end-to-end runs play it.
const std::string kOptions = "--headless --scene menu --seed 5 --frame 720x1280";

class KeysRun : public desktoptest::BinaryRun {
protected:
    // Runs the script (its dumps land in the run's folder); status 0 expected.
    void play(const std::string& text) {
        std::string withPaths = text;
        for (size_t at = withPaths.find(" dump "); at != std::string::npos; at = withPaths.find(" dump ", at + 1))
            withPaths.insert(at + 6, dir.path() + "/");
        // A folder of its own each time: every run is a first launch.
        const std::string data = dir.path() + "/data" + std::to_string(++runs);
        ASSERT_EQ(run(kOptions + " --data-dir " + data + " --input " + script(withPaths)), 0) << errors;
    }
    rapidjson::Document dump(const std::string& name) const {
        return gxtest::readDump(dir.path() + "/" + name + ".json");
    }
    // The names of the running scene's direct children (where the dialogs are), "" skipped.
    std::vector<std::string> dialogs(const std::string& name) const {
        std::vector<std::string> names;
        const rapidjson::Document d = dump(name);
        const rapidjson::Value& scene = gxtest::dumpScene(d);
        if (!scene.IsObject() || !scene.HasMember("children")) return {"<no dump>"};
        for (const rapidjson::Value& child : scene["children"].GetArray())
            if (const std::string n = child["name"].GetString(); n.starts_with("Layer")) names.push_back(n);
        return names;
    }
    int runs = 0;

    double spinnerRotation(const std::string& name) const {
        const rapidjson::Document whole = dump(name);
        const rapidjson::Value* spinner = gxtest::findDumpNode(gxtest::dumpScene(whole), "spinner_01");
        return spinner && spinner->HasMember("rotation") ? (*spinner)["rotation"].GetDouble() : 1e9;
    }
};

using Dialogs = std::vector<std::string>;

TEST_F(KeysRun, EscapePausesResumesAndLeavesTheStoreTheWayItsButtonsDo) {
    play(
        "10 tap-node play1_btn\n"
        "11 wait pause_btn\n"
        "5 key Escape\n"
        "20 dump paused.json\n"
        "21 tap-node btn_store\n"
        "40 dump store.json\n"
        "41 key Escape\n"
        "50 dump back.json\n"
        "51 key Escape\n"
        "60 dump resumed.json\n");
    EXPECT_EQ(dialogs("paused"), Dialogs{"LayerPause"});
    EXPECT_EQ(dialogs("store"), (Dialogs{"LayerPause", "LayerStore"}));
    EXPECT_EQ(dialogs("back"), Dialogs{"LayerPause"});
    EXPECT_EQ(dialogs("resumed"), Dialogs{});
}

TEST_F(KeysRun, EscapeSaysNoToTheOfferThenLeavesGameOverForTheMenu) {
    // The third ball fails at 247 and the offer grows in at 277 (ColorMatchTest); game over's
    // interstitial closes by itself, and the dialog is in full view long before 450.
    play(
        "10 tap-node play1_btn\n50 tap 360 300\n"
        "285 dump offer.json\n290 key Escape\n320 dump gameover.json\n450 key Escape\n520 dump menu.json\n");
    EXPECT_EQ(dialogs("offer"), Dialogs{"LayerWatchVideo"});
    EXPECT_EQ(dialogs("gameover"), Dialogs{"LayerGameOver"});
    const rapidjson::Document menu = dump("menu");
    ASSERT_TRUE(menu.IsObject());
    EXPECT_NE(gxtest::findDumpNode(gxtest::dumpScene(menu), "menu"), nullptr);
}

TEST_F(KeysRun, SpaceAndEnterReverseTheSpinnerAsATapDoes) {
    const std::string start = "10 tap-node play1_btn\n11 wait pause_btn\n";
    play(start + "10 dump untouched.json\n");
    play(start + "5 tap 360 640\n10 dump tapped.json\n");
    ASSERT_NE(spinnerRotation("tapped"), spinnerRotation("untouched"));
    for (const char* key : {"Space", "Return"}) {
        SCOPED_TRACE(key);
        play(start + "5 key " + key + "\n10 dump pressed.json\n");
        EXPECT_EQ(spinnerRotation("pressed"), spinnerRotation("tapped"));
    }
}

}  // namespace

namespace {

TEST_F(KeysRun, EnterPressesTheTopDialogsFirstButtonAndSpaceDoesNot) {
    // Paused at 16; the dialog is in place well before 40 (a press while it pops in does nothing).
    const std::string paused = "10 tap-node play1_btn\n11 wait pause_btn\n5 key Escape\n40 dump paused.json\n";
    play(paused + "41 key Space\n60 dump spaced.json\n61 key Return\n90 dump resumed.json\n");
    EXPECT_EQ(dialogs("paused"), Dialogs{"LayerPause"});
    EXPECT_EQ(dialogs("spaced"), Dialogs{"LayerPause"}) << "Space is only ever a tap on the play field";
    EXPECT_EQ(dialogs("resumed"), Dialogs{}) << "Enter pressed Resume, the pause dialog's first button";
}

TEST_F(KeysRun, F1OpensTheHostsSettingsWhoseKeysChangeThemAndEscCloses) {
    // The rows from the top: sound, effects volume, full screen, colour aid, ...
    play(
        "10 key F1\n11 dump open.json\n"
        "12 key Down\n13 key Down\n14 key Down\n15 key Return\n16 key Left\n17 dump changed.json\n"
        "18 key Escape\n19 dump closed.json\n");
    const rapidjson::Document open = dump("open");
    const rapidjson::Document changed = dump("changed");
    const rapidjson::Document closed = dump("closed");
    EXPECT_NE(gxtest::findDumpNode(gxtest::dumpScene(open), "HostSettings"), nullptr);
    const rapidjson::Value* aid = gxtest::findDumpNode(gxtest::dumpScene(changed), "HostSetting_colorAid");
    ASSERT_NE(aid, nullptr);
    const rapidjson::Value* aidText = aid->HasMember("children") ? &(*aid)["children"][0] : nullptr;
    ASSERT_TRUE(aidText && aidText->HasMember("text"));
    EXPECT_STREQ((*aidText)["text"].GetString(), "On");
    EXPECT_TRUE(changed["settings"].HasMember("gyrolume.colorAid") &&
                changed["settings"]["gyrolume.colorAid"].GetBool())
        << "the game's own colour aid, stored";
    EXPECT_EQ(gxtest::findDumpNode(gxtest::dumpScene(closed), "HostSettings"), nullptr);
    const std::string stored = gxtest::readFile(dir.path() + "/data" + std::to_string(runs) + "/host_settings.json");
    EXPECT_EQ(stored.find("effectsVolume"), std::string::npos) << "Left moves only a focused level: " << stored;
}

}  // namespace
