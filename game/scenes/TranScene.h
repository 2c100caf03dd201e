// TranScene: the overlay that covers the running scene before a scene change. Navigation adds
// one to the running scene at kZOrder (above every dialog) and hands goOut the continuation
// that replaces the scene; the continuation runs once the overlay's "fadeIn" animation has
// covered the screen, and the overlay then removes itself.
#pragma once

#include "engine/base/Property.h"
#include "engine/scene/Node.h"

namespace gx {
class Action;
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

    // The layout's animation timeline; null when the layout has none.
    GX_PROPERTY(gx::Timeline*, timeline, Timeline)
};
