// WindowRun: a test that runs the game binary in a real window on a private X server
// (VirtualDisplay), skipped where Xvfb, openbox or xdotool is missing. It launches the game on
// the display, waits for what the game writes, and maps the game's world points (from its dumps)
// to window pixels for clicks, for a 720x960 frame letterboxed in the window. The game is killed
// at the end of the test if it is still running.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "desktop/BinaryRun.h"
#include "desktop/VirtualDisplay.h"

namespace desktoptest {

using namespace std::chrono_literals;

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int kFrameWidth = 720, kFrameHeight = 960;

// Where a frame of that size shows in a window of that size: scaled to fit, centred.
inline gx::Rect expectedContent(gx::Size window) {
    const float scale = std::min(window.width / kFrameWidth, window.height / kFrameHeight);
    const float w = kFrameWidth * scale, h = kFrameHeight * scale;
    return {(window.width - w) / 2, (window.height - h) / 2, w, h};
}

// The window pixel that shows a world point (design units, y up): the 720x1280 design is cut by
// 160 units at the top and the bottom of a 720x960 frame.
inline gx::Point windowPointOf(gx::Size window, gx::Point world) {
    const gx::Rect content = expectedContent(window);
    const float scale = content.size.width / kFrameWidth;
    return {content.origin.x + world.x * scale, content.origin.y + (kFrameHeight + 160 - world.y) * scale};
}

class WindowRun : public BinaryRun {
protected:
    void SetUp() override {
        if (!VirtualDisplay::isAvailable()) GTEST_SKIP() << "Xvfb or xdotool is missing";
        ASSERT_TRUE(display.start(kScreenWidth, kScreenHeight));
    }
    void TearDown() override {
        if (_game > 0) {
            kill(_game, SIGKILL);
            waitpid(_game, nullptr, 0);
        }
    }

    // Starts the game on the display, its output in game.out and game.err.
    void launch(std::vector<std::string> words) {
        _game = display.launch(std::move(words), path("game.out"), path("game.err"));
        ASSERT_GT(_game, 0);
    }
    // Waits for the game to exit by itself; its exit status, -1 when it did not within the time.
    int waitForExit(std::chrono::milliseconds timeout) {
        int status = 0;
        const bool ended = waitFor([&] { return waitpid(_game, &status, WNOHANG) == _game; }, timeout);
        if (!ended) return -1;
        _game = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string path(const std::string& name) const { return dir.path() + "/" + name; }

    template <class Condition>
    static bool waitFor(Condition condition, std::chrono::milliseconds timeout = 20s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    VirtualDisplay display;

private:
    pid_t _game = -1;
};

}  // namespace desktoptest
