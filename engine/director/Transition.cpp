#include "engine/director/Transition.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace gx {

TransitionFade* TransitionFade::create(float seconds, Scene* next) { return gx::create<TransitionFade>(seconds, next); }

bool TransitionFade::init(float seconds, Scene* next) {
    if (!next) {
        log("transition: no scene to fade to");
        return false;
    }
    Scene::init();
    _inScene = next;
    // At least one frame, so that the new scene is always reached through the update.
    _duration = std::max(seconds, static_cast<float>(Director::getInstance()->getAnimationInterval()));
    return true;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
    _inScene->onEnter();
}

void TransitionFade::update(float dt) {
    if (_finished) return;
    _elapsed += dt;
    if (showsInScene() && !_outExited) {
        // The old scene is hidden for good from here on.
        _outExited = true;
        if (RefPtr<Scene> out = std::move(_outScene)) {
            out->onExit();
            out->cleanup();
        }
    }
    // A small margin absorbs the rounding of summed frame times (30 x 1/60 s is not 0.5 exactly).
    // Only the running scene hands over: a fade that is itself fading out under a newer one
    // stays at its end until that one ends it.
    if (_elapsed + 1e-4f >= _duration && Director::getInstance()->getRunningScene() == this) {
        _finished = true;
        Director::getInstance()->replaceScene(_inScene.get());
    }
}

uint8_t TransitionFade::coverOpacity() const {
    const float half = _duration / 2;
    const float elapsed = std::min(_elapsed, _duration);
    const float t = showsInScene() ? 1.f - (elapsed - half) / half : elapsed / half;
    return static_cast<uint8_t>(std::clamp(t, 0.f, 1.f) * 255.f + 0.5f);
}

void TransitionFade::draw(Renderer& renderer, const Transform&) {
    Scene* shown = showsInScene() ? _inScene.get() : _outScene.get();
    if (shown) shown->visit(renderer, Transform::identity());
    const uint8_t opacity = coverOpacity();
    if (opacity == 0) return;
    const Color4 black{0, 0, 0, opacity};
    const float w = _contentSize.width, h = _contentSize.height;
    const Vertex corners[4] = {{{0, 0}, black}, {{w, 0}, black}, {{0, h}, black}, {{w, h}, black}};
    renderer.drawQuad(nullptr, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (_finished) return;
    // Replaced before the end: neither scene is handed over.
    if (_outScene && _outScene->isRunning()) _outScene->onExit();
    if (_inScene->isRunning()) {
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (_finished) return;
    if (_outScene) _outScene->cleanup();
    _inScene->cleanup();
}

}  // namespace gx
