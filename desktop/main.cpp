// gyrolume: the game on the desktop, in a window or headless (see --help). Reads the command
// line and the input script (Launch), then hands over to AppRunner.
#include <string>
#include <vector>

#include "desktop/Launch.h"

// The desktop's message bus library keeps a buffer from SDL's video start-up that it never frees;
// under the leak checker that is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    Launch launched = launch(std::vector<std::string>(argv + 1, argv + argc));
    if (launched.status) return *launched.status;
    return launched.session->runner.run();
}
