// Where the default window opens: the frame scaled down to fit the display's usable area with the
// window manager's decorations round it, centred there.
#include <gtest/gtest.h>

#include "engine/render/SdlWindowRenderer.h"

namespace {

TEST(WindowPlaceTest, TheWindowWithItsDecorationsFitsTheUsableAreaCentred) {
    struct Case {
        const char* what;
        gx::Size frame;
        SDL_Rect usable;
        gx::WindowBorders borders;
        SDL_Rect expected;
    };
    // Decorations of a usual window manager: a title bar above, thin edges round the rest.
    const gx::WindowBorders titled{20, 1, 5, 1};
    const Case cases[] = {
        {"small frame, kept at 1:1", {720, 960}, {0, 0, 1280, 1024}, {}, {280, 32, 720, 960}},
        {"tall frame, the title bar on the screen", {1242, 2688}, {0, 0, 1280, 1024}, titled, {409, 20, 462, 999}},
        {"wide frame", {2048, 1536}, {0, 0, 1280, 1024}, titled, {1, 40, 1278, 959}},
        {"a panel above the usable area", {1242, 2688}, {0, 30, 1920, 1050}, {}, {717, 30, 485, 1050}},
        {"a second display to the right", {720, 960}, {1920, 0, 1280, 720}, titled, {2299, 20, 521, 695}},
        {"no frame yet", {0, 0}, {0, 0, 1280, 1024}, {}, {639, 511, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SDL_Rect place = gx::fittedWindowPlace(c.frame, c.usable, c.borders);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
        EXPECT_EQ(place.w, c.expected.w);
        EXPECT_EQ(place.h, c.expected.h);
        // The outer box, decorations included, lies within the usable area.
        EXPECT_GE(place.x - c.borders.left, c.usable.x);
        EXPECT_GE(place.y - c.borders.top, c.usable.y);
        EXPECT_LE(place.x + place.w + c.borders.right, c.usable.x + c.usable.w);
        EXPECT_LE(place.y + place.h + c.borders.bottom, c.usable.y + c.usable.h);
    }
}

}  // namespace
