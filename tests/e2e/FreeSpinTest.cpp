// One free-spin game on a fresh install, played through the binary from the menu: the first
// level-up answered, swipes that spin the spinner up and raise the level until the rewards pay
// for the cheapest locked spinner, the pause dialog, the store opened from it and the spinner
// bought there, back, resume with the new spinner, and the game over once the time is out. The
// run happens once; each test checks one step in the dump taken after it, the stored settings
// included. Screenshots are taken at 720x1280; with GYROLUME_SCREENS_DIR set they are copied
// there (that is how docs/screens is made).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/GameRun.h"
#include "engine/render/Image.h"

namespace {

using gxtest::findDumpNode;
using gxtest::findDumpPath;
using gxtest::GameRun;
using Json = rapidjson::Value;

const char* const kCoinKey = "jdmihhsjedncjjodeainjdnu";
const char* const kLevelKey = "jdmihhsjeddddncjjodeainjdnu";
const char* const kExpKey = "jdmihhsjedfffncjjodeainjdnu";
const char* const kScoreKey = "shfksjhjfsscorehud1nethien";
const char* const kSelectedKey = "fdskjljb56vcnl4mfeskjh";
const char* const kBestKey = "kjsdjhgfd";
const char* const kSpinSound = "sfx/sound_fidget_spin.mp3";

// From store_data.xml: the default spinner a fresh install owns, and the cheapest other one.
const char* const kFirstSpinner = "spinner_01";
const char* const kBoughtSpinner = "spinner_02";
constexpr int kBoughtPrice = 50;

const std::string kOptions = "--frame 720x1280 --scene menu --host-ads none --seed 11";

// With a 720x1280 frame the design space fills it: the spinner turns about (360, 580), and the
// level-up dialog's button sits at (360, 440).
const std::string kSwipeAbove = "swipe 60 600 660 600 4";  // left to right above the centre: clockwise
const std::string kSwipeBelow = "swipe 660 560 60 560 4";  // right to left below it: clockwise too
const std::string kCollectTap = "tap 360 440";

// The script's frames. An action at frame F is checked in the dump after F + 2 (a tap ends, and
// its button acts, on F + 1).
constexpr unsigned kMenu = 5;
constexpr unsigned kPlay = 10;
constexpr unsigned kLevelUp = 60;
constexpr unsigned kCollect = 62;
// Spin-up: cycles of two swipes and a tap on the level-up button, which answers a dialog that
// opened during the swipes (and is a touch that does nothing when none is up). Enough cycles to
// reach level 4, and few enough that coasting after them does not reach level 5.
constexpr unsigned kSpinStart = 66;
constexpr unsigned kCycleFrames = 14;
constexpr unsigned kCycles = 25;
constexpr unsigned kSpinEnd = kSpinStart + kCycleFrames * kCycles;
constexpr unsigned kSpunUp = 430;
constexpr unsigned kPause = 440;
constexpr unsigned kStore = 450;
constexpr unsigned kBuy = 460;
constexpr unsigned kBack = 470;
constexpr unsigned kResume = 480;
// The countdown starts with the first point scored (frame 68) and lasts 1800 frames; the spinner
// has come to rest long before.
constexpr unsigned kAtRest = 1820;
constexpr unsigned kGameOver = 1900;

// Level rises to 4 pay 5 + 10 + 15 + 20 coins: exactly the price of the bought spinner.
constexpr int kReachedLevel = 4;
constexpr int kEarnedCoins = 50;
static_assert(kEarnedCoins == kBoughtPrice);

const std::vector<std::string> kScreens = {"freespin.png", "levelup.png", "pause.png", "store.png"};

std::string dumpName(unsigned frame) { return "dump" + std::to_string(frame) + ".json"; }

class Script {
public:
    Script& at(unsigned frame, const std::string& command) {
        _text += std::to_string(frame) + " " + command + "\n";
        return *this;
    }
    // A dump after the frame, read back with dumpName(frame).
    Script& dump(unsigned frame, GameRun& run) { return at(frame, "dump " + run.path(dumpName(frame))); }
    const std::string& text() const { return _text; }

private:
    std::string _text;
};

struct Point {
    double x, y;
};

// The world centre of the store tile showing that price, from a store opened over the menu of a
// fresh install: the same layout and scroll position as over the pause dialog, where the default
// spinner is still the selected one.
std::optional<Point> tileCentre(int price) {
    GameRun probe("");
    Script script;
    script.at(5, "tap-node btn_store").dump(8, probe);
    probe.setScript(script.text());
    if (probe.run(kOptions) != 0) return std::nullopt;
    const rapidjson::Document dump = probe.json(dumpName(8));
    if (!dump.IsObject()) return std::nullopt;
    const Json* scroll = findDumpPath(dump["scene"], {"LayerStore", "store", "ScrollView_1"});
    if (!scroll || (*scroll)["children"].Empty()) return std::nullopt;
    for (const Json& tile : (*scroll)["children"][0]["children"].GetArray()) {
        const Json* label = findDumpPath(tile, {"coin"});
        const Json* picture = findDumpPath(tile, {"bg"});  // the tile's background fills it
        if (label && picture && std::to_string(price) == (*label)["text"].GetString())
            return Point{(*picture)["wx"].GetDouble(), (*picture)["wy"].GetDouble()};
    }
    return std::nullopt;
}

class FreeSpinRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::optional<Point> tile = tileCentre(kBoughtPrice);
        ASSERT_TRUE(tile) << "no store tile priced " << kBoughtPrice;
        _run = std::make_unique<GameRun>("");
        _run->setScript(script(*_run, *tile).text());
        _status = _run->run(kOptions);
        keepScreens();
    }
    static void TearDownTestSuite() { _run.reset(); }

    void SetUp() override {
        ASSERT_TRUE(_run);
        ASSERT_EQ(_status, 0) << _run->output();
    }

    static Script script(GameRun& run, Point tile) {
        Script s;
        s.dump(kMenu, run).at(kPlay, "tap-node play2_btn");
        s.at(kLevelUp, "screenshot " + run.path("levelup.png")).dump(kLevelUp, run);
        s.at(kCollect, "tap-node btn_yes").dump(kCollect + 2, run);
        for (unsigned k = 0; k < kCycles; ++k) {
            const unsigned f = kSpinStart + k * kCycleFrames;
            s.at(f, kSwipeAbove).at(f + 6, kSwipeBelow).at(f + 12, kCollectTap);
        }
        s.dump(kSpunUp, run).at(kSpunUp, "screenshot " + run.path("freespin.png"));
        s.at(kPause, "tap-node pause_btn").dump(kPause + 2, run);
        s.at(kPause + 2, "screenshot " + run.path("pause.png"));
        s.at(kStore, "tap-node btn_store").dump(kStore + 2, run);
        s.at(kStore + 2, "screenshot " + run.path("store.png"));
        s.at(kBuy, "tap " + std::to_string(tile.x) + " " + std::to_string(tile.y)).dump(kBuy + 2, run);
        s.at(kBack, "tap-node back_btn").dump(kBack + 2, run);
        s.at(kResume, "tap-node btn_resume").dump(kResume + 2, run).dump(kResume + 4, run);
        s.dump(kAtRest, run).dump(kGameOver, run);
        return s;
    }

    static void keepScreens() {
        const char* folder = std::getenv("GYROLUME_SCREENS_DIR");
        if (!folder) return;
        for (const std::string& name : kScreens)
            // The docs' pause picture shows a promoted game, which needs the sample server:
            // docs/examples/pause.txt makes it.
            if (name != "pause.png")
                std::filesystem::copy_file(_run->path(name), std::filesystem::path(folder) / name,
                                           std::filesystem::copy_options::overwrite_existing);
    }

    static rapidjson::Document dumpAfter(unsigned frame) { return _run->json(dumpName(frame)); }

    static inline std::unique_ptr<GameRun> _run;
    static inline int _status = -1;
};

// A stored setting, or null when it was never stored.
const Json* setting(const rapidjson::Document& dump, const char* key) {
    const Json& settings = dump["settings"];
    return settings.HasMember(key) ? &settings[key] : nullptr;
}

int storedInt(const rapidjson::Document& dump, const char* key) {
    const Json* value = setting(dump, key);
    return value && value->IsInt() ? value->GetInt() : 0;
}

bool storedBool(const rapidjson::Document& dump, const char* key) {
    const Json* value = setting(dump, key);
    return value && value->IsBool() && value->GetBool();
}

std::string storedString(const rapidjson::Document& dump, const char* key) {
    const Json* value = setting(dump, key);
    return value && value->IsString() ? value->GetString() : "";
}

// Whether the running scene holds a dialog (a direct child) of that name.
bool hasDialog(const rapidjson::Document& dump, const std::string& name) {
    return findDumpPath(dump["scene"], {name}) != nullptr;
}

// The text of the widget at that path from the scene, or "<missing>".
std::string textAt(const rapidjson::Document& dump, std::initializer_list<std::string> path) {
    const Json* node = findDumpPath(dump["scene"], path);
    return node && node->HasMember("text") ? (*node)["text"].GetString() : "<missing>";
}

// The text of a free-spin HUD widget.
std::string hudText(const rapidjson::Document& dump, const std::string& name) {
    const Json* hud = findDumpNode(dump["scene"], "hud_1");
    const Json* node = hud ? findDumpPath(*hud, {name}) : nullptr;
    return node && node->HasMember("text") ? (*node)["text"].GetString() : "<missing>";
}

const Json* spinnerNode(const rapidjson::Document& dump, const std::string& name) {
    return findDumpPath(dump["scene"], {"WorldGame1", name});
}

// The store tiles, in name order of their spinners.
std::vector<const Json*> storeTiles(const rapidjson::Document& dump) {
    std::vector<const Json*> tiles;
    const Json* scroll = findDumpPath(dump["scene"], {"LayerStore", "store", "ScrollView_1"});
    if (!scroll || (*scroll)["children"].Empty()) return tiles;
    for (const Json& tile : (*scroll)["children"][0]["children"].GetArray()) tiles.push_back(&tile);
    return tiles;
}

bool childVisible(const Json& node, const std::string& name) {
    const Json* child = findDumpPath(node, {name});
    return child && (*child)["visible"].GetBool();
}

std::string childFrame(const Json& node, const std::string& name) {
    const Json* child = findDumpPath(node, {name});
    return child && child->HasMember("frame") ? (*child)["frame"].GetString() : "<missing>";
}

struct SpinPlay {
    unsigned frame;
    int id;
    double pitch;
    bool loop;
    double pan;
};

bool isOp(const rapidjson::Document& line, const std::string& op) { return op == line["op"].GetString(); }

std::vector<SpinPlay> spinPlays(const std::vector<rapidjson::Document>& audio) {
    std::vector<SpinPlay> plays;
    for (const auto& line : audio) {
        if (!isOp(line, "play") || std::string(line["path"].GetString()) != kSpinSound) continue;
        plays.push_back({line["frame"].GetUint(), line["id"].GetInt(), line["pitch"].GetDouble(),
                         line["loop"].GetBool(), line["pan"].GetDouble()});
    }
    return plays;
}

// Whether the effect `id` was stopped in a frame from `first` to `last`.
bool stoppedBetween(const std::vector<rapidjson::Document>& audio, unsigned first, unsigned last, int id) {
    return std::ranges::any_of(audio, [&](const rapidjson::Document& line) {
        const unsigned frame = line["frame"].GetUint();
        return frame >= first && frame <= last && isOp(line, "stop") && line["id"].GetInt() == id;
    });
}

TEST_F(FreeSpinRun, FreshInstallMenuOwnsAndSelectsTheDefaultSpinner) {
    const auto dump = dumpAfter(kMenu);
    ASSERT_TRUE(findDumpPath(dump["scene"], {"", "menu", "play2_btn"}));
    EXPECT_TRUE(storedBool(dump, kFirstSpinner));
    EXPECT_EQ(storedString(dump, kSelectedKey), kFirstSpinner);
    EXPECT_EQ(setting(dump, kCoinKey), nullptr);
    EXPECT_EQ(setting(dump, kLevelKey), nullptr);
}

TEST_F(FreeSpinRun, FirstGameOpensTheLevelUpAtOnceAndItsButtonPaysFiveCoins) {
    const auto open = dumpAfter(kLevelUp);
    ASSERT_TRUE(hasDialog(open, "LayerLevelUp"));
    EXPECT_EQ(textAt(open, {"LayerLevelUp", "level_up", "lb_coin"}), "5");
    EXPECT_EQ(hudText(open, "level"), "1");
    EXPECT_EQ(hudText(open, "time"), "30.00") << "the countdown waits for the first point";
    EXPECT_EQ(storedInt(open, kLevelKey), 1);
    EXPECT_EQ(storedInt(open, kExpKey), 0);
    EXPECT_EQ(setting(open, kCoinKey), nullptr) << "nothing is paid before the press";
    ASSERT_TRUE(spinnerNode(open, kFirstSpinner));

    const auto collected = dumpAfter(kCollect + 2);
    EXPECT_FALSE(hasDialog(collected, "LayerLevelUp"));
    EXPECT_EQ(storedInt(collected, kCoinKey), 5);
}

TEST_F(FreeSpinRun, SwipesSpinTheSpinnerUpAndItsWhirrRestartsWithRisingPitch) {
    const auto audio = _run->audioLog();
    std::vector<SpinPlay> plays;
    for (const SpinPlay& p : spinPlays(audio))
        if (p.frame >= kSpinStart && p.frame <= kSpinEnd) plays.push_back(p);
    ASSERT_GE(plays.size(), 10u);

    int newHighs = 0;
    double highest = 0;
    for (size_t k = 0; k < plays.size(); ++k) {
        EXPECT_TRUE(plays[k].loop);
        EXPECT_EQ(plays[k].pan, 1.0);
        EXPECT_GE(plays[k].pitch, 0.1);
        if (k > 0) {
            EXPECT_TRUE(stoppedBetween(audio, plays[k].frame, plays[k].frame, plays[k - 1].id))
                << "the play at frame " << plays[k].frame << " does not restart the whirr";
        }
        if (plays[k].pitch > highest) ++newHighs;
        highest = std::max(highest, plays[k].pitch);
    }
    EXPECT_GE(newHighs, 8);
    EXPECT_GT(highest, 1.0) << "a spin faster than 40 degrees a frame";

    const auto spun = dumpAfter(kSpunUp);
    ASSERT_TRUE(spinnerNode(spun, kFirstSpinner));
    EXPECT_NE((*spinnerNode(spun, kFirstSpinner))["rotation"].GetDouble(), 0.0);
    EXPECT_LT(std::stod(hudText(spun, "time")), 30.0);
    EXPECT_GT(std::stoi(hudText(spun, "score")), 9000) << "the experience of levels 1 to 3";
}

TEST_F(FreeSpinRun, LevelRisesStoreProgressAndPayFivePerLevel) {
    const auto dump = dumpAfter(kSpunUp);
    EXPECT_FALSE(hasDialog(dump, "LayerLevelUp"));
    EXPECT_EQ(hudText(dump, "level"), std::to_string(kReachedLevel));
    EXPECT_EQ(storedInt(dump, kLevelKey), kReachedLevel);
    EXPECT_EQ(storedInt(dump, kExpKey), 0) << "stored at the rise, when the bar starts again";
    EXPECT_GT(storedInt(dump, kScoreKey), 0);
    EXPECT_LT(storedInt(dump, kScoreKey), std::stoi(hudText(dump, "score")));
    EXPECT_EQ(storedInt(dump, kCoinKey), kEarnedCoins);
    EXPECT_EQ(hudText(dump, "coin"), std::to_string(kEarnedCoins));

    int rises = 0;
    for (const auto& line : _run->bridgeLog()) {
        const std::string text = line.HasMember("text") ? line["text"].GetString() : "";
        const bool submit = text.find("submitScore") != std::string::npos;
        if (submit && text.find("leaderboard_high_score_1") != std::string::npos) ++rises;
    }
    // The first rise comes at score 0, which is never submitted.
    EXPECT_EQ(rises, kReachedLevel - 1) << "each later level-up submits the free-spin score";
}

TEST_F(FreeSpinRun, PauseStoresProgressAndKeepsTheGameRunning) {
    const auto before = dumpAfter(kSpunUp);
    const auto paused = dumpAfter(kPause + 2);
    ASSERT_TRUE(hasDialog(paused, "LayerPause"));
    EXPECT_EQ(storedInt(paused, kCoinKey), kEarnedCoins);
    EXPECT_EQ(storedInt(paused, kLevelKey), kReachedLevel);
    EXPECT_GT(storedInt(paused, kExpKey), 0);
    EXPECT_GT(storedInt(paused, kScoreKey), storedInt(before, kScoreKey));
    EXPECT_LE(storedInt(paused, kScoreKey), std::stoi(hudText(paused, "score")));
    EXPECT_LT(std::stod(hudText(paused, "time")), std::stod(hudText(before, "time")));
}

TEST_F(FreeSpinRun, StoreOpensOverThePauseWithTheEarnedBalanceAndStopsTheWhirr) {
    const auto dump = dumpAfter(kStore + 2);
    ASSERT_TRUE(hasDialog(dump, "LayerStore"));
    EXPECT_TRUE(hasDialog(dump, "LayerPause"));
    EXPECT_EQ(textAt(dump, {"LayerStore", "store", "coin"}), std::to_string(kEarnedCoins));
    const auto tiles = storeTiles(dump);
    ASSERT_GE(tiles.size(), 2u);
    EXPECT_TRUE(childVisible(*tiles[0], "select"));
    EXPECT_FALSE(childVisible(*tiles[0], "coin"));
    EXPECT_EQ(childFrame(*tiles[1], "icon"), "icon_spin_lock.png");
    EXPECT_TRUE(childVisible(*tiles[1], "coin"));

    const auto audio = _run->audioLog();
    // Input comes before the director counts the frame, so what a tap's end does is logged with
    // the frame before.
    EXPECT_TRUE(std::ranges::any_of(audio, [](const rapidjson::Document& line) {
        const unsigned frame = line["frame"].GetUint();
        return frame >= kStore && frame <= kStore + 1 && isOp(line, "stopAll");
    }));
}

TEST_F(FreeSpinRun, BuyingWithTheExactPriceLeavesNothingAndSelectsTheSpinner) {
    const auto dump = dumpAfter(kBuy + 2);
    EXPECT_EQ(storedInt(dump, kCoinKey), 0);
    EXPECT_TRUE(storedBool(dump, kBoughtSpinner));
    EXPECT_TRUE(storedBool(dump, kFirstSpinner));
    EXPECT_EQ(storedString(dump, kSelectedKey), kBoughtSpinner);
    EXPECT_EQ(textAt(dump, {"LayerStore", "store", "coin"}), "0");
    const auto tiles = storeTiles(dump);
    ASSERT_GE(tiles.size(), 2u);
    EXPECT_FALSE(childVisible(*tiles[0], "select"));
    EXPECT_TRUE(childVisible(*tiles[1], "select"));
    EXPECT_FALSE(childVisible(*tiles[1], "coin"));
    EXPECT_EQ(childFrame(*tiles[1], "icon"), std::string(kBoughtSpinner) + "_icon.png");
}

TEST_F(FreeSpinRun, BackLeavesThePauseAndResumePlaysOnWithTheBoughtSpinner) {
    const auto back = dumpAfter(kBack + 2);
    EXPECT_FALSE(hasDialog(back, "LayerStore"));
    EXPECT_TRUE(hasDialog(back, "LayerPause"));
    EXPECT_TRUE(spinnerNode(back, kFirstSpinner));

    const auto resumed = dumpAfter(kResume + 2);
    EXPECT_FALSE(hasDialog(resumed, "LayerPause"));
    EXPECT_FALSE(spinnerNode(resumed, kFirstSpinner));
    const Json* spinner = spinnerNode(resumed, kBoughtSpinner);
    ASSERT_TRUE(spinner);
    EXPECT_EQ(hudText(resumed, "coin"), "0") << "the balance after the purchase";
    EXPECT_EQ(storedString(resumed, kSelectedKey), kBoughtSpinner);

    const auto afterwards = dumpAfter(kResume + 4);
    const Json* later = spinnerNode(afterwards, kBoughtSpinner);
    ASSERT_TRUE(later);
    EXPECT_NE((*later)["rotation"].GetDouble(), (*spinner)["rotation"].GetDouble()) << "the spin goes on";
}

TEST_F(FreeSpinRun, GameEndsOnceTheTimeIsOutWithTheSpinnerAtRest) {
    const auto resting = dumpAfter(kAtRest);
    EXPECT_FALSE(hasDialog(resting, "LayerGameOver"));
    EXPECT_GT(std::stod(hudText(resting, "time")), 0.0);

    const auto over = dumpAfter(kGameOver);
    ASSERT_TRUE(hasDialog(over, "LayerGameOver"));
    EXPECT_EQ(hudText(over, "time"), "0.00");
    const int score = storedInt(over, kScoreKey);
    EXPECT_EQ(hudText(over, "score"), std::to_string(score));
    EXPECT_EQ(textAt(over, {"LayerGameOver", "gameover", "lb_score"}), std::to_string(score));
    EXPECT_EQ(textAt(over, {"LayerGameOver", "gameover", "lb_best"}), "0");
    EXPECT_EQ(textAt(over, {"LayerGameOver", "gameover", "lb_coin"}), "0");
    EXPECT_EQ(storedInt(over, kBestKey), score);
    EXPECT_EQ(storedInt(over, kCoinKey), 0);
    EXPECT_EQ(storedInt(over, kLevelKey), kReachedLevel);
    EXPECT_GT(storedInt(over, kExpKey), 0);
    EXPECT_TRUE(storedBool(over, kBoughtSpinner));

    const auto audio = _run->audioLog();
    const auto plays = spinPlays(audio);
    ASSERT_FALSE(plays.empty());
    EXPECT_LT(plays.back().frame, kAtRest);
    EXPECT_TRUE(stoppedBetween(audio, plays.back().frame + 1, kAtRest, plays.back().id))
        << "the whirr stops when the spinner comes to rest";
}

TEST_F(FreeSpinRun, ScreenshotsAreTakenAtTheFrameSize) {
    for (const std::string& name : kScreens) {
        gx::Image image;
        ASSERT_TRUE(image.initWithFile(_run->path(name))) << name;
        EXPECT_EQ(image.getWidth(), 720) << name;
        EXPECT_EQ(image.getHeight(), 1280) << name;
    }
}

}  // namespace
