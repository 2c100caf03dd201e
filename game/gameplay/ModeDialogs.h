// ModeDialogs: what a game mode asks of its dialogs, without knowing them: whether one is up
// (the modes hold play while it is), opening the pause, game-over, second-chance and level-up
// dialogs over the running scene, and the selected spinner's entry of the store's catalogue.
// The dialogs provide the one implementation, which the game's services install before any
// screen runs. Engine thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

class ModeDialogs {
public:
    enum class Kind { Pause, GameOver, SecondChance, LevelUp };
    // A catalogue entry: its values by name ("result", "result2", "color1", ...).
    using Spinner = std::map<std::string, std::string>;

    virtual ~ModeDialogs() = default;

    // Whether that dialog is up over the running scene.
    virtual bool isOpen(Kind kind) const = 0;
    // The pause dialog; its Resume calls `onResume` (which may be empty).
    virtual void openPause(const std::function<void()>& onResume) = 0;
    // The game-over dialog of a game of `mode` with its score and the balance, popped in at once;
    // false when it could not be built (it said why).
    virtual bool openGameOver(int score, int coins, int mode) = 0;
    // Whether this game's second chance was already taken.
    virtual bool secondChanceTaken() const = 0;
    // The offer of a second chance, popped in after `delaySeconds`; false when it could not be
    // built (it said why).
    virtual bool openSecondChance(int score, int coins, int mode, float delaySeconds) = 0;
    // The level-up dialog of the rise to `level`; its Collect pays through `pay`.
    virtual void openLevelUp(int level, const std::function<void(const int&)>& pay) = 0;
    // The selected spinner's catalogue entry (empty without a catalogue).
    virtual Spinner selectedSpinner() const = 0;

    // The installed dialogs; one must be installed.
    static ModeDialogs& get();
    // Installs `dialogs` (not owned; null uninstalls).
    static void install(ModeDialogs* dialogs);

private:
    static inline ModeDialogs* s_installed = nullptr;
};
