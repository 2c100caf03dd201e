// The default window (no --window) on a private X server with a window manager: whatever the
// frame's shape, the window with the manager's decorations lies within the screen's usable area
// and fills it along the frame's longer side, read from the X server (the manager's frame round
// the game's window), not from what the game computed. Skipped where Xvfb, openbox or xdotool is
// missing.
#include <filesystem>
#include <optional>

#include "desktop/WindowRun.h"
// After the test headers: Xlib's macros (None, Bool) would change their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace desktoptest;

// A window's box on the screen, in screen pixels.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// Reads what the X server shows: the screen's usable area (the window manager's work area) and
// the outer box of a top-level window, the manager's frame included.
class ScreenReader {
public:
    explicit ScreenReader(const std::string& display) : _display(XOpenDisplay(display.c_str())) {}
    ~ScreenReader() {
        if (_display) XCloseDisplay(_display);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    bool isOpen() const { return _display != nullptr; }

    Box usableArea() const {
        const Window root = DefaultRootWindow(_display);
        Box area{0, 0, DisplayWidth(_display, 0), DisplayHeight(_display, 0)};
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom workArea = XInternAtom(_display, "_NET_WORKAREA", True);
        if (workArea != None &&
            XGetWindowProperty(_display, root, workArea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            count == 4) {
            const auto* values = reinterpret_cast<const long*>(data);
            area = {int(values[0]), int(values[1]), int(values[2]), int(values[3])};
        }
        if (data) XFree(data);
        return area;
    }

    // The ancestor of the window that is a child of the root: the manager's frame round it.
    Box outerBox(unsigned long window) const {
        Window current = window;
        for (;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(_display, current, &root, &parent, &children, &count)) return {};
            if (children) XFree(children);
            if (parent == root) break;
            current = parent;
        }
        XWindowAttributes a;
        if (!XGetWindowAttributes(_display, current, &a)) return {};
        return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    }

private:
    Display* _display;
};

struct FrameShape {
    const char* name;
    int width, height;
};

void PrintTo(const FrameShape& shape, std::ostream* out) { *out << shape.name; }

class WindowFitTest : public WindowRun, public ::testing::WithParamInterface<FrameShape> {};

TEST_P(WindowFitTest, TheDefaultWindowWithItsDecorationsFitsTheScreen) {
    const FrameShape& shape = GetParam();
    ScreenReader screen(display.name());
    ASSERT_TRUE(screen.isOpen());
    const Box usable = screen.usableArea();
    // By frame 90 (1.5 s) the window has been fitted again if its decorations came late.
    const std::string dump = path("fitted.json");
    launch({GYROLUME_BINARY, "--scene", "menu", "--frame",
            std::to_string(shape.width) + "x" + std::to_string(shape.height), "--frames", "100000", "--data-dir",
            path("data"), "--config-server", "http://127.0.0.1:1/", "--input", script("90 dump " + dump + "\n")});
    const std::optional<unsigned long> window = display.waitForWindow("Gyrolume", 20s);
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(dump); })) << gxtest::readFile(path("game.err"));

    const Box outer = screen.outerBox(*window);
    const gx::Rect client = display.geometry(*window);
    EXPECT_GE(outer.x, usable.x);
    EXPECT_GE(outer.y, usable.y);
    EXPECT_LE(outer.x + outer.width, usable.x + usable.width);
    EXPECT_LE(outer.y + outer.height, usable.y + usable.height);
    // As large as it fits: the side that limits it spans the usable area, give or take a pixel.
    const bool tall = shape.height * usable.width > shape.width * usable.height;
    EXPECT_GE(tall ? outer.height : outer.width, (tall ? usable.height : usable.width) - 1);
    // The frame's shape, so that it shows without bars.
    EXPECT_NEAR(client.size.width,
                client.size.height * static_cast<float>(shape.width) / static_cast<float>(shape.height), 1.5);
}

// A tall phone frame, taller than the screen, and a wide tablet frame, wider than it.
INSTANTIATE_TEST_SUITE_P(Shapes, WindowFitTest,
                         ::testing::Values(FrameShape{"Phone", 1242, 2688}, FrameShape{"Tablet", 2048, 1536}),
                         [](const ::testing::TestParamInfo<FrameShape>& info) { return std::string(info.param.name); });

}  // namespace
