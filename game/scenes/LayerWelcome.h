// LayerWelcome: the first scene. Shows the logo and a turning loading indicator while the
// start-up requests go out (the remote configuration, which brings the cross-promotion
// catalogue, and the first rewarded video), waits until the catalogue is complete or at most
// 10 seconds, plays the logo's closing animation, loads the sound table and the spinner
// catalogue, and fades to the main menu.
#pragma once

#include "engine/scene/Scene.h"

class LayerWelcome : public gx::ColorLayer {
public:
    static gx::Scene* createScene();
    static LayerWelcome* create();

    bool init() override;
    void update(float dt) override;
    void onExit() override;

    void animationChangeScene();
    void changeSceneMenu();

    // Seconds of welcome-scene frames since the process started; never reset.
    static float getElapsedTime() { return elapsedTime; }

private:
    void addLogo();
    void addLoadingIndicator();
    void runSocialCheck();

    bool ready = false;

    static float elapsedTime;
};
