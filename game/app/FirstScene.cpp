/*
 * Turns a scene name into a factory that AppDelegate calls late in its launch. Names match
 * exactly, including case, and the list in names() has to stay in step with the branches of
 * factoryFor().
 */
#include "app/FirstScene.h"

#include <algorithm>

#include "foundation/GameModes.h"
#include "scenes/LayerMenu.h"
#include "scenes/LayerWelcome.h"
#include "scenes/Navigation.h"

namespace FirstScene {

namespace {

// What the welcome scene loads before it hands over to the menu.
AppDelegate::SceneFactory afterWelcomeLoads(gx::Scene* (*createScene)()) {
    // The loading waits until the factory is called, by which time AppDelegate has set the search
    // path. The pointer is captured by value because the lambda outlives this call.
    return [createScene] {
        Navigation::loadLaunchData();
        return createScene();
    };
}

}  // namespace

const std::vector<std::string>& names() {
    static const std::vector<std::string> kNames = {"welcome", "menu", "colormatch", "freespin"};
    return kNames;
}

bool isKnown(const std::string& name) { return std::find(names().begin(), names().end(), name) != names().end(); }

std::string orLaunchScene(const std::string& name) { return name.empty() ? "welcome" : name; }

AppDelegate::SceneFactory factoryFor(const std::string& name) {
    if (name == "welcome") return &LayerWelcome::createScene;
    if (name == "menu") return afterWelcomeLoads(&LayerMenu::createScene);
    if (name == "colormatch")
        return afterWelcomeLoads([] { return Navigation::createModeScene(GameModes::kColorMatch); });
    if (name == "freespin") return afterWelcomeLoads([] { return Navigation::createModeScene(GameModes::kFreeSpin); });
    // AppDelegate's launch returns false when given this empty factory.
    return {};
}

const std::vector<std::string>& firstPicturesOf(const std::string& name) {
    static const std::vector<std::string> kNone;
    return name == "welcome" ? LayerWelcome::firstPictures() : kNone;
}

}  // namespace FirstScene
