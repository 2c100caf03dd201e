/*
 * Plays the colour-matching mode in its real scene, one frame at a time, and checks what a player
 * would see, hear and have stored. A test starts the mode, may seed the random source to choose
 * the next ball, moves the ball onto an arm or past the spinner, and lets a frame decide the
 * outcome. The seeding has to come before the frame that places the ball, and stored coins or a
 * changed catalogue before the start. Frames are made of five sub-steps, each turning the spinner
 * 0.8 degrees and dropping the ball 2 units, and many expected numbers follow from this. Tests
 * that start the mode more than once reset the director between rounds.
 */
#include "gameplay/WorldGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerPause.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "foundation/StoredKeys.h"
#include "foundation/StrTo.h"
#include "game/gameplay/ColorMatchFixture.h"
#include "services/PlayerProgress.h"
#include "support/StoreCatalogue.h"

namespace {

// A ball with this id is caught by whichever arm it touches.
constexpr int kSpecial = Ball::kSpecialColorId;

// The mode started as the menu starts it, on the first default spinner of the catalogue, with
// its parts found in the scene tree.
class WorldGameTest : public gxtest::ColorMatchTest {
protected:
    // Finds the parts by their children, since the spinner and ball are not looked up by names of
    // their own. The spinner is left unchecked because it is null when the catalogue has no
    // spinner; tests that need it must have one selected.
    void start(gx::Size frame = {720, 1280}) {
        gxtest::useGameView(frame);
        scene = WorldGame::createScene();
        gxtest::runScene(scene);
        layer = childOfKind<WorldGame>(scene);
        hud = childOfKind<Hud>(scene);
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(hud, nullptr);
        spinner = childHolding(layer, "color1");
        ball = childHolding(layer, "img");
        ASSERT_NE(ball, nullptr);
    }

    // The first direct child of `parent` that has a direct child of that name.
    static gx::Node* childHolding(const gx::Node* parent, const char* name) {
        for (gx::Node* child : parent->getChildren())
            if (child->getChildByName(name)) return child;
        return nullptr;
    }

    // Reads "color1", "color2" and so on from the selected spinner and stops at the first number
    // missing, so the index in the result is the colour id minus one.
    static std::vector<gx::Color3> palette() {
        std::vector<gx::Color3> colours;
        const auto data = LayerStore::getSelectedData();
        for (int i = 1; data.count("color" + std::to_string(i)); ++i)
            colours.push_back(strTo<gx::Color3>(data.at("color" + std::to_string(i))));
        return colours;
    }

    // Seeds the random source so that the next ball placed gets that colour id: the draws of a
    // placement are the x offset, the one-in-six special draw, then the palette index.
    static void nextBallIs(int colorId) {
        // Tries seeds on a private generator until one yields the wanted id, then gives that seed
        // to the shared one. The order and ranges of the draws must match those of the game, and
        // nothing else may draw from the shared source before the ball is placed.
        const int colours = static_cast<int>(palette().size());
        for (uint64_t seed = 1; seed < 10000; ++seed) {
            gx::Random draws;
            draws.seed(seed);
            // The offset is not needed here, but drawing it moves the generator on as the
            // placement does.
            draws.uniformInt(-120, 120);
            // An ordinary ball takes two draws, a special one only the first: a 0 out of 0 to 5
            // ends the choice.
            const int id = draws.uniformInt(0, 5) == 0 ? kSpecial : draws.uniformInt(1, colours);
            if (id == colorId) {
                gx::Random::getInstance().seed(seed);
                return;
            }
        }
        // Reached when no seed fits, for example for an ordinary id above the size of the palette.
        FAIL() << "no seed gives colour " << colorId;
    }

    gx::Sprite* ballImage() const { return findChild<gx::Sprite>(ball, "img"); }

    // The ball's colour id as the scene shows it: the special picture, or the palette colour.
    int ballColorId() const {
        // The picture is checked first because the special ball has no palette colour of its own.
        if (ballImage()->getSpriteFrame()->getName() == "h3.png") return kSpecial;
        const auto colours = palette();
        const auto found = std::find(colours.begin(), colours.end(), ballImage()->getColor());
        // A colour that is not in the palette gives the palette size plus one, which fails the
        // callers' comparisons; of two equal colours the lower id is returned.
        return static_cast<int>(found - colours.begin()) + 1;
    }

    gx::Node* arm(int number) const { return spinner->getChildByName("color" + std::to_string(number)); }

    // Puts the ball right above the arm, so that it touches it in the next frame's first
    // sub-step (the arm's circle is 32 units, the ball's box 20 units each way, and an arm
    // moves less than 2 units a sub-step).
    void dropOnto(int number) {
        // The arm's position is in the spinner's turning space, so it passes through world space
        // into the layer's. Contact begins at 32 + 20 = 52 units; from 51 the first sub-step's
        // fall leaves 49, which keeps 3 units in hand for the arm's own movement.
        const gx::Point armAt = spinner->convertToWorldSpace(arm(number)->getPosition());
        ball->setPosition(layer->convertToNodeSpace(armAt + gx::Point(0, 51)));
    }
    // Past the spinner, just above the miss line.
    void dropPastTheSpinner() { ball->setPosition(20, 1); }

    // Catches the ball in play on its own arm (the special ball on arm 1) in the next frame.
    void catchTheBall() {
        const int id = ballColorId();
        dropOnto(id == kSpecial ? 1 : id);
        gxtest::runFrames(1);
    }

    // Freezes play as the pause dialog does.
    gx::Node* pause() {
        // A plain node is enough, since play freezes on the presence of a child with this name.
        // Removing the returned node lets play go on.
        gx::Node* node = gx::Node::create();
        scene->addChild(node, 3, "LayerPause");
        return node;
    }

    static float topY() { return VisibleRect::top().y; }

    // None of these are owned here; the scene tree holds them, and each start() finds them anew.
    gx::Scene* scene = nullptr;
    WorldGame* layer = nullptr;
    Hud* hud = nullptr;
    gx::Node* spinner = nullptr;
    gx::Node* ball = nullptr;
};

TEST_F(WorldGameTest, TheSceneHoldsTheBackgroundSpinnerBallAndHudAndTheFirstFramePlacesAndDropsTheBall) {
    for (gx::Size frame : {gx::Size(720, 1280), gx::Size(720, 960)}) {
        SCOPED_TRACE(frame.height);
        start(frame);
        ASSERT_NE(spinner, nullptr);
        EXPECT_EQ(layer->getLocalZOrder(), 0);
        EXPECT_EQ(hud->getLocalZOrder(), 1);
        EXPECT_EQ(layer->getHud(), hud);
        gx::Node* background = layer->getChildren().front();
        EXPECT_EQ(background->getLocalZOrder(), -1);
        EXPECT_NE(background->getChildByName("bg"), nullptr);
        EXPECT_EQ(background->getPosition(), VisibleRect::center());
        // Measured from the top of the visible area, so the ball has the same distance to fall on
        // both screen heights.
        EXPECT_EQ(spinner->getPosition(), VisibleRect::top() - gx::Point(0, 700));
        const auto& children = layer->getChildren();
        EXPECT_LT(std::find(children.begin(), children.end(), spinner),
                  std::find(children.begin(), children.end(), ball))
            << "the ball is drawn over the spinner";

        gxtest::runFrames(1);
        // The first sub-step places the ball 100 above the top and the other four drop it 4 * 2 =
        // 8.
        EXPECT_FLOAT_EQ(ball->getPositionY(), topY() + 100 - 8);
        const float offset = ball->getPositionX() - VisibleRect::center().x;
        EXPECT_LE(std::abs(offset), 120.f);
        // The offset is drawn as a whole number from -120 to 120.
        EXPECT_EQ(offset, std::round(offset));
        EXPECT_NEAR(spinner->getRotation(), 4.f, 1e-4);
        const int id = ballColorId();
        EXPECT_TRUE(id == kSpecial || (id >= 1 && id <= static_cast<int>(palette().size()))) << id;
        gx::Director::getInstance()->reset();
    }
}

TEST_F(WorldGameTest, ACatchScoresPaysStoresAndBurstsInTheBallsColourOrWithTheSpecialPicture) {
    struct Case {
        const char* what;
        int colorId;
        int arm;
        int coins;
    };
    for (const Case& c :
         {Case{"ordinary ball on its own arm", 2, 2, 1}, Case{"special ball on any arm", kSpecial, 3, 3}}) {
        SCOPED_TRACE(c.what);
        // Stored before the start so that the HUD begins with 5: the ordinary catch must end at 6,
        // the special one at 8.
        Kit::saveInteger(StoredKeys::kCoins, 5);
        start();
        nextBallIs(c.colorId);
        gxtest::runFrames(1);
        ASSERT_EQ(ballColorId(), c.colorId);
        const gx::Color3 colour = ballImage()->getColor();
        dropOnto(c.arm);
        // The ball falls 2 units in the sub-step that catches it, so the burst appears that much
        // below where it was put.
        const gx::Point caughtAt = ball->getPosition() - gx::Point(0, 2);
        recording->clear();
        gxtest::runFrames(1);

        EXPECT_EQ(hud->getScore(), 1);
        EXPECT_EQ(hud->getScoreLabel()->getString(), "1");
        EXPECT_EQ(hud->getCoin(), 5 + c.coins);
        EXPECT_EQ(hud->getCoinLabel()->getString(), std::to_string(5 + c.coins));
        EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 5 + c.coins);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sound_change_color"});
        EXPECT_FALSE(LayerWatchVideo::have());

        auto* burst = childOfKind<gx::ParticleSystem>(layer);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->getLocalZOrder(), 10);
        EXPECT_EQ(burst->getPosition(), caughtAt);
        // Ball colours run from 0 to 255 and particle colours from 0 to 1.
        const gx::Color4F tint{colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, 1.f};
        ASSERT_NE(burst->getTexture(), nullptr);
        if (c.colorId == kSpecial) {
            EXPECT_NE(burst->getStartColor(), tint);
            const std::string path = burst->getTexture()->getPath();
            // The last 24 characters are the relative path itself, so the folder in front of it
            // does not matter.
            EXPECT_EQ(path.substr(path.size() - 24), "particle/dropOfIce10.png");
        } else {
            EXPECT_EQ(burst->getStartColor(), tint);
            EXPECT_EQ(burst->getEndColor(), tint);
        }
        EXPECT_FLOAT_EQ(ball->getPositionY(), topY() + 100 - 8) << "the next ball starts in the same sub-step";

        // The burst goes after 1.5 s, also while play is frozen.
        pause();
        // With the frame of the catch this makes 81 frames, 1.35 s, and the burst is still there;
        // twelve more pass the 90 frames of its 1.5 s.
        gxtest::runFrames(80);
        EXPECT_EQ(childOfKind<gx::ParticleSystem>(layer), burst);
        gxtest::runFrames(12);
        EXPECT_EQ(childOfKind<gx::ParticleSystem>(layer), nullptr);
        gx::Director::getInstance()->reset();
    }
}

TEST_F(WorldGameTest, CatchSoundsAlternateStartingWithTheColourChange) {
    start();
    gxtest::runFrames(1);
    std::vector<std::string> sounds;
    // Each catch places the next ball within the same frame, so the loop can move that ball
    // straight away.
    for (int i = 0; i < 4; ++i) {
        recording->clear();
        catchTheBall();
        ASSERT_EQ(hud->getScore(), i + 1);
        const auto played = effectsPlayed();
        sounds.insert(sounds.end(), played.begin(), played.end());
    }
    EXPECT_EQ(sounds,
              (std::vector<std::string>{"sound_change_color", "sound_score", "sound_change_color", "sound_score"}));
}

TEST_F(WorldGameTest, AWrongArmOrAMissShakesTheScreenAndOffersAVideoHalfASecondLater) {
    for (bool wrongArm : {true, false}) {
        SCOPED_TRACE(wrongArm ? "wrong arm" : "miss");
        Kit::saveInteger(StoredKeys::kCoins, 7);
        start();
        // A ball of colour 1 makes arm 2 the wrong one; a special ball would have been caught
        // there.
        nextBallIs(1);
        gxtest::runFrames(1);
        // Gives the offer a score that is not zero, to show that it is passed on and survives the
        // failure.
        hud->plusScore(2);
        if (wrongArm)
            dropOnto(2);
        else
            dropPastTheSpinner();
        recording->clear();
        gxtest::runFrames(1);

        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sound_dead"});
        EXPECT_FALSE(LayerGameOver::have());
        auto* offer = dynamic_cast<LayerWatchVideo*>(scene->getChildByName("LayerWatchVideo"));
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->getLocalZOrder(), 3);
        EXPECT_EQ(offer->getScore(), 2);
        EXPECT_EQ(offer->getCoin(), 7);
        EXPECT_EQ(offer->getMode(), 1);
        // The offer is in the scene from the frame of the failure, which already holds up play,
        // but has no size until its delay is over.
        EXPECT_EQ(offer->getScale(), 0.f);
        EXPECT_EQ(hud->getScore(), 2);

        // The shake: up 50, down 100, up 50, 0.05 s each; meanwhile the next ball waits above
        // the screen and the spinner goes on turning.
        float highest = layer->getPositionY(), lowest = highest;
        const float turned = spinner->getRotation();
        // The three moves last 0.15 s, 9 frames, so twelve see the whole shake. Each move takes 3
        // frames, so its extremes fall on frame ends: up to 50, down to -50 and back to 0.
        for (int i = 0; i < 12; ++i) {
            gxtest::runFrames(1);
            highest = std::max(highest, layer->getPositionY());
            lowest = std::min(lowest, layer->getPositionY());
        }
        EXPECT_NEAR(highest, 50.f, 1e-3);
        EXPECT_NEAR(lowest, -50.f, 1e-3);
        EXPECT_NEAR(layer->getPositionY(), 0.f, 1e-3);
        EXPECT_FLOAT_EQ(ball->getPositionY(), topY() + 100);
        EXPECT_NEAR(spinner->getRotation(), turned + 12 * 4.f, 1e-3);

        // One frame for the failure, twelve for the shake and these fifteen make 28, just short of
        // the 30 frames in half a second; five more go past it.
        gxtest::runFrames(15);
        EXPECT_EQ(offer->getScale(), 0.f) << "28 frames in";
        gxtest::runFrames(5);
        EXPECT_EQ(offer->getScale(), 1.f) << "33 frames in";
        gx::Director::getInstance()->reset();
    }
}

TEST_F(WorldGameTest, AfterAGrantedContinueTheNextFailureShowsTheGameOverAtOnceWithoutAShake) {
    start();
    gxtest::runFrames(1);
    catchTheBall();
    dropPastTheSpinner();
    gxtest::runFrames(1);
    ASSERT_TRUE(LayerWatchVideo::have());
    // Long enough for the offer's half-second delay to be over before it is closed.
    gxtest::runFrames(40);

    // The video was watched: the offer sets the flag and closes, and play goes on.
    LayerWatchVideo::isWatchVideo = true;
    scene->removeChildByName("LayerWatchVideo");
    gxtest::runFrames(1);
    // The ball was already waiting at its starting place, so all five sub-steps drop it, 10 units
    // in place of the 8 after a fresh placement.
    EXPECT_FLOAT_EQ(ball->getPositionY(), topY() + 100 - 10);
    catchTheBall();
    EXPECT_EQ(hud->getScore(), 2);

    dropPastTheSpinner();
    recording->clear();
    gxtest::runFrames(1);
    // Only the first effect is compared, so others may follow it in the same frame.
    EXPECT_EQ(effectsPlayed().front(), "sound_dead");
    EXPECT_FALSE(LayerWatchVideo::have());
    auto* gameOver = dynamic_cast<LayerGameOver*>(scene->getChildByName("LayerGameOver"));
    ASSERT_NE(gameOver, nullptr);
    EXPECT_EQ(gameOver->getScore(), 2);
    EXPECT_EQ(gameOver->getCoin(), hud->getCoin());
    EXPECT_EQ(gameOver->getMode(), 1);
    EXPECT_EQ(gameOver->getScale(), 1.f) << "shown at once";
    // Checked after each frame, because a shake is back at 0 when it ends and a single check at
    // the end would miss it.
    for (int i = 0; i < 12; ++i) {
        gxtest::runFrames(1);
        ASSERT_EQ(layer->getPositionY(), 0.f) << "no shake";
        ASSERT_FLOAT_EQ(ball->getPositionY(), topY() + 100) << "the ball waits";
    }
}

TEST_F(WorldGameTest, WhenTwoArmsTouchTheBallOnlyTheLowerNumberedOneCounts) {
    struct Case {
        int colorId;
        bool caught;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.colorId);
        start();
        nextBallIs(c.colorId);
        gxtest::runFrames(1);
        ASSERT_EQ(ballColorId(), c.colorId);
        // Arm 2 is moved before the ball is dropped, and 10 units aside keeps both arms within the
        // ball's reach. Arm 1 then decides alone: a ball of colour 2 fails although its own arm
        // touches it too.
        arm(2)->setPosition(arm(1)->getPosition() + gx::Point(10, 0));
        dropOnto(1);
        gxtest::runFrames(1);
        EXPECT_EQ(hud->getScore(), c.caught ? 1 : 0);
        EXPECT_EQ(LayerWatchVideo::have(), !c.caught);
        gx::Director::getInstance()->reset();
    }
}

TEST_F(WorldGameTest, UnderThePauseDialogNothingMovesAndTheHudShowsTheBalanceLeftByTheStoreAtOnce) {
    Kit::saveInteger(StoredKeys::kCoins, 30);
    start();
    gxtest::runFrames(1);
    gx::Node* dialog = pause();
    const float turned = spinner->getRotation();
    const gx::Point at = ball->getPosition();
    // Twenty frames of play would have turned the spinner by 80 degrees and dropped the ball 200
    // units.
    gxtest::runFrames(20);
    EXPECT_EQ(spinner->getRotation(), turned);
    EXPECT_EQ(ball->getPosition(), at);

    // A spinner bought in the store meanwhile.
    ASSERT_TRUE(PlayerProgress::getInstance().buySpinner("spinner_02", 26));
    // The purchase leaves 30 - 26 = 4, and the label shows it with no frame run in between.
    EXPECT_EQ(hud->getCoinLabel()->getString(), "4");
    dialog->removeFromParent();
    gxtest::runFrames(1);
    EXPECT_NEAR(spinner->getRotation(), turned + 4.f, 1e-4);
    // A full frame's fall from where the ball stood: the frames spent frozen are not made up
    // afterwards.
    EXPECT_FLOAT_EQ(ball->getPositionY(), at.y - 10);
    EXPECT_EQ(hud->getCoinLabel()->getString(), "4");

    dropPastTheSpinner();
    gxtest::runFrames(1);
    auto* offer = dynamic_cast<LayerWatchVideo*>(scene->getChildByName("LayerWatchVideo"));
    ASSERT_NE(offer, nullptr);
    // The offer must take the balance after the purchase; one kept from the start of play would
    // give the 30 back.
    EXPECT_EQ(offer->getCoin(), 4) << "the coins spent are not handed back at the game over";
}

TEST_F(WorldGameTest, EveryTapReversesTheSpinnerOnTheFrameItArrivesButThePauseButtonDoesNot) {
    start();
    gxtest::runFrames(1);
    const float start = spinner->getRotation();
    tap({100, 300});
    gxtest::runFrames(1);
    EXPECT_NEAR(spinner->getRotation(), start - 4.f, 1e-4);
    tap({600, 900});
    tap({600, 900});
    gxtest::runFrames(1);
    // Two reversals cancel out, so the spinner goes on backwards from -4 to -8; counting them as
    // one would bring it back to the starting angle.
    EXPECT_NEAR(spinner->getRotation(), start - 8.f, 1e-4) << "two taps, two reversals";

    gx::Node* hudRoot = hud->getChildren().front();
    auto* button = findChild<gx::Button>(hudRoot, "pause_btn");
    ASSERT_NE(button, nullptr);
    // The button's position is relative to the HUD's root node, while a tap is given in world
    // coordinates.
    tap(hudRoot->convertToWorldSpace(button->getPosition()));
    ASSERT_TRUE(LayerPause::have());
    scene->removeChildByName("LayerPause");
    gxtest::runFrames(1);
    // Still turning backwards: had the tap reached the spinner as well, it would have turned
    // forwards to -8.
    EXPECT_NEAR(spinner->getRotation(), start - 12.f, 1e-4) << "the pause button's tap is the button's";
}

TEST_F(WorldGameTest, BallsTakeTheSelectedSpinnersColoursInOrderAndNeverAnOrdinaryIdTen) {
    // Starts from an existing spinner so that the new one has the other attributes too, and only
    // its colours are replaced.
    auto entry = LayerStore::getdata("spinner_01");
    for (int i = 1; i <= 12; ++i) {
        char hex[7];
        // The red part carries the colour's number: colour 12 becomes 240, written "f00000", and
        // dividing the red by 20 gives 12 again. The buffer holds six digits and the terminator.
        std::snprintf(hex, sizeof hex, "%02x0000", i * 20);
        entry["color" + std::to_string(i)] = hex;
    }
    std::string big = "<spinner_big";
    for (const auto& [attribute, value] : entry) big += " " + attribute + "=\"" + value + "\"";
    gxtest::loadStoreCatalogue(gxtest::gameCatalogueWith(big + "/>"));
    Kit::saveString("fdskjljb56vcnl4mfeskjh", "spinner_big");
    start();
    std::set<int> ids;
    for (int i = 0; i < 300; ++i) {
        gxtest::runFrames(1);
        if (ballImage()->getSpriteFrame()->getName() == "h3.png") {
            EXPECT_EQ(ballImage()->getColor(), gx::Color3::white());
            ids.insert(kSpecial);
        } else {
            ids.insert(ballImage()->getColor().r / 20);
        }
        // The offer left by a miss would hold the next ball above the screen, so it is removed
        // before that ball is sent past the spinner in turn.
        scene->removeChildByName("LayerWatchVideo");
        dropPastTheSpinner();
    }
    // The spinner defines twelve colours, yet ordinary balls use only the first nine; the 300
    // rounds give every id ample chance to turn up.
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, kSpecial}));
}

TEST_F(WorldGameTest, TheBannerIsHiddenOnFourThirdsScreensAndShownOnOthers) {
    for (const auto& [frame, banner] :
         {std::pair{gx::Size(720, 960), "hideAdmobBanner"}, std::pair{gx::Size(720, 1280), "showAdmobBanner"},
          std::pair{gx::Size(1080, 1920), "showAdmobBanner"}}) {
        SCOPED_TRACE(banner);
        gxtest::useGameView(frame);
        // Drops the calls of earlier rounds, so that the list holds just what creating the layer
        // sends: exactly one banner call.
        bridge.texts.clear();
        ASSERT_NE(WorldGame::create(), nullptr);
        std::vector<std::string> banners;
        for (const std::string& name : bridge.names())
            if (name.find("Banner") != std::string::npos) banners.push_back(name);
        EXPECT_EQ(banners, std::vector<std::string>{banner});
        gx::Director::getInstance()->reset();
    }
}

TEST_F(WorldGameTest, WithoutACatalogueTheModeRunsWithWhiteBallsAndNoSpinner) {
    // Has to be loaded before the start, which looks up the selected spinner.
    gxtest::loadStoreCatalogue("<store/>");
    start();
    EXPECT_EQ(spinner, nullptr);
    gxtest::runFrames(1);
    EXPECT_EQ(ballColorId(), kSpecial);
    // The tap would reverse a spinner; here there is none, and play has to go on regardless.
    tap({360, 640});
    // At 10 units a frame the fall from 100 above a top of 1280 takes about 138 frames, so 150 are
    // enough for the miss.
    gxtest::runFrames(150);
    EXPECT_TRUE(LayerWatchVideo::have()) << "the ball fell past the missing spinner";
    EXPECT_EQ(hud->getScore(), 0);
}

}  // namespace
