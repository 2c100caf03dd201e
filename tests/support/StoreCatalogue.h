// Test support: loads a spinner catalogue of the test's own making in place of the game's
// (LayerStore::load reads it through the file lookup, from a folder tried before the others).
#pragma once

#include <string>
#include <vector>

#include "dialogs/LayerStore.h"
#include "engine/platform/FileLookup.h"
#include "support/TempDir.h"

namespace gxtest {

// The game's catalogue file with `items` (elements) added at the end of its root.
inline std::string gameCatalogueWith(const std::string& items) {
    std::string text = readFile(std::string(GYROLUME_RESOURCES_DIR) + "/store_data.xml");
    text.insert(text.rfind("</store>"), items);
    return text;
}

// Loads the catalogue file `text`; the search paths are left as they were.
inline void loadStoreCatalogue(const std::string& text) {
    TempDir dir;
    writeFile(dir.path() + "/store_data.xml", text);
    gx::FileLookup& files = gx::FileLookup::getInstance();
    const std::vector<std::string> paths = files.getSearchPaths();
    std::vector<std::string> first = {dir.path()};
    first.insert(first.end(), paths.begin(), paths.end());
    files.setSearchPaths(first);
    LayerStore::load();
    files.setSearchPaths(paths);
}

}  // namespace gxtest
