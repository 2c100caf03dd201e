/*
 * Changes screens by deferring the scene build: the caller gets the fade length at once, while
 * makeScene runs only when the overlay's action fires.
 */
#include "scenes/Navigation.h"

#include "dialogs/LayerStore.h"
#include "engine/actions/Action.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "foundation/GameModes.h"
#include "foundation/Sound.h"
#include "gameplay/WorldGame.h"
#include "gameplay/WorldGame1.h"
#include "scenes/LayerMenu.h"
#include "scenes/TranScene.h"

gx::Scene* Navigation::createModeScene(int mode) {
    gx::Scene* game = mode == GameModes::kColorMatch ? WorldGame::createScene() : WorldGame1::createScene();
    return game ? game : LayerMenu::createScene();
}

float Navigation::leaveTo(std::function<gx::Scene*()> makeScene) {
    gx::Director* director = gx::Director::getInstance();
    gx::Scene* running = director->getRunningScene();
    if (!running) return 0.f;
    // The lambda owns makeScene because it usually runs after leaveTo() has returned; building the
    // scene earlier would run its init() under the fade.
    auto replace = [director, makeScene = std::move(makeScene)] { director->replaceScene(makeScene()); };
    TranScene* overlay = TranScene::create();
    if (!overlay) {
        replace();
        return 0.f;
    }
    running->addChild(overlay, TranScene::kZOrder);
    return overlay->goOut(gx::CallFunc::create(std::move(replace)));
}

float Navigation::toMenu() { return leaveTo(&LayerMenu::createScene); }

float Navigation::startMode(int mode) {
    // mode is captured by value, since the parameter is gone by the time the overlay calls back.
    return leaveTo([mode] { return createModeScene(mode); });
}

void Navigation::loadLaunchData() {
    Sound::share()->PreloadSound("sound.json");
    LayerStore::load();
}
