// WheelScroll: what a turn of the mouse wheel does in the game, for the window and the input
// script alike. It scrolls the scroll view or list view under the pointer that a tap there would
// reach now, by ScrollView::scrollByWheel (a fixed step a notch, held at the edges a drag stops
// at): the innermost one drawn on top, inside the top dialog while a dialog is up, and none while
// one of the host's overlays takes the input. Page views turn by a swipe only. A turn that
// scrolled is written to the session recorder, if any. Engine thread only.
#pragma once

#include "engine/base/Geometry.h"

namespace gx {
class ScrollView;
}
class SessionRecorder;

class WheelScroll {
public:
    // The view a turn of the wheel with the pointer at the world point scrolls; null when none.
    static gx::ScrollView* viewAt(gx::Point world);
    // Turns the wheel by `notches` (x to the right, y away from the player) with the pointer at
    // the world point; true when a view scrolled. `recorder` may be null.
    static bool turn(SessionRecorder* recorder, gx::Point world, gx::Point notches);
};
