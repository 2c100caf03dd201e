// gyrolume: the game on the desktop, in a window or headless (see --help). Reads the command
// line and the input script, then hands over to AppRunner.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/AppRunner.h"
#include "desktop/CommandLine.h"
#include "desktop/ResourceFolder.h"
#include "app/FirstScene.h"
#include "app/GameServices.h"
#include "desktop/InputScript.h"
#include "engine/platform/AtomicFile.h"
#include "engine/services/EngineServices.h"

// The desktop's message bus library keeps a buffer from SDL's video start-up that it never frees;
// under the leak checker that is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

int refuse(const std::string& message) {
    std::fprintf(stderr, "gyrolume: %s\nTry \"gyrolume --help\".\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine command = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.outcome) {
        case CommandLine::Outcome::Help:
            std::fputs(CommandLine::help(resourcesFolder()).c_str(), stdout);
            return 0;
        case CommandLine::Outcome::Version:
            std::puts(CommandLine::version().c_str());
            return 0;
        case CommandLine::Outcome::Error:
            return refuse(command.error);
        case CommandLine::Outcome::Run:
            break;
    }
    const RunOptions& options = command.options;
    AppDelegate::SceneFactory firstScene = FirstScene::factoryFor(FirstScene::orLaunchScene(options.scene));

    InputScript script;
    if (!options.inputFile.empty()) {
        std::string text, error;
        if (!gx::readWholeFile(options.inputFile, text)) return refuse("cannot read the input script " + options.inputFile);
        if (!InputScript::parse(text, script, error)) return refuse(options.inputFile + ": " + error);
    }
    // The engine's and the game's services outlive the run and are torn down, in their fixed
    // order, after it: the game's first, as they reach the engine's while going.
    gx::EngineServices services;
    GameServices game;
    AppRunner runner(options, std::move(script), std::move(firstScene));
    return runner.run();
}
