// LayerMenu: the home screen. Starts either game mode, rates the game, switches the sound,
// opens the leaderboards and the spinner store. Every visit builds a new menu, which also
// settles the banner (hidden on 4:3 screens) and asks for an interstitial when none is ready.
#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

class LayerMenu : public gx::Layer {
public:
    // A new scene holding a new menu as its only child.
    static gx::Scene* createScene();
    static LayerMenu* create();
    bool init() override;

    // The sprite-frame name of the sound button's picture for the sound switch.
    static std::string soundIcon(bool soundOn);

    void cb_play(gx::Ref* sender, gx::Widget::TouchEventType type, int mode);
    void cb_rate(gx::Ref* sender, gx::Widget::TouchEventType type);
    void cb_sound(gx::Ref* sender, gx::Widget::TouchEventType type);
    void cb_lb(gx::Ref* sender, gx::Widget::TouchEventType type);
    void cb_store(gx::Ref* sender, gx::Widget::TouchEventType type);

private:
    void settleAds();
    void wireButtons(gx::Node* root);
};
