/*
 * Checks the Kit helpers group by group, mostly with literal inputs and expected results. The
 * settings tests run on a storage fixture and can drop the live settings object to read values
 * back from the file. Kit::getRatio takes no argument and works from the view installed in the
 * shared Director, so each ratio case installs its own view before asking. The remaining tests are
 * plain calls on times, text, geometry, angles and value maps, with weight on bounds and on
 * malformed or out-of-range input.
 */
#include "foundation/Kit.h"

#include <gtest/gtest.h>

#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "engine/director/Director.h"
#include "support/EngineFixture.h"
#include "support/StorageFixture.h"

using gx::Point;

namespace {

class KitSettings : public gxtest::StorageTest {
protected:
    // Opens the stored settings again from the file, as the next launch would.
    void relaunch() { gx::StoredSettings::destroyInstance(); }
};

void setVisibleSize(gx::Size visible) {
    // A frame of exactly the visible size under a design resolution of the same size.
    gx::View* view = gx::View::create("test");
    view->setFrameSize(visible);
    // Equal frame and design sizes leave nothing to scale or crop, so getRatio sees exactly the
    // size given here.
    view->setDesignResolutionSize(visible, gx::ResolutionPolicy::NoBorder);
    gx::Director::getInstance()->setView(view);
}

void setScreen(gx::Size frame) { gxtest::useGameView(frame); }

}  // namespace

TEST_F(KitSettings, AFreshInstallationReadsTheDefaults) {
    EXPECT_EQ(Kit::loadInteger("jdmihhsjedncjjodeainjdnu"), 0);
    EXPECT_EQ(Kit::loadInteger("jdmihhsjeddddncjjodeainjdnu"), 0);
    EXPECT_EQ(Kit::loadInteger("jdmihhsjedfffncjjodeainjdnu"), 0);
    EXPECT_EQ(Kit::loadInteger("shfksjhjfsscorehud1nethien"), 0);
    EXPECT_EQ(Kit::loadInteger("kjsdjhgfd"), 0);
    EXPECT_EQ(Kit::loadString("fdskjljb56vcnl4mfeskjh", ""), "");
    EXPECT_TRUE(Kit::loadBool("mlksgghdfds", true));
}

TEST_F(KitSettings, SavedValuesReachTheFileAtOnceAndSurviveARelaunch) {
    Kit::saveInteger("jdmihhsjedncjjodeainjdnu", 125);
    Kit::saveString("fdskjljb56vcnl4mfeskjh", "spinner_3");
    Kit::saveBool("mlksgghdfds", false);
    // Free-spin experience is a float stored by truncation.
    Kit::saveInteger("jdmihhsjedfffncjjodeainjdnu", static_cast<int>(12.75f));
    // Without this the loads below could be answered from memory. Their defaults differ from the
    // saved values, so a lost value cannot pass as a stored one.
    relaunch();
    EXPECT_EQ(Kit::loadInteger("jdmihhsjedncjjodeainjdnu"), 125);
    EXPECT_EQ(Kit::loadString("fdskjljb56vcnl4mfeskjh", ""), "spinner_3");
    EXPECT_FALSE(Kit::loadBool("mlksgghdfds", true));
    EXPECT_EQ(Kit::loadInteger("jdmihhsjedfffncjjodeainjdnu"), 12);
}

// An integer read takes the leading digits of a text, so "37 points" gives 37, and a stored 1
// reads as true.
TEST_F(KitSettings, AValueOfAnotherTypeIsReadByConversion) {
    Kit::saveString("kjsdjhgfd", "37 points");
    Kit::saveInteger("spinner_1", 1);
    EXPECT_EQ(Kit::loadInteger("kjsdjhgfd"), 37);
    EXPECT_TRUE(Kit::loadBool("spinner_1", false));
}

TEST(Kit, RatioBandsAndTheirSharedBounds) {
    struct Case {
        gx::Size visible;
        float ratio;
    };
    // The longer side is divided by the shorter, so 1280x720 gives the same 1.777 as 720x1280.
    // Ratios near a known class snap to its constant: 1.71 and 1.85 both become 1.777, 1.63 and
    // 1.70 become 1.666. Outside the bands the plain quotient comes back, as with 1.86, 1.6 and
    // 1.27.
    const Case cases[] = {
        {{720, 1280}, 1.777f}, {{720, 960}, 1.333f},  {{1280, 1920}, 1.5f},   {{500, 1000}, 2.0f},
        {{1000, 1710}, 1.777f}, {{1000, 1850}, 1.777f}, {{1000, 1860}, 1.86f},  {{1000, 1700}, 1.666f},
        {{1000, 1630}, 1.666f}, {{1000, 1600}, 1.6f},   {{1000, 1530}, 1.5f},   {{1000, 1430}, 1.5f},
        {{1000, 1280}, 1.333f}, {{1000, 1270}, 1.27f},  {{1280, 720}, 1.777f},  {{1000, 1000}, 1.0f},
        {{1000, 1705}, 1.705f},  // between two bands
    };
    for (const auto& c : cases) {
        setVisibleSize(c.visible);
        EXPECT_FLOAT_EQ(Kit::getRatio(), c.ratio) << c.visible.width << "x" << c.visible.height;
    }
}

TEST(Kit, ScreensThroughTheNoBorderPolicyGiveTheirRatioClass) {
    struct Case {
        gx::Size frame;
        float ratio;
    };
    const Case cases[] = {
        {{1536, 2048}, 1.333f},
        {{1080, 1920}, 1.777f},
        {{1200, 1920}, 1.6f},
        {{1440, 2960}, 2960.f / 1440.f},
    };
    for (const auto& c : cases) {
        setScreen(c.frame);
        EXPECT_NEAR(Kit::getRatio(), c.ratio, 1e-5) << c.frame.width << "x" << c.frame.height;
    }
    // 2048 / 1536 is 1.33333, so equality holds only if the class constant itself is returned, not
    // the quotient.
    setScreen({1536, 2048});
    EXPECT_TRUE(Kit::getRatio() == 1.333f) << "callers compare for equality";
}

// 3725 seconds are 1 h, 2 min and 5 s. Formats without an hour field carry the hours into the
// minutes, giving 62:05, and the leading field grows past two digits when needed, as 100 hours
// show.
TEST(Kit, TimeFormats) {
    EXPECT_EQ(Kit::convertSecondTo_HHMMSS(3725), "01:02:05");
    EXPECT_EQ(Kit::convertSecondTo_HHMMSS(0), "00:00:00");
    EXPECT_EQ(Kit::convertSecondTo_HHMMSS(360000), "100:00:00");
    EXPECT_EQ(Kit::convertSecondTo_MMSS(3725), "62:05");
    EXPECT_EQ(Kit::convertSecondTo_MSS(65), "1:05");
    EXPECT_EQ(Kit::convertSecondTo_MSS(9), "0:09");
    EXPECT_EQ(Kit::convertSecondToFormat(3725, "hhmmss"), "01:02:05");
    EXPECT_EQ(Kit::convertSecondToFormat(3725, "mss"), "62:05");
}

TEST(Kit, ReplaceString) {
    // The replacement contains the searched text, so the search has to go on behind what it
    // inserted or it would never finish.
    EXPECT_EQ(Kit::replaceString("a-b-c", "-", "+-"), "a+-b+-c");
    // One pass turns the two pairs into "aa"; scanning the result again would shrink it to "a".
    EXPECT_EQ(Kit::replaceString("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(Kit::replaceString("abc", "", "x"), "abc");
    EXPECT_EQ(Kit::replaceString("", "a", "b"), "");
}

// The origin is the larger of the two origins and the size is the smaller far edge minus that
// origin. Apart, this gives 10 - 20 = -10 and 10 - 30 = -20, so callers can detect a miss by a
// negative size.
TEST(Kit, RectIntersectionHasANegativeSizeWhenApart) {
    EXPECT_EQ(Kit::rectIntersection({0, 0, 10, 10}, {5, 2, 10, 4}), gx::Rect(5, 2, 5, 4));
    EXPECT_EQ(Kit::rectIntersection({0, 0, 10, 10}, {20, 30, 5, 5}), gx::Rect(20, 30, -10, -20));
}

TEST(Kit, PointInPolygonByWindingNumber) {
    const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The reversed order changes the sign of the winding number, and a point inside must be
    // accepted for either sign.
    const std::vector<Point> clockwise(square.rbegin(), square.rend());
    // A star-shaped pentagram whose centre is wound twice.
    const std::vector<Point> star{{50, 100}, {80, 0}, {0, 60}, {100, 60}, {20, 0}};
    struct Case {
        const std::vector<Point>* polygon;
        Point p;
        bool inside;
    };
    // The point at y = -0.5 is outside, though cutting its coordinate to a whole number would put
    // it on the bottom edge. The star's centre counts as inside, where an even-odd test would call
    // it outside.
    const Case cases[] = {
        {&square, {5, 5}, true},      {&square, {15, 5}, false},   {&clockwise, {5, 5}, true},
        {&square, {5, -0.5f}, false},
        {&square, {0, 5}, true},      {&square, {10, 5}, false},   // left edges count as inside, right edges do not
        {&star, {50, 40}, true},      {&star, {50, 95}, true},     {&star, {5, 5}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Kit::pointInPolygon(c.p, *c.polygon), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_FALSE(Kit::pointInPolygon({0, 0}, {}));
    // The result is the cross product of the edge and the vector to the point, here 10 * 5 - 5 * 0
    // = 50: positive on the left, negative on the right.
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {10, 0}, {5, 5}), 50);
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {10, 0}, {5, -5}), -50);
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {1, 0}, {0.5f, 0.9f}), 0) << "truncated toward zero";
    // The product is far beyond the int range, where a bare cast would be undefined, so the result
    // is held at the largest int.
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {1e30f, 0}, {0, 1e30f}), std::numeric_limits<int>::max());
}

TEST(Kit, FixRotateBringsAnglesIntoTheirPeriod) {
    struct Case {
        float angle, to90, to180, to360;
    };
    // Zero and negative whole turns end at 0, while positive ones end at the top of the range: 360
    // gives 90, 180 and 360. Otherwise periods are added or removed, so -730 becomes -730 + 3 *
    // 360 = 350.
    const Case cases[] = {
        {0, 0, 0, 0},         {45, 45, 45, 45},      {90, 90, 90, 90},    {360, 90, 180, 360},
        {370, 10, 10, 10},    {720, 90, 180, 360},   {-10, 80, 170, 350}, {-360, 0, 0, 0},
        {-730, 80, 170, 350},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Kit::fixRotate_0_90(c.angle), c.to90, 1e-3) << c.angle;
        EXPECT_NEAR(Kit::fixRotate_0_180(c.angle), c.to180, 1e-3) << c.angle;
        EXPECT_NEAR(Kit::fixRotate_0_360(c.angle), c.to360, 1e-3) << c.angle;
    }
    // Neighbouring floats near 1e30 lie far more than 360 apart, so subtracting one period would
    // leave the value unchanged.
    const float huge = Kit::fixRotate_0_360(1e30f);  // whole periods cannot be subtracted one by one
    EXPECT_TRUE(huge >= 0 && huge <= 360) << huge;
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(Kit::fixRotate_0_360(bad), 0.f) << "returns instead of looping forever";
}

TEST(Kit, JsonArrayTextToList) {
    using List = std::vector<std::string>;
    // Strings and integers are kept as text, while fractions, booleans, nulls and objects are
    // skipped. Text that is not a complete JSON array becomes the single entry of the list.
    EXPECT_EQ(Kit::convertJsonArrayStrToList(""), List{});
    EXPECT_EQ(Kit::convertJsonArrayStrToList(R"(["a", 12, 1.5, true, null, -3, {"x":1}, "b"])"),
              (List{"a", "12", "-3", "b"}));
    EXPECT_EQ(Kit::convertJsonArrayStrToList("plain text"), List{"plain text"});
    EXPECT_EQ(Kit::convertJsonArrayStrToList(R"({"a":1})"), List{R"({"a":1})"});
    EXPECT_EQ(Kit::convertJsonArrayStrToList("[1, 2"), List{"[1, 2"});
    // Deep unclosed nesting must be turned down without exhausting the stack.
    EXPECT_EQ(Kit::convertJsonArrayStrToList(std::string(100000, '[')).size(), 1u);
}

TEST(Kit, PolylinePointsAreRelativeToTheObjectWithYDown) {
    gx::ValueMap object{{"x", gx::Value(100)},
                        {"y", gx::Value(200.5)},
                        {"polylinePoints", gx::Value(gx::ValueVector{
                                               gx::Value(gx::ValueMap{{"x", gx::Value(0)}, {"y", gx::Value(0)}}),
                                               gx::Value(gx::ValueMap{{"x", gx::Value(10)}, {"y", gx::Value(-20)}}),
                                           })}};
    // The second point is 100 + 10 and 200.5 - (-20) = 220.5, since the offset's y is subtracted.
    EXPECT_EQ(Kit::convertPolyLine(object), (std::vector<Point>{{100, 200.5f}, {110, 220.5f}}));
    EXPECT_TRUE(Kit::convertPolyLine({}).empty());
}
