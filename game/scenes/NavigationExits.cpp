/*
 * Forwards each exit to Navigation, so callers need only ScreenExits.
 */
#include "scenes/NavigationExits.h"

#include "scenes/Navigation.h"

float NavigationExits::toMenu() { return Navigation::toMenu(); }

float NavigationExits::startMode(int mode) { return Navigation::startMode(mode); }
