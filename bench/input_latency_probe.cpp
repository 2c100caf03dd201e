// The probe of the input-latency benchmark (bench/input_latency): presses and releases the left
// mouse button over a window through the X server's XTest extension, as a mouse would, and times
// each press to the first change of the screen's pixels in a region of that window, read back
// from the server through shared memory (MIT-SHM) every 0.1 ms or so. Before each press the
// region must have stayed the same for a settle time; then a random wait of up to two frames
// makes the presses land at every phase of the program's frame loop. The button is released
// once the change is seen. Writes one latency a line, in milliseconds.
//   input_latency_probe --title TITLE --region X,Y,W,H --clicks N --out FILE
// The region is in the window's pixels; the presses land at its centre. The window is the
// mapped top-level window with that title (found again and again for up to 20 s).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Unchanged this long, a picture is taken as settled: longer than a frame of any program here.
constexpr auto kSettle = 250ms;
// A program that has not settled by then, or not answered a press, counts as failed.
constexpr auto kSettleTimeout = 20s;
constexpr auto kAnswerTimeout = 2s;
constexpr auto kPollPause = 100us;
// The random wait before a press: up to two frames at 60 Hz.
constexpr int kPhaseSpreadUs = 33'333;

struct Options {
    std::string title;
    int x = 0, y = 0, w = 0, h = 0;
    int clicks = 0;
    std::string out;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--title")
            o.title = value;
        else if (flag == "--region" && std::sscanf(value, "%d,%d,%d,%d", &o.x, &o.y, &o.w, &o.h) == 4)
            continue;
        else if (flag == "--clicks")
            o.clicks = std::atoi(value);
        else if (flag == "--out")
            o.out = value;
        else
            return false;
    }
    return !o.title.empty() && o.w > 0 && o.h > 0 && o.clicks > 0 && !o.out.empty();
}

// A rectangle of the screen read from the X server into shared memory.
class ScreenRegion {
public:
    ScreenRegion(const ScreenRegion&) = delete;
    ScreenRegion& operator=(const ScreenRegion&) = delete;
    ScreenRegion(Display* display, int x, int y, int w, int h) : _display(display), _x(x), _y(y) {
        const int screen = DefaultScreen(display);
        _image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                 nullptr, &_segment, w, h);
        if (_image == nullptr) return;
        _bytes = static_cast<size_t>(_image->bytes_per_line) * _image->height;
        _segment.shmid = shmget(IPC_PRIVATE, _bytes, IPC_CREAT | 0600);
        if (_segment.shmid < 0) return;
        void* memory = shmat(_segment.shmid, nullptr, 0);
        // shmat's failure value, as its manual gives it.
        if (memory == reinterpret_cast<void*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
            shmctl(_segment.shmid, IPC_RMID, nullptr);
            return;
        }
        _segment.shmaddr = _image->data = static_cast<char*>(memory);
        _segment.readOnly = False;
        _attached = XShmAttach(display, &_segment) != 0;
        XSync(display, False);
        // Gone with the last detach, whatever ends this process.
        shmctl(_segment.shmid, IPC_RMID, nullptr);
    }
    ~ScreenRegion() {
        if (_attached) XShmDetach(_display, &_segment);
        if (_segment.shmaddr != nullptr) shmdt(_segment.shmaddr);
        if (_image != nullptr) {
            _image->data = nullptr;
            XDestroyImage(_image);
        }
    }
    bool isReady() const { return _attached; }
    // The region's pixels now; empty when they cannot be read.
    std::vector<char> read() {
        if (XShmGetImage(_display, DefaultRootWindow(_display), _image, _x, _y, AllPlanes) == 0) return {};
        return {_image->data, _image->data + _bytes};
    }
    // Whether the region's pixels now differ from `before`.
    bool differsFrom(const std::vector<char>& before) {
        return XShmGetImage(_display, DefaultRootWindow(_display), _image, _x, _y, AllPlanes) != 0 &&
               std::memcmp(_image->data, before.data(), _bytes) != 0;
    }

private:
    Display* _display;
    int _x, _y;
    XImage* _image = nullptr;
    XShmSegmentInfo _segment{};
    size_t _bytes = 0;
    bool _attached = false;
};

// The mapped child of the root window named `title`, or none. With no window manager on the
// display, programs' windows are the root's own children.
std::optional<Window> findWindow(Display* display, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr && title == name &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            found = children[i];
        if (name != nullptr) XFree(name);
    }
    if (children != nullptr) XFree(children);
    return found;
}

std::optional<Window> waitForWindow(Display* display, const std::string& title) {
    const Clock::time_point end = Clock::now() + kSettleTimeout;
    for (; Clock::now() < end; std::this_thread::sleep_for(20ms))
        if (std::optional<Window> window = findWindow(display, title)) return window;
    return std::nullopt;
}

// The region's pixels once they have stayed the same for kSettle; empty after kSettleTimeout.
std::vector<char> settled(ScreenRegion& region) {
    const Clock::time_point end = Clock::now() + kSettleTimeout;
    std::vector<char> picture = region.read();
    Clock::time_point since = Clock::now();
    while (Clock::now() < end) {
        std::this_thread::sleep_for(1ms);
        std::vector<char> now = region.read();
        if (now == picture) {
            if (Clock::now() - since >= kSettle) return picture;
            continue;
        }
        picture = std::move(now);
        since = Clock::now();
    }
    return {};
}

// One press and release; the time from the press to the first changed pixel, none when the
// picture did not settle before it or did not change after it.
std::optional<double> click(Display* display, ScreenRegion& region, std::mt19937& random) {
    const std::vector<char> before = settled(region);
    if (before.empty()) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, kPhaseSpreadUs)(random)));
    // The pause does not change what is settled: nothing moves the region without a press.
    const Clock::time_point pressed = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    bool changed = false;
    Clock::time_point seen = pressed;
    while (!changed && seen - pressed < kAnswerTimeout) {
        changed = region.differsFrom(before);
        seen = Clock::now();
        if (!changed) std::this_thread::sleep_for(kPollPause);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    if (!changed) return std::nullopt;
    return std::chrono::duration<double, std::milli>(seen - pressed).count();
}

// Xlib's default handler ends the process on any error, such as a window that went away while
// the windows were looked through; the calls here check their results instead.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Presses in the window as the options say; the exit status.
int probe(Display* display, const Options& o) {
    const std::optional<Window> window = waitForWindow(display, o.title);
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (!window ||
        XTranslateCoordinates(display, *window, DefaultRootWindow(display), o.x, o.y, &rootX, &rootY, &child) == 0) {
        std::fprintf(stderr, "input_latency_probe: no window \"%s\"\n", o.title.c_str());
        return 1;
    }
    ScreenRegion region(display, rootX, rootY, o.w, o.h);
    if (!region.isReady()) {
        std::fprintf(stderr, "input_latency_probe: the screen cannot be read through shared memory\n");
        return 1;
    }
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX + o.w / 2, rootY + o.h / 2, CurrentTime);
    XSync(display, False);
    std::FILE* out = std::fopen(o.out.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "input_latency_probe: cannot write %s\n", o.out.c_str());
        return 2;
    }
    std::mt19937 random(5);
    int status = 0;
    for (int i = 0; i < o.clicks && status == 0; ++i) {
        if (const std::optional<double> latency = click(display, region, random)) {
            std::fprintf(out, "%.3f\n", *latency);
        } else {
            std::fprintf(stderr, "input_latency_probe: click %d: no settled picture before it, or no change after\n",
                         i + 1);
            status = 1;
        }
    }
    return std::fclose(out) == 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: input_latency_probe --title TITLE --region X,Y,W,H --clicks N --out FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || XTestQueryExtension(display, &event, &error, &major, &minor) == 0 ||
        XShmQueryExtension(display) == 0) {
        std::fprintf(stderr, "input_latency_probe: no X display with the XTest and MIT-SHM extensions\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    const int status = probe(display, o);
    XCloseDisplay(display);
    return status;
}
