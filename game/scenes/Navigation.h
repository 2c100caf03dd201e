// Navigation: every scene change between the screens of the game, written once, with the scene
// builders behind the game-mode ids (GameModes.h). A screen that leaves covers the running
// scene with the transition overlay and replaces the scene once "fadeIn" has covered it; when
// the overlay cannot be built, the scene is replaced all the same (at the director's next
// frame), so that no button is left doing nothing. Main thread only; stateless.
#pragma once

#include <functional>

namespace gx {
class Scene;
}  // namespace gx

class Navigation {
public:
    // A new scene of the game mode (WorldGame for 1, WorldGame1 for any other value); the menu
    // when the mode cannot be played (a layout of it is missing: the mode said which).
    static gx::Scene* createModeScene(int mode);

    // Covers the running scene with a new overlay and replaces the scene with the one
    // makeScene() builds then. Returns the delay in seconds: the length of "fadeIn", or 0 when
    // the overlay could not be built. Without a running scene nothing happens (0).
    static float leaveTo(std::function<gx::Scene*()> makeScene);
    // leaveTo the main menu.
    static float toMenu();
    // leaveTo a new game of the mode.
    static float startMode(int mode);

    // What the welcome scene loads before the menu, and every later scene relies on: the sound
    // table and the spinner catalogue.
    static void loadLaunchData();
};
