// The game's page in a browser. main() takes the command line that the page builds from its
// address (index.html), starts the same run as the desktop window, and hands the run's frame
// loop to the browser's animation frames. The page's hidden state sends the game to the
// background. window.gyrolume reads the run through the functions exported below, which change
// nothing; the page hears of a start that failed, and saves the writable folder to IndexedDB
// after every atomic write (library.js and pre.js).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <vector>

#include "desktop/Launch.h"
#include "desktop/StateDump.h"
#include "engine/platform/AtomicFile.h"

// The page's side (library.js).
extern "C" void gyrolume_page_ended(int status);
extern "C" void gyrolume_page_save_storage();

namespace {

// The run, from main() to its end; the page's reads find none before or after.
Session* session = nullptr;
bool started = false;

int endRun() {
    const int status = session->runner.finish();
    delete session;
    session = nullptr;
    gyrolume_page_ended(status);
    return status;
}

// The run starts in the first animation frame, so that the window's renderer finds the loop
// that its presents are paced by.
void onAnimationFrame() {
    const bool going = started ? session->runner.pass() : session->runner.begin();
    started = true;
    if (going) return;
    emscripten_cancel_main_loop();
    endRun();
}

// Only once the run has started: the application hears of the background after its launch.
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (session && started) session->runner.setPageHidden(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int gyrolume_ready() { return session && session->runner.hasPresented() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE unsigned gyrolume_frame() { return session ? session->runner.framesRun() : 0; }

// The dump's text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* gyrolume_dump() {
    static std::string text;
    text = session ? stateDumpText(session->runner.framesRun()) : "";
    return text.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    Launch launched = launch(std::vector<std::string>(argv + 1, argv + argc));
    if (launched.status) {
        gyrolume_page_ended(*launched.status);
        return *launched.status;
    }
    session = launched.session.release();
    gx::setCommitHook([](const std::string&) { gyrolume_page_save_storage(); });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    emscripten_set_main_loop(onAnimationFrame, 0, EM_FALSE);
    return 0;
}
