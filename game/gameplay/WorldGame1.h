// WorldGame1: the layer of the free-spin mode. The selected spinner sits below the top of the
// visible area and turns with a signed speed that swipes around its centre push and brake; the
// speed decays every frame, earns score and experience on the HUD in proportion to its square,
// and drives a looping whirr whose pitch follows it. Once the HUD's 30 seconds are out swipes
// stop counting, and the game ends on the frame the spinner comes to rest. Only the game-over
// dialog freezes the mode; the level-up dialog stops the swipes, and a game whose time is out
// ends only once no level-up dialog is open, so that its reward can still be collected.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Property.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "gameplay/FirstGameHint.h"
#include "gameplay/Hud1.h"
#include "gameplay/Whirlo.h"

class WorldGame1 : public gx::Layer {
public:
    // A new scene with the layer (local z-order 0, named "WorldGame1") and its HUD (z-order 1);
    // null when either could not be built (a layout missing: no game to play).
    static gx::Scene* createScene();
    static WorldGame1* create() { return gx::create<WorldGame1>(); }

protected:
    // The spinner; its node is replaced on resume.
    gx::RefPtr<Whirlo> _spinner;

    GX_PROPERTY(Hud1*, _hud, Hud)
    // Degrees per frame, positive clockwise.
    GX_PROPERTY(float, _speed, SpeedRotate)

public:
    WorldGame1();
    bool init() override;
    void onExit() override;
    // One frame: the HUD's countdown, then (unless the game is over) turn, decay, score, sound
    // and the end of the game.
    void update(float dt) override;
    // Claims a touch while time is left and no level-up dialog is up.
    virtual bool onTouchBegan(gx::Touch* touch, gx::TouchEvent* event);
    // Turns the swept angle around the spinner's centre into speed.
    virtual void onTouchMoved(gx::Touch* touch, gx::TouchEvent* event);

    // Builds the spinner of the selected store item, or gives the existing spinner a fresh node
    // of it at the old angle (the speed goes on); also shows the stored coin balance on the HUD.
    void createWhirlo();
    void addTouchListener();
    // Stores the level and experience and opens the game-over dialog.
    void loadGameOver();

    // Seconds since the spin sound was last refreshed; shared by every free-spin layer.
    static float spinSoundTimer;

    static constexpr const char* kLayerName = "WorldGame1";
    static constexpr const char* kSpinSound = "sfx/sound_fidget_spin.mp3";

private:
    bool swipesAccepted() const;
    void turnSpinner();
    void decay();
    void updateSpinSound(float pitch);
    void restartSpinSound(float pitch);
    void stopSpinSound();

    int spinSoundId;
    int spinSoundSpeed;
    gx::Point lastTouch;
    // Shown until the first swipe of the player's first games.
    gx::RefPtr<FirstGameHint> _hint;
};
