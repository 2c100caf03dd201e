#include "desktop/VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace desktoptest {

namespace {

using namespace std::chrono_literals;

bool onPath(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The mapped window named `title` under `parent` (a window manager puts its own frame around
// each top-level window), or 0.
Window findMapped(Display* display, Window parent, const std::string& title) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name && title == name &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
        if (!found) found = findMapped(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

// Whether a window manager that follows the common hints runs on the display.
bool hasWindowManager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data) XFree(data);
    return found;
}

// Starts the program with its standard output and error sent to the files ("" for none), ended
// with a signal should this process die first. Its process id, or -1.
pid_t spawn(std::vector<std::string> words, const std::string& out, const std::string& err, int keepFd = -1) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int outFd = open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(outFd, 1);
    dup2(errFd, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Xlib's default handler ends the process on any error (a window that went away, one partly off
// the screen); the calls here check their results instead.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

void end(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The 8 bits of a channel whose bits in the pixel are `mask`.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long max = mask >> shift;
    return static_cast<uint8_t>(value * 255 / max);
}

}  // namespace

bool VirtualDisplay::isAvailable() { return onPath("Xvfb") && onPath("xdotool") && onPath("openbox"); }

VirtualDisplay::~VirtualDisplay() {
    end(_windowManager);
    if (_display) XCloseDisplay(_display);
    end(_server);
}

bool VirtualDisplay::start(int width, int height) {
    // Xvfb picks a free display number itself and writes it to the descriptor it is given.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const std::string fd = std::to_string(pipeEnds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    _server = spawn({"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-ac"}, "", "", pipeEnds[1]);
    close(pipeEnds[1]);
    if (_server <= 0) {
        close(pipeEnds[0]);
        return false;
    }
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    if (number.empty()) return false;
    _name = ":" + number;
    _display = XOpenDisplay(_name.c_str());
    if (!_display) return false;
    // A window manager, as a player has one: full screen is its job.
    setenv("DISPLAY", _name.c_str(), 1);
    XSetErrorHandler(ignoreXError);
    _windowManager = spawn({"openbox", "--sm-disable"}, "", "");
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (_windowManager > 0 && !hasWindowManager(_display) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    return _windowManager > 0 && hasWindowManager(_display);
}

std::optional<unsigned long> VirtualDisplay::waitForWindow(const std::string& title,
                                                           std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        if (const Window w = findMapped(_display, DefaultRootWindow(_display), title)) return w;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

gx::Rect VirtualDisplay::geometry(unsigned long window) {
    XWindowAttributes a;
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(_display, window, &a) ||
        !XTranslateCoordinates(_display, window, DefaultRootWindow(_display), 0, 0, &x, &y, &child))
        return {};
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(a.width), static_cast<float>(a.height)};
}

bool VirtualDisplay::capture(unsigned long window, gx::Image& out) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(_display, window, &a) || a.width <= 0 || a.height <= 0) return false;
    XImage* image = XGetImage(_display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(a.width) * a.height * 4);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* to = &pixels[(static_cast<size_t>(y) * a.width + x) * 4];
            to[0] = channel(p, image->red_mask);
            to[1] = channel(p, image->green_mask);
            to[2] = channel(p, image->blue_mask);
            to[3] = 255;
        }
    XDestroyImage(image);
    return out.initWithRGBA(std::move(pixels), a.width, a.height);
}

pid_t VirtualDisplay::launch(std::vector<std::string> words, const std::string& out, const std::string& err) {
    return spawn(std::move(words), out, err);
}

bool VirtualDisplay::click(unsigned long window, gx::Point at) {
    return xdotool("mousemove --sync --window " + std::to_string(window) + " " +
                   std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y)) + " click 1");
}

bool VirtualDisplay::scroll(unsigned long window, gx::Point at, int notches) {
    if (notches == 0) return true;
    // As for a key: --sync waits for the pointer to move, so it is not asked for where it is already.
    const gx::Rect g = geometry(window);
    const int x = static_cast<int>(g.origin.x + at.x), y = static_cast<int>(g.origin.y + at.y);
    Window root = 0, child = 0;
    int pointerX = 0, pointerY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    const bool there = XQueryPointer(_display, DefaultRootWindow(_display), &root, &child, &pointerX, &pointerY,
                                     &windowX, &windowY, &buttons) != 0 &&
                       pointerX == x && pointerY == y;
    return xdotool((there ? "" : "mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " ") +
                   "click --repeat " + std::to_string(std::abs(notches)) + " --delay 20 " + (notches > 0 ? "4" : "5"));
}

bool VirtualDisplay::key(unsigned long window, const std::string& name) {
    const gx::Rect g = geometry(window);
    // Without a window manager the keyboard follows the pointer: put it over the window first.
    // xdotool's --sync waits for the pointer to move, so it is not asked for where it is already.
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    const int midX = static_cast<int>(g.getMidX()), midY = static_cast<int>(g.getMidY());
    const bool there = XQueryPointer(_display, DefaultRootWindow(_display), &root, &child, &x, &y, &windowX, &windowY,
                                     &buttons) != 0 &&
                       x == midX && y == midY;
    // The window manager may not have given the new window the keyboard yet: give it first.
    return xdotool((there ? "" : "mousemove --sync " + std::to_string(midX) + " " + std::to_string(midY) + " ") +
                   "windowfocus --sync " + std::to_string(window) + " key " + name);
}

bool VirtualDisplay::xdotool(const std::string& arguments) {
    return std::system(("DISPLAY=" + _name + " xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace desktoptest
