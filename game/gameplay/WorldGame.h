// WorldGame: the layer that plays the color-match mode. The selected spinner turns below the
// middle of the screen and one ball at a time falls onto it from above; a ball touching an arm
// of its own colour (or the special white ball touching any arm) is caught for a point and
// coins, any other landing or a fall past the bottom ends the game with the watch-video offer
// or, after a continue, the game-over dialog. A tap anywhere reverses the spinner.
//
// The spinner and the ball advance in fixed sub-steps, five per frame, so that a fast ball
// cannot pass through an arm between two tests. Play stands still under the pause dialog; under
// an end dialog only the spinner turns while the next ball waits above the screen.
#pragma once

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "gameplay/Ball.h"
#include "gameplay/FirstGameHint.h"
#include "gameplay/Hud.h"
#include "gameplay/Whirlo.h"

class WorldGame : public gx::Layer {
public:
    // A new scene holding a new layer (z 0) and its Hud (z 1); null when either could not be
    // built (a layout missing: no game to play).
    static gx::Scene* createScene();
    // A new layer (autoreleased) with no hud set; null when the layer could not be built.
    static WorldGame* create() { return gx::create<WorldGame>(); }
    WorldGame();
    ~WorldGame() override;

    // The per-frame step: the HUD's step, then five sub-steps (see the header comment).
    void update(float dt) override;
    bool init() override;
    // A tap reverses the spinner; the touch is not claimed.
    virtual bool onTouchBegan(gx::Touch* touch, gx::TouchEvent* event);

    // The HUD of the same scene (held by the layer while set).
    virtual Hud* getHud() const { return _hud.get(); }
    virtual void setHud(Hud* hud) { _hud = hud; }

    // The selected spinner's layout 700 units below the top of the visible area; no spinner
    // when the catalogue names no layout.
    void createWhirlo();
    // The ball's layout over the spinner, dead so that the first sub-step places it, with the
    // selected spinner's palette.
    void createBall();
    void addTouchListener();
    // A failed ball: "sound_dead", then the watch-video offer (after a shake) or, once a
    // continue was used, the game-over dialog.
    void loadGameOver();
    // Shakes the layer up and down; it ends where it started.
    void particleCollisionDead();
    // The sound and the burst of a catch, at the ball.
    void particleCorrectColor();

    static constexpr int kSubSteps = 5;

private:
    // One logged line naming what could not be built; false, for init() to return.
    static bool refuse(const char* what);
    void subStep(float dt);
    // Moves the live ball and judges where it is: missed, caught or on a wrong arm.
    void fallAndJudge(float dt);
    void placeBallAtTop();
    // The colour aid's symbols on the arms and the ball, as its stored switch says now.
    void showColorAid();

    gx::RefPtr<Whirlo> _spinner;
    gx::RefPtr<Ball> _ball;
    gx::RefPtr<Hud> _hud;
    // Shown until the first tap of the player's first games.
    gx::RefPtr<FirstGameHint> _hint;
};
