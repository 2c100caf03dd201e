// TranScene: the overlay that covers the running scene before a scene change. A screen that
// leaves adds one to the running scene at kZOrder (above every dialog) and hands goOut the
// continuation that replaces the scene; the continuation runs once the overlay's "fadeIn"
// animation has covered the screen, and the overlay then removes itself.
#pragma once

#include <functional>

#include "engine/base/Property.h"
#include "engine/scene/Node.h"

namespace gx {
class Action;
class Scene;
class Timeline;
}  // namespace gx

class TranScene : public gx::Node {
public:
    static constexpr int kZOrder = 100;

    // A new overlay, unparented and autoreleased; null when its layout cannot be built.
    static TranScene* create();
    bool init() override;

    // Plays "fadeIn" once and runs on the overlay: a delay of its length, then `action` (when
    // not null; it must be a finite action such as a call), then removal of the overlay.
    // Returns the length of "fadeIn" in seconds.
    float goOut(gx::Action* action);

    // How every screen leaves its scene: a new overlay over the running scene at kZOrder, and
    // goOut with a call that replaces the running scene with the one makeScene() builds then.
    // Returns the delay in seconds. Without a running scene nothing happens (0); when the
    // overlay cannot be built the scene is replaced at the next frame (0).
    static float leaveRunningScene(std::function<gx::Scene*()> makeScene);

    // The layout's animation timeline; null when the layout has none.
    GX_PROPERTY(gx::Timeline*, timeline, Timeline)
};
