// NavigationExits: the navigation as the modes and dialogs see it (ScreenExits).
#pragma once

#include "foundation/ScreenExits.h"

class NavigationExits : public ScreenExits {
public:
    float toMenu() override;
    float startMode(int mode) override;
};
