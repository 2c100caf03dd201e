/*
 * Answers a mode's requests by building, filling and showing the matching dialog, or by reading
 * the dialog classes' static state; it holds no state of its own.
 */
#include "dialogs/DialogOpener.h"

#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerLevelUp.h"
#include "dialogs/LayerPause.h"
#include "dialogs/LayerStore.h"
#include "dialogs/LayerWatchVideo.h"

bool DialogOpener::isOpen(Kind kind) const {
    switch (kind) {
        case Kind::Pause: return LayerPause::have();
        case Kind::GameOver: return LayerGameOver::have();
        case Kind::SecondChance: return LayerWatchVideo::have();
        case Kind::LevelUp: return LayerLevelUp::have();
    }
    return false;
}

void DialogOpener::openPause(const std::function<void()>& onResume) {
    LayerPause* pause = LayerPause::create();
    if (!pause) return;
    pause->setup(onResume);
    pause->addToCurrentScene();
}

bool DialogOpener::openGameOver(int score, int coins, int mode) {
    LayerGameOver* dialog = LayerGameOver::create();
    // False tells the mode that no dialog came up to offer the player a replay or the menu.
    if (!dialog) return false;
    dialog->addToCurrentScene();
    dialog->setup(score, coins, mode);
    dialog->popIn(0.f);
    return true;
}

// Building a game-over dialog clears this flag, so it must be read before openGameOver.
bool DialogOpener::secondChanceTaken() const { return LayerWatchVideo::isWatchVideo; }

bool DialogOpener::openSecondChance(int score, int coins, int mode, float delaySeconds) {
    LayerWatchVideo* offer = LayerWatchVideo::create();
    if (!offer) return false;
    offer->addToCurrentScene();
    offer->setup(score, coins, mode);
    offer->popIn(delaySeconds);
    return true;
}

void DialogOpener::openLevelUp(int level, const std::function<void(const int&)>& pay) {
    LayerLevelUp* dialog = LayerLevelUp::create();
    if (!dialog) return;
    dialog->addToCurrentScene();
    dialog->setup(level, pay);
}

// Comes from the stored selection, with no store dialog needed; the map is empty when the
// catalogue holds no spinner.
ModeDialogs::Spinner DialogOpener::selectedSpinner() const { return LayerStore::getSelectedData(); }
