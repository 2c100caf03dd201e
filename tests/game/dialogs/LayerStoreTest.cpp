// The spinner catalogue (reading, granting the first default, lookups, bad files) and the store
// dialog built from the real layout: tiles placed by "pos", what locked and unlocked tiles show,
// the scroll to the selected tile, buying and selecting by tapping tiles, the balance, and
// entries with bad attributes.
#include "dialogs/LayerStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "engine/ui/SheetFixture.h"
#include "engine/ui/Widgets.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "foundation/Sound.h"
#include "support/EngineFixture.h"
#include "support/StorageFixture.h"

namespace {

// Covers the spinner catalogue as data and the store dialog built from it. A test writes its own
// store_data.xml, loads it through loadCatalogue, sets balance and selection in the stored
// settings, and only then opens the store, because the tiles show the state they find. Tiles are
// found by their position and tapped; the results are read back from the settings, the labels and
// the recorded clicks. Loading can itself store a first default and select it, so a test that
// needs another selection writes it after loading.
const char* const kCoinKey = "jdmihhsjedncjjodeainjdnu";
const char* const kSelectedKey = "fdskjljb56vcnl4mfeskjh";
const char* const kClick = "sfx/button_click.mp3";

// Stored settings in a temporary folder, the game's resources with a catalogue of the test's own
// in front of them, the game's sound table on a recording back end, and a running scene.
class StoreTest : public gxtest::StorageTest {
protected:
    void SetUp() override {
        // Prepares the temporary settings first, so nothing that follows reads or writes settings
        // left from another test.
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        // The test's folder is searched before the resource root, so its store_data.xml hides the
        // game's own while layout and pictures still come from the resources.
        gx::FileLookup::getInstance().setSearchPaths({catalogueDir.path()});
        recording = &gx::Audio::useRecordingBackend();
        Sound::share()->PreloadSound("sound.json");
        gxtest::startScene();
    }
    void TearDown() override {
        gx::Audio::shutdown();
        StorageTest::TearDown();
    }

    // Writes the catalogue file with these elements inside its root, and loads it.
    void loadCatalogue(const std::string& items) {
        // The elements are wrapped in a root element, since the reader takes the children of the
        // root as entries.
        gxtest::writeFile(catalogueDir.path() + "/store_data.xml", "<store>" + items + "</store>");
        LayerStore::load();
    }
    // A store over the running scene.
    LayerStore* openStore() {
        LayerStore* store = LayerStore::create();
        EXPECT_TRUE(store);
        if (store) store->addToCurrentScene();
        return store;
    }
    static gx::Node* root(LayerStore* store) { return store->getChildren().at(0); }
    static gx::ScrollView* scroll(LayerStore* store) {
        return findChild<gx::ScrollView>(root(store), "ScrollView_1");
    }
    // The tile of the spinner, found by the position "pos" gave it.
    static gx::Widget* tileAt(LayerStore* store, gx::Point position) {
        // Compares positions exactly, which works because the tile gets the numbers written in
        // "pos". Returns null when no tile stands there, and the first one when several do.
        for (gx::Node* tile : scroll(store)->getChildren())
            if (tile->getPosition() == position) return dynamic_cast<gx::Widget*>(tile);
        return nullptr;
    }
    static bool selected(gx::Node* tile) { return tile->getChildByName("select")->isVisible(); }
    static gx::TextBMFont* price(gx::Node* tile) { return findChild<gx::TextBMFont>(tile, "coin"); }
    static std::string iconFrame(gx::Node* tile) {
        auto* icon = findChild<gx::ImageView>(tile, "icon");
        // An image without a picture gives "", so a missing frame can be compared like any name.
        return icon->getPicture() ? icon->getTextureName() : "";
    }
    // The spinner picture shown darkened under the lock; "" when none shows.
    static std::string silhouetteFrame(gx::Node* tile) {
        auto* silhouette = findChild<gx::ImageView>(tile, "silhouette");
        // Needs both visibility and a picture: an unlocked tile hides the silhouette, and a hidden
        // one must count as none.
        return silhouette->isVisible() && silhouette->getPicture() ? silhouette->getTextureName() : "";
    }
    static bool pillShown(gx::Node* tile) { return tile->getChildByName("price_pill")->isVisible(); }
    // Touches the centre of the node, as a finger would.
    static void tap(gx::Node* node) {
        gxtest::tapCentre(node);
    }
    int clicks() const {
        int n = 0;
        // Counts only the starting of the click sound; other sounds and operations in the
        // recording are passed over.
        for (const gx::AudioCall& call : recording->calls())
            n += call.op == gx::AudioCall::Op::Play && call.path == kClick;
        return n;
    }

    // A folder of its own, apart from the settings folder, so tests can compare the settings file
    // without touching the catalogue.
    gxtest::TempDir catalogueDir;
    gx::RecordingBackend* recording = nullptr;
};

// Three spinners whose name order (a, b, c) is not their order in the file nor on screen.
const char* const kThree =
    R"(<c pos="480x100" coin="300" image="spinner_03_icon.png" result="cos/spinners/spinner_03_spin.csb"/>)"
    R"(<a pos="20x700" coin="0" image="spinner_01_icon.png" default="yes" color1="ff5e7e"/>)"
    R"(<b pos="250x400" coin="50" image="spinner_02_icon.png"/>)";

}  // namespace

TEST_F(StoreTest, TheFirstStartGrantsOnlyTheFirstDefaultInNameOrderAndASecondStartStoresNothing) {
    // In the file b_spin comes first, but in name order a_spin does, so granting a_spin shows
    // which order decides.
    loadCatalogue(R"(<b_spin coin="10" default="True"/><a_spin coin="5" default="yes"/><c_spin coin="1"/>)");
    EXPECT_TRUE(Kit::loadBool("a_spin", false));
    EXPECT_FALSE(Kit::loadBool("b_spin", false)) << "later defaults are not granted";
    EXPECT_EQ(Kit::loadString(kSelectedKey, ""), "a_spin");

    // The player has since chosen another spinner; the next launch reads the same settings.
    Kit::saveString(kSelectedKey, "c_spin");
    const std::string settingsFile = dir.path() + "/settings.txt";
    // The whole file is compared, which would reveal any write and not just one to the keys
    // checked here.
    const std::string before = gxtest::readFile(settingsFile);
    // Drops the settings held in memory, so the next load has to read them from the file as a new
    // launch would.
    gx::StoredSettings::destroyInstance();
    LayerStore::load();
    EXPECT_EQ(gxtest::readFile(settingsFile), before);
    EXPECT_EQ(Kit::loadString(kSelectedKey, ""), "c_spin");
}

TEST_F(StoreTest, EveryElementIsAnEntryOfTextAttributesAndALaterTwinReplacesTheFirstWhole) {
    // The second b has neither coin nor pos. If the twins were merged, the values of the first
    // would still show up in the expected map.
    loadCatalogue(R"(<b coin="7 coins" pos="1x2"/><a image="x.png" default="no"/><b color1="00ff00"/>)");
    const LayerStore::Catalogue expected = {{"a", {{"image", "x.png"}, {"default", "no"}}},
                                            {"b", {{"color1", "00ff00"}}}};
    EXPECT_EQ(LayerStore::catalogue(), expected);
    EXPECT_EQ(LayerStore::getdata("a"), expected.at("a"));
    // An unknown name gives an empty map; callers need not check for the name beforehand.
    EXPECT_TRUE(LayerStore::getdata("nope").empty());
    EXPECT_EQ(LayerStore::catalogue(), expected) << "asking for an unknown name adds nothing";
    EXPECT_EQ(Kit::loadString(kSelectedKey, ""), "") << "no default: nothing granted";
}

TEST_F(StoreTest, AMissingOrMalformedCatalogueIsEmptyWithOneLoggedLineAndTheStoreHasNoTiles) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
    };
    const Case cases[] = {{"missing", nullptr},
                          {"not XML", "pos=20x800 coin=5"},
                          {"broken XML", "<store><a pos="},
                          {"no root element", "<?xml version=\"1.0\"?><!-- nothing -->"}};
    // Used as the resource root for the missing file. With the test's copy deleted, the lookup
    // would otherwise fall through to the game's own catalogue.
    gxtest::TempDir emptyResources;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case from three entries, so an empty catalogue afterwards proves that a
        // failed load discards the old one instead of keeping it.
        loadCatalogue(kThree);
        ASSERT_EQ(LayerStore::catalogue().size(), 3u);
        if (c.text) {
            gxtest::writeFile(catalogueDir.path() + "/store_data.xml", c.text);
        } else {
            std::remove((catalogueDir.path() + "/store_data.xml").c_str());
            gx::FileLookup::getInstance().setResourceRoot(emptyResources.path());
        }
        // Created after the good load, so the count below covers the failing load only.
        gx::LogCapture log;
        LayerStore::load();
        EXPECT_TRUE(LayerStore::catalogue().empty());
        EXPECT_EQ(log.lines().size(), 1u);
        // Restored before the dialog is opened, because its layout is read from the game's
        // resources.
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        LayerStore* store = openStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(scroll(store)->getChildrenCount(), 0u);
        EXPECT_EQ(scroll(store)->getInnerContainerSize().height, scroll(store)->getContentSize().height)
            << "no empty stretch to scroll through";
        // Runs one frame with an empty store, since a scroll area without tiles must also survive
        // being updated.
        gxtest::runFrames(1);
        store->removeFromParent();
    }
}

TEST_F(StoreTest, TheSelectedDataFallsBackToTheFirstDefaultThenTheFirstEntry) {
    struct Case {
        const char* catalogue;
        const char* stored;
        const char* expectedImage;  // "" for an empty map
        size_t logged;
    };
    // "gone" is not in the catalogue: with kThree the default a is used, while in the list of z
    // and y there is no default and y is first by name. An empty catalogue gives an empty map and
    // logs nothing.
    const Case cases[] = {
        {kThree, "b", "spinner_02_icon.png", 0},
        {kThree, "gone", "spinner_01_icon.png", 1},
        {kThree, "", "spinner_01_icon.png", 1},
        {R"(<z image="z.png"/><y image="y.png"/>)", "gone", "y.png", 1},
        {"", "a", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.catalogue) + " / " + c.stored);
        loadCatalogue(c.catalogue);
        // Written after loading, because loading kThree may grant and select its default.
        Kit::saveString(kSelectedKey, c.stored);
        gx::LogCapture log;
        const LayerStore::ItemData data = LayerStore::getSelectedData();
        EXPECT_EQ(data.empty() ? "" : data.at("image"), std::string(c.expectedImage));
        EXPECT_EQ(log.lines().size(), c.logged);
        // The stored name stays as it was, so the choice would apply again if the spinner came
        // back to the catalogue.
        EXPECT_EQ(Kit::loadString(kSelectedKey, ""), c.stored) << "the fallback is not stored";
    }
}

TEST_F(StoreTest, TilesArePlacedByPosAndShowWhatThePlayerOwns) {
    Kit::saveInteger(kCoinKey, 1234);
    // Loading grants and selects a, the only default. That is why its tile appears unlocked and
    // selected below without a purchase.
    loadCatalogue(kThree);
    LayerStore* store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getName(), "LayerStore");
    EXPECT_EQ(store->getLocalZOrder(), 3);
    EXPECT_TRUE(LayerStore::have());
    EXPECT_EQ(store->getCoinLabel()->getString(), "1234");
    EXPECT_EQ(root(store)->getPosition(), gx::Point(360, 640));

    ASSERT_EQ(scroll(store)->getChildrenCount(), 3u);
    // Looked up by position because neither file order nor name order matches the layout on
    // screen.
    gx::Widget* a = tileAt(store, {20, 700});
    gx::Widget* b = tileAt(store, {250, 400});
    gx::Widget* c = tileAt(store, {480, 100});
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(iconFrame(a), "spinner_01_icon.png");
    EXPECT_FALSE(price(a)->isVisible());
    EXPECT_FALSE(pillShown(a));
    EXPECT_EQ(silhouetteFrame(a), "");
    EXPECT_TRUE(selected(a));
    // A locked tile shows the lock in place of its icon, together with price and pill, and cannot
    // be the selected one.
    for (gx::Widget* locked : {b, c}) {
        EXPECT_EQ(iconFrame(locked), "icon_spin_lock.png");
        EXPECT_TRUE(price(locked)->isVisible());
        EXPECT_TRUE(pillShown(locked));
        EXPECT_FALSE(selected(locked));
    }
    EXPECT_EQ(silhouetteFrame(b), "spinner_02_icon.png") << "each lock shows its own spinner";
    EXPECT_EQ(silhouetteFrame(c), "spinner_03_icon.png");
    EXPECT_EQ(price(c)->getString(), "300");
    // Highest 700 + lowest 100 + the tile's 240.
    EXPECT_EQ(scroll(store)->getInnerContainerSize(), gx::Size(700, 1040));
}

TEST_F(StoreTest, TheStoreOpensScrolledToTheSelectedTile) {
    struct Case {
        const char* catalogue;
        const char* selected;
        float contentHeight;
        float offset;
    };
    // The content height is 2400 + 100 + 240 = 2740, from the highest and lowest tile and the
    // tile's own height. None of the entries is a default, so loading selects nothing.
    const char* const tall = R"(<a pos="20x2400"/><b pos="250x100"/><c pos="480x700"/>)";
    // For a the offset is 320 - 2400 = -2080 and for c it is 320 - 700 = -380. For b it would be
    // 320 - 100 = 220, and positive offsets are held at 0.
    const Case cases[] = {
        {tall, "a", 2740, 320 - 2400},  // half the 640 high view minus the tile's y
        {tall, "c", 2740, 320 - 700},
        {tall, "b", 2740, 0},  // would move the content up: held at 0
        {tall, "", 2740, 0},   // nothing selected: as for a tile at y 0
        // 3000 - 2900 + 240 is less than the view: the content is the view's 640, and the
        // offset of -2680 reaches further than that, so it stops at -640.
        {R"(<a pos="20x3000"/><b pos="0x-2900"/>)", "a", 640, -640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.catalogue) + " / " + c.selected);
        loadCatalogue(c.catalogue);
        Kit::saveString(kSelectedKey, c.selected);
        LayerStore* store = openStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(scroll(store)->getInnerContainerSize().height, c.contentHeight);
        // Checked right after opening, without running frames: the scroll is set at once and not
        // animated.
        EXPECT_EQ(scroll(store)->getInnerContainerPosition(), gx::Point(0, c.offset));
        store->removeFromParent();
    }
}

// The price is text, as in the catalogue, because the cases include prices that are not plain
// numbers.
struct BuyCase {
    const char* name;
    int balance;
    const char* price;
    int balanceAfter;
    bool bought;
};

TEST_F(StoreTest, BuyingChargesTheLeadingNumberOfThePriceWhenTheBalanceCoversIt) {
    // Only the leading number counts: "7 coins" takes 7 from 10 and leaves 3. Text without one
    // costs 0, so it can be bought with an empty balance. A negative price takes nothing and also
    // adds nothing: 5 stays 5.
    const BuyCase cases[] = {
        {"exact balance", 50, "50", 0, true},
        {"one coin short", 49, "50", 49, false},
        {"price with words", 10, "7 coins", 3, true},
        {"not a number", 0, "free!", 0, true},
        {"negative price", 5, "-20", 5, true},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Spinner a is the default and merely provides a selected tile, so that both the move of
        // the selection and its staying put can be seen.
        loadCatalogue(std::string(R"(<a pos="20x700" image="spinner_01_icon.png" default="yes"/>)") +
                      R"(<b pos="250x700" image="spinner_02_icon.png" coin=")" + c.price + R"("/>)");
        Kit::saveInteger(kCoinKey, c.balance);
        Kit::saveString(kSelectedKey, "a");
        // The settings persist between rounds, so what an earlier purchase stored has to be undone
        // before the store opens and draws its tiles.
        Kit::saveBool("b", false);
        LayerStore* store = openStore();
        ASSERT_TRUE(store);
        gx::Widget* a = tileAt(store, {20, 700});
        gx::Widget* b = tileAt(store, {250, 700});
        EXPECT_EQ(price(b)->getString(), c.price) << "shown as written";
        recording->clear();

        tap(b);
        // The click sounds even when the purchase is refused.
        EXPECT_EQ(clicks(), 1);
        EXPECT_EQ(Kit::loadInteger(kCoinKey), c.balanceAfter);
        EXPECT_EQ(store->getCoinLabel()->getString(), std::to_string(c.balanceAfter));
        EXPECT_EQ(Kit::loadBool("b", false), c.bought);
        // A purchase also selects the spinner; a refusal leaves the earlier selection alone.
        EXPECT_EQ(Kit::loadString(kSelectedKey, ""), c.bought ? "b" : "a");
        EXPECT_EQ(selected(b), c.bought);
        // Exactly one of the two tiles is marked, whichever way the tap went.
        EXPECT_NE(selected(a), c.bought);
        EXPECT_EQ(price(b)->isVisible(), !c.bought);
        EXPECT_EQ(pillShown(b), !c.bought);
        EXPECT_EQ(iconFrame(b), c.bought ? "spinner_02_icon.png" : "icon_spin_lock.png");
        EXPECT_EQ(silhouetteFrame(b), c.bought ? "" : "spinner_02_icon.png");
        store->removeFromParent();
    }
}

TEST_F(StoreTest, AnOwnedTileIsSelectedForFreeAndASecondDefaultIsStillBought) {
    // Only a is granted on loading. The second default, b, looks unlocked but is not stored as
    // owned, and its price still applies when it is tapped.
    loadCatalogue(R"(<a pos="20x700" image="spinner_01_icon.png" default="yes"/>)"
                  R"(<b pos="250x700" image="spinner_02_icon.png" coin="30" default="yes"/>)"
                  R"(<c pos="480x700" image="spinner_03_icon.png" coin="900"/>)");
    // Ownership is a stored flag under the spinner's name, so c is free to select even though its
    // price of 900 is far above the balance.
    Kit::saveBool("c", true);
    Kit::saveInteger(kCoinKey, 100);
    LayerStore* store = openStore();
    ASSERT_TRUE(store);
    gx::Widget* a = tileAt(store, {20, 700});
    gx::Widget* b = tileAt(store, {250, 700});
    gx::Widget* c = tileAt(store, {480, 700});
    EXPECT_FALSE(price(b)->isVisible()) << "a default is shown unlocked";
    EXPECT_EQ(iconFrame(c), "spinner_03_icon.png");

    tap(c);
    EXPECT_EQ(Kit::loadString(kSelectedKey, ""), "c");
    EXPECT_EQ(Kit::loadInteger(kCoinKey), 100);
    EXPECT_TRUE(selected(c));
    EXPECT_FALSE(selected(a));

    // Compared as a whole file, so even rewriting the balance or the selection with another value
    // would be noticed.
    const std::string before = gxtest::readFile(dir.path() + "/settings.txt");
    tap(c);
    EXPECT_EQ(gxtest::readFile(dir.path() + "/settings.txt"), before)
        << "the selected tile again changes nothing";
    EXPECT_TRUE(selected(c));

    tap(b);
    // The price of 30 is taken: 100 - 30 = 70.
    EXPECT_EQ(Kit::loadInteger(kCoinKey), 70) << "only stored ownership makes a spinner free";
    EXPECT_TRUE(Kit::loadBool("b", false));
    EXPECT_TRUE(selected(b));
    EXPECT_FALSE(selected(c));
    // All three taps click, including the one on the tile that was already selected.
    EXPECT_EQ(clicks(), 3);
}

TEST_F(StoreTest, AnEntryWithABadPositionOrAMissingPictureStillGetsATileThatDrawsNothingForIt) {
    // A comma in place of the x, and a value that is not a number. Both positions are given up as
    // a whole for (0, 0), so not even the valid 20 or 3 is kept.
    loadCatalogue(R"(<a pos="20,700" image="no_such_frame.png" default="yes"/>)"
                  R"(<b pos="nanx3" image="also_missing.png" coin="5"/>)");
    // Just enough for b, so the tap further down goes through as a purchase.
    Kit::saveInteger(kCoinKey, 5);
    gx::LogCapture log;
    LayerStore* store = openStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.contains("no_such_frame.png"));
    ASSERT_EQ(scroll(store)->getChildrenCount(), 2u);
    for (gx::Node* tile : scroll(store)->getChildren()) EXPECT_EQ(tile->getPosition(), gx::Point(0, 0));
    // Both tiles lie at the same point, so they cannot be told apart by position; the index in
    // name order is used instead.
    gx::Node* a = scroll(store)->getChildren()[0];
    gx::Node* b = scroll(store)->getChildren()[1];
    // Collects the quads that would be drawn. An empty list after drawing a node means that the
    // node draws nothing, in place of a stray or stale picture.
    gxtest::RecordingRenderer renderer;
    renderer.drawNode(a->getChildByName("icon"));
    EXPECT_TRUE(renderer.quads.empty());
    EXPECT_TRUE(log.contains("also_missing.png")) << "the lock's silhouette asks for the picture too";
    renderer.drawNode(b->getChildByName("silhouette"));
    EXPECT_TRUE(renderer.quads.empty());

    tap(b);  // bought: its missing picture replaces the lock
    EXPECT_TRUE(Kit::loadBool("b", false));
    renderer.drawNode(b->getChildByName("icon"));
    EXPECT_TRUE(renderer.quads.empty());
    // Runs a frame over the whole scene to show that tiles without pictures do not upset normal
    // drawing.
    gxtest::runFrames(1);
}

TEST_F(StoreTest, BackClicksAndClosesTheStore) {
    loadCatalogue(kThree);
    LayerStore* store = openStore();
    ASSERT_TRUE(store);
    // Leaves only the sounds made from here on, so the single click must come from the back
    // button.
    recording->clear();
    tap(root(store)->getChildByName("back_btn"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(LayerStore::have());
}
