// The level-up dialog over a running scene: its reward, paying through the callback on the
// button, the interstitial it shows or asks for, and the leaderboard submission.
#include "dialogs/LayerLevelUp.h"

#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"
#include "game/gameplay/FreeSpinFixture.h"

namespace {

using freespintest::FreeSpinTest;

// Opens the level-up dialog over the running scene and follows its reward from setup to payment.
// The open helper passes a callback that records payments in the fixture, so tests can tell
// opening, which must pay nothing, from the button press, which pays once. Messages to the Java
// side are read from the fixture's host; the closing of an ad is played back through the native
// entry point.
class LayerLevelUpTest : public FreeSpinTest {
protected:
    LayerLevelUp* open(int level) {
        LayerLevelUp* dialog = LayerLevelUp::create();
        dialog->addToCurrentScene();
        // Payments are appended and not summed, so paying twice would show as two entries. The
        // callback refers to the fixture, which must therefore outlive the dialog's use of it.
        dialog->setup(level, [this](const int& coins) { paid.push_back(coins); });
        return dialog;
    }
    std::vector<int> paid;
};

TEST_F(LayerLevelUpTest, TheRewardIsFiveCoinsPerLevelPaidOnceOnThePressThatClosesTheDialog) {
    // Two levels fix the factor: 2 * 5 = 10 and 7 * 5 = 35.
    for (const auto& [level, coins] : {std::pair{2, 10}, std::pair{7, 35}}) {
        paid.clear();
        recording->clear();
        LayerLevelUp* dialog = open(level);
        EXPECT_TRUE(LayerLevelUp::have());
        EXPECT_EQ(dialog->getCoin(), coins);
        EXPECT_EQ(dialog->getCoinLabel()->getString(), std::to_string(coins));
        EXPECT_EQ(dialog->getParent(), gx::Director::getInstance()->getRunningScene());
        EXPECT_EQ(dialog->getLocalZOrder(), 3);
        EXPECT_EQ(plays("sfx/sounds_spin_win.mp3").size(), 1u);
        // Nothing may be paid before the press, even though the amount is already on the label.
        EXPECT_TRUE(paid.empty());

        tap(yesButton(dialog));
        EXPECT_EQ(paid, std::vector<int>{coins});
        EXPECT_FALSE(LayerLevelUp::have());
        EXPECT_EQ(plays("sfx/button_click.mp3").size(), 1u);
    }
}

TEST_F(LayerLevelUpTest, AReadyInterstitialIsShownAndTheNextAskedForWhenItClosesOtherwiseOneIsAskedFor) {
    open(3);
    EXPECT_EQ(java.matching("loadAdmobInters").size(), 1u);
    EXPECT_TRUE(java.matching("showAdmobInters").empty());

    // Forgets the load request of the first dialog, which is still open, so that the counts below
    // belong to the second.
    java.messages.clear();
    java.intersReady = true;
    open(4);
    EXPECT_EQ(java.matching("showAdmobInters").size(), 1u);
    EXPECT_TRUE(java.matching("loadAdmobInters").empty());
    gx::JniHostString closed(R"({"calling_method_name":"interstitialDidDismissScreenComplete"})");
    // Enters where the Java side would when the ad is dismissed. The list was empty of load
    // requests just before, so the one found next was caused by the closing.
    Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(nullptr, nullptr, closed.get());
    EXPECT_EQ(java.matching("loadAdmobInters").size(), 1u);
}

TEST_F(LayerLevelUpTest, OpeningSubmitsTheStoredFreeSpinScoreToItsLeaderboard) {
    // Stored before opening, since the submission is sent while the dialog opens.
    Kit::saveInteger(StoredKeys::kFreeSpinScore, 4321);
    open(5);
    const auto submitted = java.matching("submitScore");
    ASSERT_EQ(submitted.size(), 1u);
    // Looks for a piece of the raw JSON text, so it relies on the message being written without
    // spaces after the colons.
    EXPECT_NE(submitted[0].find("\"leaderBoardName\":\"leaderboard_high_score_1\""), std::string::npos);
    EXPECT_NE(submitted[0].find("\"score\":4321"), std::string::npos);
}

}  // namespace
