/*
 * Keeps one raw pointer that get() asserts and dereferences, so install() must come first.
 */
#include "foundation/ScreenExits.h"

#include <cassert>

ScreenExits& ScreenExits::get() {
    assert(s_installed && "the game's services install the screen exits");
    return *s_installed;
}

void ScreenExits::install(ScreenExits* exits) { s_installed = exits; }
