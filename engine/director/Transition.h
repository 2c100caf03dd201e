// TransitionFade: a scene that replaces the running scene through black. For the first half of
// the time the old scene shows under a black cover growing opaque; at the half the new scene
// shows instead, under a cover growing clear. The new scene enters when the transition starts
// and finishes entering at the end; the old scene exits at the end. Then the director runs the
// new scene and the transition is gone. The director delivers no input while it runs.
//     Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace gx {

class TransitionFade : public Scene {
public:
    // A new transition to `next` lasting `seconds` (at least one frame), autoreleased; null for
    // a null scene.
    static TransitionFade* create(float seconds, Scene* next);
    using Scene::init;
    bool init(float seconds, Scene* next);

    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    // True once the full time has run (the director then runs the new scene).
    bool isFinished() const { return _finished; }

    // Called by the director when the transition takes the old scene's place.
    void setOutScene(Scene* outgoing) { _outScene = outgoing; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "TransitionFade"; }

private:
    // The cover's opacity (0..255) at the current time.
    uint8_t coverOpacity() const;
    bool showsInScene() const { return _elapsed * 2 >= _duration; }

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0.f;
    float _elapsed = 0.f;
    bool _finished = false;
    bool _outExited = false;
};

}  // namespace gx
