// Launch: what the game's entry points (the desktop's main and the browser page's) make of a
// command line: an exit status at once (help, version, a bad command line or input script,
// printed as the desktop prints them), or a session ready to run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "desktop/AppRunner.h"
#include "engine/services/EngineServices.h"

// The engine's and the game's services outlive the run and are torn down, in their fixed order,
// after it: the game's first, as they reach the engine's while going.
struct Session {
    Session(RunOptions options, InputScript script, AppDelegate::SceneFactory firstScene)
        : runner(std::move(options), std::move(script), std::move(firstScene)) {}

    gx::EngineServices engine;
    GameServices game;
    AppRunner runner;
};

struct Launch {
    std::optional<int> status;  // set: exit with it, nothing to run
    std::unique_ptr<Session> session;
};

Launch launch(const std::vector<std::string>& arguments);
