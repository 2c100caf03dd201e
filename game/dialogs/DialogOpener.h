// DialogOpener: the game's dialogs as the modes ask for them (ModeDialogs), each opened over
// the running scene as the mode used to open it itself.
#pragma once

#include "gameplay/ModeDialogs.h"

class DialogOpener : public ModeDialogs {
public:
    bool isOpen(Kind kind) const override;
    void openPause(const std::function<void()>& onResume) override;
    bool openGameOver(int score, int coins, int mode) override;
    bool secondChanceTaken() const override;
    bool openSecondChance(int score, int coins, int mode, float delaySeconds) override;
    void openLevelUp(int level, const std::function<void(const int&)>& pay) override;
    Spinner selectedSpinner() const override;
};
