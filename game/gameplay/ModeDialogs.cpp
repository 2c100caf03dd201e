/*
 * Keeps one unowned pointer to the dialogs; install() must precede any get().
 */
#include "gameplay/ModeDialogs.h"

#include <cassert>

ModeDialogs& ModeDialogs::get() {
    assert(s_installed && "the game's services install the mode dialogs");
    return *s_installed;
}

void ModeDialogs::install(ModeDialogs* dialogs) { s_installed = dialogs; }
