// TouchLog: a listener on a scene that claims every touch and notes what reaches it, with the
// frame the test says it is. Shared by the script player's and the session recorder's tests.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"

namespace desktoptest {

struct Seen {
    unsigned frame;
    gx::TouchEvent::Code code;
    gx::Point at;
    bool operator==(const Seen&) const = default;
};

// Notes every touch that reaches `scene` into `seen`, stamped with the current value of `frame`.
inline void logTouches(gx::Scene* scene, const unsigned& frame, std::vector<Seen>& seen) {
    using Code = gx::TouchEvent::Code;
    auto* listener = gx::TouchListener::create();
    auto note = [&frame, &seen](Code code) {
        return [&frame, &seen, code](gx::Touch* t, gx::TouchEvent*) {
            seen.push_back({frame, code, t->getLocation()});
        };
    };
    listener->onTouchBegan = [&frame, &seen](gx::Touch* t, gx::TouchEvent*) {
        seen.push_back({frame, Code::Began, t->getLocation()});
        return true;
    };
    listener->onTouchMoved = note(Code::Moved);
    listener->onTouchEnded = note(Code::Ended);
    listener->onTouchCancelled = note(Code::Cancelled);
    gx::Director::getInstance()->getEventDispatcher().addListenerWithSceneGraphPriority(listener, scene);
}

}  // namespace desktoptest
