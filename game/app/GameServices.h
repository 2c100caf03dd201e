// GameServices: the owner of the game's process-wide objects, made next to the EngineServices
// by the application (desktop/main.cpp, the test entry). Each object is still made by the first
// call of its getInstance()/share(), so that what its making sends or logs happens at the moment
// the game first needs it, as on a launch; from then on it belongs to this object. Teardown, in
// one fixed order: the bridge registrations first (they call back into the objects), then the
// users before what they use: remote configuration, cross-promotion, ads, leaderboards, social
// sign-in, bridge utilities, platform queries, player progress, sound, layout cache, key-value
// store; last the class-wide state (spinner catalogue, dialog counter and flag, timers) goes
// back to what a process starts with. Must be destroyed before the EngineServices, whose
// services the game objects reach while going. reset() runs the same teardown, so that the next
// use starts a new launch. At most one lives at a time; programs that own none (fuzz targets,
// benchmarks) keep the objects to the end of the process. It also installs, for its life, the
// dialogs the modes open and the screen exits the modes and dialogs take (ModeDialogs,
// ScreenExits). Engine thread only.
#pragma once

#include "dialogs/DialogOpener.h"
#include "scenes/NavigationExits.h"

class GameServices {
public:
    GameServices();
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // Destroys every game object made so far, in the fixed order; the next getInstance()/share()
    // of each makes a new one, as a new launch would. Pending HTTP completions of the destroyed
    // objects are dropped.
    void reset();

    // The services the application owns, or null while it owns none.
    static GameServices* current() { return s_current; }

private:
    // The class-wide values, as at the start of a process.
    static void resetClassWideState();

    // What the modes and dialogs reach the layers above them through, installed for this
    // object's life.
    DialogOpener _dialogs;
    NavigationExits _exits;

    static inline GameServices* s_current = nullptr;
};
