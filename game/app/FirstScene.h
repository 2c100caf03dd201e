// FirstScene: the scenes the application can start with, by name ("welcome", "menu",
// "colormatch", "freespin"), for the desktop binary's --scene. Starting past the welcome scene
// first loads what the welcome scene loads before it leaves: the sound table and the spinner
// catalogue.
#pragma once

#include <string>
#include <vector>

#include "app/AppDelegate.h"

namespace FirstScene {

// The names in the order the help lists them.
const std::vector<std::string>& names();
bool isKnown(const std::string& name);
// The name, or for "" the launch sequence's own first scene ("welcome").
std::string orLaunchScene(const std::string& name);
// The builder of the named scene for AppDelegate; empty for a name that is unknown.
AppDelegate::SceneFactory factoryFor(const std::string& name);
// The pictures the named scene shows from its first frame (none known for some), so that the
// start-up can decode them while the window opens.
const std::vector<std::string>& firstPicturesOf(const std::string& name);

}  // namespace FirstScene
