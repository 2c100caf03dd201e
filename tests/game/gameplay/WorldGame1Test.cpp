// The free-spin mode in its own scene: swipes through the touch dispatch, the per-frame decay
// and score, the spin sound on the recording back end, the end of the game and the resume from
// the pause dialog.
#include "gameplay/WorldGame1.h"

#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerLevelUp.h"
#include "dialogs/LayerPause.h"
#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"
#include "game/gameplay/FreeSpinFixture.h"
#include "support/StoreCatalogue.h"

namespace {

using freespintest::FreeSpinTest;

// createWhirlo shows the spinner whose name is stored under this key: the resume test writes
// "spinner_03" here and then finds that spinner in the layer.
const char* const kSelectedKey = "fdskjljb56vcnl4mfeskjh";

// A free-spin game past its first level rise, with no dialog up and the countdown running.
class WorldGame1Test : public FreeSpinTest {
protected:
    // These values must be stored before startFreeSpin. With a stored level of 0 the first frame
    // opens the level-up dialog, and swipes are ignored while it is up.
    void SetUp() override {
        FreeSpinTest::SetUp();
        Kit::saveInteger(StoredKeys::kFreeSpinLevel, 1);
        Kit::saveInteger(StoredKeys::kFreeSpinScore, 100);
    }
    // The spinner's node: the layer's child built from the layout of that store item.
    gx::Node* spinnerNode(const std::string& item) const { return layer->getChildByName(item); }
    // The first frame turns the spinner by `speed` itself, then divides the speed by 1.01 and
    // takes score and sound from the result. To test the sound at 30, pass 30.3.
    void advanceWithSpeed(float speed, int frames) {
        layer->setSpeedRotate(speed);
        gxtest::runFrames(frames);
    }
};

TEST_F(WorldGame1Test, TheSceneHoldsTheNamedLayerTheHudAboveItAndTheSelectedSpinner) {
    startFreeSpin();
    EXPECT_EQ(layer->getLocalZOrder(), 0);
    EXPECT_EQ(hud->getParent(), scene);
    EXPECT_EQ(hud->getLocalZOrder(), 1);
    gx::Node* spinner = spinnerNode("spinner_01");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition(), spinnerCentre());
    EXPECT_FLOAT_EQ(spinner->getScale(), 1.42f);
    EXPECT_FLOAT_EQ(layer->getSpeedRotate(), 0);
}

TEST_F(WorldGame1Test, AQuarterTurnBelowTheCentreAddsAboutTwoPointSevenFourEitherWay) {
    startFreeSpin();
    // Clockwise below the centre is from the right to the left: -45 to -135 degrees.
    const std::pair<std::vector<gx::Point>, float> cases[] = {
        {arc(-45, -135), 2.7416f},
        {arc(-135, -45), -2.7416f},
        {arc(45, 135), -2.7416f},  // counter-clockwise above the centre
    };
    for (const auto& [points, expected] : cases) {
        // A swipe adds to the speed already there, so each case has to start from rest.
        layer->setSpeedRotate(0);
        swipe(points);
        EXPECT_NEAR(layer->getSpeedRotate(), expected, 1e-3);
    }
}

TEST_F(WorldGame1Test, AMoveAcrossTheHorizontalLineThroughTheCentreAddsNothing) {
    startFreeSpin();
    const std::pair<float, float> moves[] = {{-10, 10}, {10, -10}, {170, 190}, {190, 170}};
    for (const auto& [from, to] : moves) {
        // Starting from 1 instead of 0 also exposes a move that clears the speed. No decay runs
        // during a swipe, or the value would end at 1 / 1.01 = 0.990.
        layer->setSpeedRotate(1);
        swipe({aroundSpinner(from), aroundSpinner(to)});
        EXPECT_FLOAT_EQ(layer->getSpeedRotate(), 1) << from << " to " << to;
    }
}

TEST_F(WorldGame1Test, TheSpeedDecaysEveryFrameTurnsTheSpinnerAndRestsBelowTheThreshold) {
    startFreeSpin();
    // 0.0071 / 1.01 = 0.00703, then 0.00696. The third frame gives exactly 0 instead of 0.00689,
    // so the speed really comes to rest rather than shrinking on and on.
    advanceWithSpeed(0.0071f, 1);
    EXPECT_NEAR(layer->getSpeedRotate(), 0.00703, 1e-5);
    gxtest::runFrames(1);
    EXPECT_NEAR(layer->getSpeedRotate(), 0.00696, 1e-5);
    gxtest::runFrames(1);
    EXPECT_EQ(layer->getSpeedRotate(), 0);

    gx::Node* spinner = spinnerNode("spinner_01");
    spinner->setRotation(3590);
    const float score = hud->getScore();
    advanceWithSpeed(20, 1);
    EXPECT_NEAR(spinner->getRotation(), 10, 1e-3);  // wrapped below 3600
    // The turn uses the full 20 (3590 + 20 - 3600 = 10), but the score uses the decayed speed:
    // 19.80 squared over 100 is about 3.92.
    EXPECT_NEAR(hud->getScore() - score, 20 / 1.01 * 20 / 1.01 / 100, 1e-3);
    // Wrapping keeps the sign: -3595 - 20 = -3615 becomes -15, not 3585.
    spinner->setRotation(-3595);
    advanceWithSpeed(-20, 1);
    EXPECT_NEAR(spinner->getRotation(), -15, 1e-3);
}

TEST_F(WorldGame1Test, TheSpinSoundRestartsOnARiseRefreshesEveryFourTenthsAndStopsAtRest) {
    startFreeSpin();
    recording->clear();
    advanceWithSpeed(30.3f, 1);  // 30 after the decay
    auto spins = plays(WorldGame1::kSpinSound);
    ASSERT_EQ(spins.size(), 1u);
    EXPECT_TRUE(spins[0].loop);
    EXPECT_NEAR(spins[0].pitch, 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(spins[0].pan, 1);
    EXPECT_FLOAT_EQ(spins[0].gain, 1);

    // Below 35 there is no restart, only the refresh every 0.4 s with the pitch of the moment.
    const auto framesToNextSpin = [this] {
        // Steps frame by frame until one more spin play is recorded. The limit of 60 ends the loop
        // when no refresh comes, and a result of 60 then fails the interval check.
        const size_t before = plays(WorldGame1::kSpinSound).size();
        int frames = 0;
        while (plays(WorldGame1::kSpinSound).size() == before && frames < 60) {
            gxtest::runFrames(1);
            ++frames;
        }
        return frames;
    };
    // The first wait starts a frame after the sound did, so only the second runs from refresh to
    // refresh. 0.4 s is 24 frames of 1/60 s; rounding in the summed time may cost one more.
    framesToNextSpin();
    const int interval = framesToNextSpin();
    EXPECT_TRUE(interval == 24 || interval == 25) << interval;
    spins = plays(WorldGame1::kSpinSound);
    ASSERT_EQ(spins.size(), 3u);
    EXPECT_NEAR(spins[2].pitch, layer->getSpeedRotate() / 40, 1e-4);
    EXPECT_LT(spins[2].pitch, spins[1].pitch);
    const auto& calls = recording->calls();
    // A refresh replaces the playing voice, so the voice of the second play must have been stopped
    // when the third began; otherwise the loops would pile up.
    const auto restart = std::find_if(calls.begin(), calls.end(), [&](const gx::AudioCall& c) {
        return c.op == gx::AudioCall::Op::Stop && c.id == spins[1].id;
    });
    EXPECT_NE(restart, calls.end());

    recording->clear();
    // The speed is compared with 30, where the sound last restarted, and not with the roughly 18
    // the spinner has slowed to since: refreshes leave that mark alone. 34.95 - 30 = 4.95 gives no
    // restart, 35.5 - 30 = 5.5 gives one.
    advanceWithSpeed(35.3f, 1);  // 34.95: not more than 5 above 30
    EXPECT_TRUE(plays(WorldGame1::kSpinSound).empty());
    advanceWithSpeed(35.5f * 1.01f, 1);
    EXPECT_EQ(plays(WorldGame1::kSpinSound).size(), 1u);

    const int playing = plays(WorldGame1::kSpinSound).back().id;
    recording->clear();
    // After the decay 0.2 is still far above the speed at which the spinner rests, yet the sound
    // already has to stop.
    advanceWithSpeed(0.2f * 1.01f, 1);
    ASSERT_FALSE(recording->calls().empty());
    EXPECT_EQ(recording->calls().back().op, gx::AudioCall::Op::Stop);
    EXPECT_EQ(recording->calls().back().id, playing);
    EXPECT_EQ(gx::Audio::recording()->activeVoices(), 0u);
}

TEST_F(WorldGame1Test, OnceTheTimeIsOutSwipesDoNothingAndTheGameEndsWhenTheSpinnerRests) {
    startFreeSpin();
    layer->setSpeedRotate(5);
    hud->setTime(0);
    swipe(arc(-45, -135));
    EXPECT_FLOAT_EQ(layer->getSpeedRotate(), 5);

    int frames = 0;
    // From 5 the speed takes about 660 frames to die away; 2000 only bounds the loop. The dialog
    // is looked for before each frame, so it may appear no earlier than in the frame that brings
    // the speed to 0.
    while (layer->getSpeedRotate() != 0 && frames < 2000) {
        EXPECT_FALSE(LayerGameOver::have());
        gxtest::runFrames(1);
        ++frames;
    }
    ASSERT_TRUE(LayerGameOver::have());
    auto* dialog = findChild<LayerGameOver>(scene, LayerGameOver::kName);
    EXPECT_EQ(dialog->getMode(), 2);
    EXPECT_EQ(dialog->getScore(), PlayerProgress::wholePart(hud->getScore()));
    EXPECT_EQ(dialog->getCoin(), hud->getCoin());
    // Experience and score are fractions in the HUD but whole numbers in storage, hence wholePart
    // on the expected side.
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinLevel), hud->getLevel());
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinExp), PlayerProgress::wholePart(hud->getExp()));
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinScore), PlayerProgress::wholePart(hud->getScore()));

    // Two seconds later the finished game must not have opened a second dialog or let the clock
    // run below zero.
    gxtest::runFrames(120);
    EXPECT_EQ(dialog->getScale(), 1);
    EXPECT_EQ(countInScene(LayerGameOver::kName), 1);
    EXPECT_FLOAT_EQ(hud->getTime(), 0);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "0.00");
}

TEST_F(WorldGame1Test, TheLevelUpDialogStopsSwipesButThePauseDialogFreezesNothing) {
    // Replaces the level stored by SetUp, so that the first frame brings up the level-up dialog.
    Kit::saveInteger(StoredKeys::kFreeSpinLevel, 0);
    startFreeSpin();
    gxtest::runFrames(1);
    ASSERT_TRUE(LayerLevelUp::have());
    swipe(arc(-45, -135));
    EXPECT_FLOAT_EQ(layer->getSpeedRotate(), 0);
    scene->removeChildByName(LayerLevelUp::kName);

    swipe(arc(-45, -135));
    const float speed = layer->getSpeedRotate();
    EXPECT_GT(speed, 2.7f);
    LayerPause::create()->addToCurrentScene();
    // Time and score are read with the dialog already up, so the changes checked below happen
    // underneath it.
    const float time = hud->getTime();
    const float score = hud->getScore();
    gxtest::runFrames(30);
    EXPECT_LT(layer->getSpeedRotate(), speed);
    EXPECT_LT(hud->getTime(), time);
    EXPECT_GT(hud->getScore(), score);
}

TEST_F(WorldGame1Test, ResumeShowsTheNewlySelectedSpinnerAtTheOldAngleStillTurningAndTheStoredCoins) {
    startFreeSpin();
    advanceWithSpeed(12, 20);
    // The reference keeps the old node alive once the layer has dropped it; without it,
    // getParent() below would read a destroyed node.
    gx::RefPtr<gx::Node> old(spinnerNode("spinner_01"));
    const float angle = old->getRotation();
    const float speed = layer->getSpeedRotate();
    // A newly built spinner could also stand at 0, and then the angle comparison below would prove
    // nothing.
    ASSERT_NE(angle, 0);

    // Bought and selected in the store while paused.
    Kit::saveBool("spinner_03", true);
    Kit::saveString(kSelectedKey, "spinner_03");
    Kit::saveInteger(StoredKeys::kCoins, 777);
    // Selection and coins are picked up from storage during this call, so both must be saved
    // before it.
    layer->createWhirlo();

    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(spinnerNode("spinner_01"), nullptr);
    gx::Node* spinner = spinnerNode("spinner_03");
    ASSERT_NE(spinner, nullptr);
    EXPECT_FLOAT_EQ(spinner->getRotation(), angle);
    EXPECT_EQ(spinner->getPosition(), spinnerCentre());
    EXPECT_FLOAT_EQ(spinner->getScale(), 1.42f);
    EXPECT_FLOAT_EQ(layer->getSpeedRotate(), speed);
    EXPECT_EQ(hud->getCoin(), 777);
    EXPECT_EQ(hud->getCoinLabel()->getString(), "777");

    gxtest::runFrames(1);
    EXPECT_NEAR(spinner->getRotation(), angle + speed, 1e-3);
}

TEST_F(WorldGame1Test, WithoutASpinnerInTheCatalogueTheModeRunsWithoutOne) {
    // The empty catalogue is loaded before the scene is built, and createWhirlo runs again further
    // down, so both the start and a resume have to cope without a spinner.
    gxtest::loadStoreCatalogue("<store/>");
    startFreeSpin();
    swipe(arc(-45, -135));
    gxtest::runFrames(5);
    layer->createWhirlo();
    gxtest::runFrames(5);
    EXPECT_FLOAT_EQ(layer->getSpeedRotate(), 0);
    EXPECT_EQ(hud->getLevel(), 1);
}

}  // namespace
