// ScreenExits: the ways out of a game screen (to the menu, into a new game of a mode), which
// the modes and their dialogs take without knowing the screens above them. The navigation
// provides the one implementation, which the game's services install before any screen runs.
// Engine thread only.
#pragma once

class ScreenExits {
public:
    virtual ~ScreenExits() = default;

    // Leaves the running scene for the menu; the delay in seconds before the menu replaces it.
    virtual float toMenu() = 0;
    // Leaves the running scene for a new game of the mode (GameModes.h); the delay in seconds.
    virtual float startMode(int mode) = 0;

    // The installed exits; one must be installed.
    static ScreenExits& get();
    // Installs `exits` (not owned; null uninstalls).
    static void install(ScreenExits* exits);

private:
    static inline ScreenExits* s_installed = nullptr;
};
