// ResourceFolder: where the game binary finds its resources. Installed, they are at
// <binary's folder>/../share/gyrolume/resources/; a binary run from its build tree uses the
// source tree's resources/ it was built from.
#pragma once

#include <string>

// The resource folder, ending in "/": the installed one when it exists, else the build's.
std::string resourcesFolder();
