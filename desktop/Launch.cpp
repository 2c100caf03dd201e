/*
 * Turns a command line into an exit status or a Session ready to run. Parsing, the choice of the
 * first scene's factory and the reading of the input script come before the Session is built, so a
 * refused command line constructs none of its services.
 */
#include "desktop/Launch.h"

#include <cstdio>

#include "app/FirstScene.h"
#include "desktop/CommandLine.h"
#include "desktop/InputScript.h"
#include "desktop/ResourceFolder.h"
#include "engine/platform/AtomicFile.h"

namespace {

// Refusals share exit status 2 and go to stderr, which keeps stdout for help and version text.
Launch refuse(const std::string& message) {
    std::fprintf(stderr, "gyrolume: %s\nTry \"gyrolume --help\".\n", message.c_str());
    return {2, nullptr};
}

}  // namespace

Launch launch(const std::vector<std::string>& arguments) {
    const CommandLine command = CommandLine::parse(arguments);
    switch (command.outcome) {
        case CommandLine::Outcome::Help:
            std::fputs(CommandLine::help(resourcesFolder()).c_str(), stdout);
            return {0, nullptr};
        case CommandLine::Outcome::Version: std::puts(CommandLine::version().c_str()); return {0, nullptr};
        case CommandLine::Outcome::Error: return refuse(command.error);
        case CommandLine::Outcome::Run: break;
    }
    const RunOptions& options = command.options;
    AppDelegate::SceneFactory firstScene = FirstScene::factoryFor(FirstScene::orLaunchScene(options.scene));

    // Stays empty when no input file is given, and the Session is then built with a script without
    // commands.
    InputScript script;
    if (!options.inputFile.empty()) {
        std::string text, error;
        if (!gx::readWholeFile(options.inputFile, text))
            return refuse("cannot read the input script " + options.inputFile);
        if (!InputScript::parse(text, script, error)) return refuse(options.inputFile + ": " + error);
    }
    return {std::nullopt, std::make_unique<Session>(options, std::move(script), std::move(firstScene))};
}
