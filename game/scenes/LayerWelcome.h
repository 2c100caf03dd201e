// LayerWelcome: the first scene. Shows the logo and a turning loading indicator while the
// start-up requests go out (the remote configuration, which brings the cross-promotion
// catalogue, and the first rewarded video), waits until the catalogue is complete or at most
// 10 seconds, plays the logo's closing animation, loads the sound table and the spinner
// catalogue, and fades to the main menu. Meanwhile it decodes the pages the later screens draw
// on a worker and hands them to the renderer a bounded amount a frame, so that no later frame
// decodes or uploads them.
#pragma once

#include <string>
#include <vector>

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

    // The pictures the scene shows from its first frame (the logo's page and the background its
    // layout draws), for decoding ahead while the window opens.
    static const std::vector<std::string>& firstPictures();

    // Seconds of welcome-scene frames since the process started; never reset.
    static float getElapsedTime() { return elapsedTime; }

private:
    friend class GameServices;
    void addLogo();
    void addLoadingIndicator();
    void runSocialCheck();
    // Caches the pictures decoded by now and uploads some of them; stops once all are uploaded.
    void takePicturesAhead();

    bool ready = false;
    std::vector<bool> uploadedAhead;

    static float elapsedTime;
};
