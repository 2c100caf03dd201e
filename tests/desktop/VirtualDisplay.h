// VirtualDisplay: a private X server (Xvfb) with a window manager (openbox) for one test, and
// what a player does with it: find a
// program's window by its title, read the window's pixels as the X server shows them, click and
// press keys through the server (xdotool's XTest input, as real input arrives). The server is
// started on a free display number, made this process's DISPLAY, and ended with the object. Used
// from the test's own thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

// Xlib's own declaration of its display type, so that this header need not include Xlib.
typedef struct _XDisplay Display;  // NOLINT(bugprone-reserved-identifier): the name is Xlib's

namespace desktoptest {

class VirtualDisplay {
public:
    // Whether Xvfb, openbox and xdotool are installed (the tests skip without them).
    static bool isAvailable();

    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts a screen of that size and its window manager; false when either does not come up.
    bool start(int width, int height);
    // The DISPLAY value of the server (":N").
    const std::string& name() const { return _name; }

    // Starts a program on the display, its standard output and error written to those files.
    // Its process id (-1 when it cannot start); the caller ends it. Ended by a signal should the
    // test's process die first, as are the server and the window manager.
    pid_t launch(std::vector<std::string> words, const std::string& out, const std::string& err);

    // The top-level window with that title once it is mapped; none after the timeout.
    std::optional<unsigned long> waitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    // The window's place on the screen in screen pixels; an empty rect when it is gone.
    gx::Rect geometry(unsigned long window);
    // The window's pixels as the server has them (RGBA8, the window's size); false when gone.
    bool capture(unsigned long window, gx::Image& out);
    // A left click at a point of the window (window pixels, y down).
    bool click(unsigned long window, gx::Point at);
    // The mouse wheel turned over a point of the window (window pixels, y down): `notches` away
    // from the player, negative towards (X's buttons 4 and 5).
    bool scroll(unsigned long window, gx::Point at, int notches);
    // A key press and release (an X key name such as F11) to the window under the pointer.
    bool key(unsigned long window, const std::string& name);

private:
    bool xdotool(const std::string& arguments);

    pid_t _server = -1;
    pid_t _windowManager = -1;
    std::string _name;
    Display* _display = nullptr;
};

}  // namespace desktoptest
