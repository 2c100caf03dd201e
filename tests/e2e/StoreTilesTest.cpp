// The store's tiles as the player sees them: a fresh install opens the store over the menu at
// 720x1280 (one design unit a pixel), and the screenshot is read back at the boxes the dump gives.
// Locked tiles show the silhouette of their own spinner, so spinners with different arm counts
// look different under the lock; the owned tile shows no empty price pill.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/GameRun.h"
#include "engine/render/Image.h"

namespace {

using gxtest::findDumpPath;
using gxtest::GameRun;
using Json = rapidjson::Value;

constexpr int kFrameHeight = 1280;
constexpr unsigned kShot = 8;  // the store opens on the tap at frame 5

// A box of the dump: [x, y, w, h] in design units, y up.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

Box boxOf(const Json& node) {
    const Json& b = node["box"];
    auto at = [&b](unsigned i) { return static_cast<int>(std::lround(b[i].GetDouble())); };
    return {at(0), at(1), at(2), at(3)};
}

using Rgb = std::array<int, 3>;

// The pixel at design point (x, y) of a 720x1280 screenshot.
Rgb pixelAt(const gx::Image& image, int x, int y) {
    const int row = kFrameHeight - 1 - y;
    const uint8_t* p = &image.getPixels()[(static_cast<size_t>(row) * image.getWidth() + x) * 4];
    return {p[0], p[1], p[2]};
}

// The sum of the three mean channels over the box.
double meanBrightness(const gx::Image& image, Box box) {
    double sum = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const Rgb p = pixelAt(image, x, y);
            sum += p[0] + p[1] + p[2];
        }
    return sum / (box.w * box.h);
}

class StoreTiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _run = std::make_unique<GameRun>("");
        _run->setScript("5 tap-node btn_store\n" + std::to_string(kShot) + " dump " + _run->path("store.json") + "\n" +
                        std::to_string(kShot) + " screenshot " + _run->path("store.png") + "\n");
        _status = _run->run("--frame 720x1280 --scene menu --host-ads none --seed 11 --frames 10");
    }
    static void TearDownTestSuite() { _run.reset(); }

    void SetUp() override {
        ASSERT_EQ(_status, 0) << _run->output();
        dump = _run->json("store.json");
        ASSERT_TRUE(dump.IsObject());
        ASSERT_TRUE(shot.initWithFile(_run->path("store.png")));
        ASSERT_EQ(shot.getHeight(), kFrameHeight);
    }

    // The first tile whose part `part` has `field` equal to `value` in the dump; null when none.
    const Json* tileWith(const char* part, const char* field, const std::string& value) const {
        const Json* scroll = findDumpPath(dump["scene"], {"LayerStore", "store", "ScrollView_1"});
        if (!scroll || (*scroll)["children"].Empty()) return nullptr;
        for (const Json& tile : (*scroll)["children"][0]["children"].GetArray()) {
            const Json* node = findDumpPath(tile, {part});
            if (node && node->HasMember(field) && value == (*node)[field].GetString()) return &tile;
        }
        return nullptr;
    }

    static inline std::unique_ptr<GameRun> _run;
    static inline int _status = -1;
    rapidjson::Document dump;
    gx::Image shot;
};

TEST_F(StoreTiles, LockedSpinnersWithDifferentArmCountsShowDifferentSilhouettes) {
    // Tiles by their prices in store_data.xml (one ball colour per arm): spinner_02 (3 arms)
    // against spinner_03 (4), spinner_05 (4) against spinner_06 (5).
    const std::array<std::pair<const char*, const char*>, 2> pairs = {{{"50", "100"}, {"250", "400"}}};
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(std::string(first) + " / " + second);
        const Json* a = tileWith("coin", "text", first);
        const Json* b = tileWith("coin", "text", second);
        ASSERT_TRUE(a && b);
        const Json* iconA = findDumpPath(*a, {"icon"});
        const Json* iconB = findDumpPath(*b, {"icon"});
        ASSERT_TRUE(iconA && iconB);
        EXPECT_STREQ((*iconA)["frame"].GetString(), "icon_spin_lock.png");
        EXPECT_STREQ((*iconB)["frame"].GetString(), "icon_spin_lock.png");
        // The two locks compared pixel by pixel over the lock's area.
        const Box boxA = boxOf(*iconA);
        const Box boxB = boxOf(*iconB);
        int differing = 0;
        for (int dy = 0; dy < boxA.h; ++dy)
            for (int dx = 0; dx < boxA.w; ++dx) {
                const Rgb pa = pixelAt(shot, boxA.x + dx, boxA.y + dy);
                const Rgb pb = pixelAt(shot, boxB.x + dx, boxB.y + dy);
                int step = 0;
                for (int c = 0; c < 3; ++c) step = std::max(step, std::abs(pa[c] - pb[c]));
                if (step > 32) ++differing;
            }
        EXPECT_GT(differing, boxA.w * boxA.h / 20) << "the locks look alike";
    }
}

TEST_F(StoreTiles, TheOwnedTileShowsNoPillWhereALockedOneHasItsPrice) {
    const Json* owned = tileWith("icon", "frame", "spinner_01_icon.png");  // the default spinner
    ASSERT_TRUE(owned);
    const Json* price = findDumpPath(*owned, {"coin"});
    const Json* background = findDumpPath(*owned, {"bg"});  // fills the tile
    ASSERT_TRUE(price && background);
    EXPECT_FALSE((*price)["visible"].GetBool());
    // A locked tile's price pill lies 22 to 62 units above the tile's bottom, from 22 units in.
    // Its left end (clear of the coin and the digits) against the tile's background just above
    // the pill: a pill there darkens the area by about 75.
    const Box tile = boxOf(*background);
    const Box pillEnd{tile.x + 30, tile.y + 30, 30, 24};
    const Box above{tile.x + 30, tile.y + 65, 30, 10};
    EXPECT_LT(std::abs(meanBrightness(shot, pillEnd) - meanBrightness(shot, above)), 30);
}

}  // namespace
