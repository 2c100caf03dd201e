// Test support for programs that link the game: every test starts from a fresh game and engine
// (GameServices::reset, then EngineServices::reset), and tests that start a new launch in the
// middle of a test reset the game's objects through relaunchGame().
#pragma once

#include <cassert>

#include "app/GameServices.h"
#include "support/EngineFixture.h"

namespace gxtest {

// Runs every test on engine and game services of the test program's own. After each test the
// scenes go first, as their nodes use the game's objects while going (and would make them
// again); then the game's objects, as they reach the engine's; then the engine's.
inline int runAllTestsWithFreshGame() {
    gx::EngineServices engine;
    GameServices game;
    return runAllTestsResetting([&engine, &game] {
        gx::Director::getInstance()->reset();
        game.reset();
        engine.reset();
    });
}

// Destroys the game's objects as the end of a launch would; the next use makes new ones.
inline void relaunchGame() {
    assert(GameServices::current() && "the test entry owns the game services");
    GameServices::current()->reset();
}

}  // namespace gxtest
