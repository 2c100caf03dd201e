/*
 * Sends touches through the Director and compares the order in which listeners answer with an
 * expected log. listen() builds a node with a recording listener, tap() plays one whole touch, and
 * the tests read the string that the callbacks leave behind. A Began event goes from the topmost
 * node down. Listeners that claim it get the later events in the same order, and a claim that also
 * swallows keeps the nodes below from being asked.
 */
#include "engine/input/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace gx;

namespace {

// Plain pointers that hold no reference, so they are good only while something else, such as the
// scene, holds the node.
struct Tracked {
    Node* node;
    TouchListener* listener;
};

// A node with a listener that records "<name>:<event>" into the log and claims when asked.
Tracked listen(Node* parent, const std::string& name, int z, bool claim, bool swallow, std::string& log) {
    Node* node = Node::create();
    parent->addChild(node, z, name);
    TouchListener* l = TouchListener::create();
    l->setSwallowTouches(swallow);
    // The callbacks copy name and claim but refer to log, which must still exist whenever a touch
    // is dispatched.
    l->onTouchBegan = [&log, name, claim](Touch*, TouchEvent*) { log += name + ":b "; return claim; };
    l->onTouchMoved = [&log, name](Touch*, TouchEvent*) { log += name + ":m "; };
    l->onTouchEnded = [&log, name](Touch*, TouchEvent*) { log += name + ":e "; };
    l->onTouchCancelled = [&log, name](Touch*, TouchEvent*) { log += name + ":c "; };
    Director::getInstance()->getEventDispatcher().addListenerWithSceneGraphPriority(l, node);
    return {node, l};
}

void tap(Point at) {
    Touch touch(0, at);
    auto* director = Director::getInstance();
    director->dispatchTouch(TouchEvent::Code::Began, touch);
    // The position changes before Moved is sent, so the event reports a real move.
    touch.moveTo(at + Point(1, 1));
    director->dispatchTouch(TouchEvent::Code::Moved, touch);
    director->dispatchTouch(TouchEvent::Code::Ended, touch);
}

}  // namespace

TEST(TouchDispatch, TheNodeDrawnOnTopIsAskedFirst) {
    Scene* scene = gxtest::startScene();
    std::string log;
    Tracked back = listen(scene, "back", 0, false, false, log);
    listen(scene, "top", 3, false, false, log);
    listen(back.node, "backChild", 0, false, false, log);
    listen(scene, "under", -1, false, false, log);
    tap({0, 0});
    // backChild comes before back because a child is drawn over its parent; among the siblings z
    // decides: 3, 0, -1.
    EXPECT_EQ(log, "top:b backChild:b back:b under:b ");
}

TEST(TouchDispatch, OnlyClaimedTouchesMoveAndEndAndSwallowingStopsTheRest) {
    struct Case {
        bool topClaims, topSwallows;
        std::string expected;
    };
    const Case cases[] = {
        {false, false, "top:b back:b back:m back:e "},
        {true, false, "top:b back:b top:m back:m top:e back:e "},
        {true, true, "top:b top:m top:e "},
        {false, true, "top:b back:b back:m back:e "},  // swallowing needs a claim
    };
    for (const auto& c : cases) {
        Scene* scene = gxtest::startScene();
        std::string log;
        listen(scene, "back", 0, true, false, log);
        listen(scene, "top", 1, c.topClaims, c.topSwallows, log);
        tap({0, 0});
        EXPECT_EQ(log, c.expected) << c.topClaims << c.topSwallows;
        // Reset while log is still alive, because this round's callbacks refer to it.
        Director::getInstance()->reset();
    }
}

TEST(TouchDispatch, ListenersOfPausedOrRemovedNodesHearNothing) {
    Scene* scene = gxtest::startScene();
    std::string log;
    Tracked paused = listen(scene, "paused", 0, true, false, log);
    Tracked removed = listen(scene, "removed", 1, true, false, log);
    Tracked disabled = listen(scene, "disabled", 2, true, false, log);
    paused.node->pause();
    removed.node->removeFromParent();
    disabled.listener->setEnabled(false);
    tap({0, 0});
    EXPECT_EQ(log, "");
}

TEST(TouchDispatch, AHandlerMayRemoveListenersAndNodesMidDispatch) {
    Scene* scene = gxtest::startScene();
    std::string log;
    Tracked back = listen(scene, "back", 0, true, false, log);
    Tracked top = listen(scene, "top", 1, true, false, log);
    // top has the higher z and is asked first, so back is gone before its turn and leaves nothing
    // in the log.
    top.listener->onTouchBegan = [&](Touch*, TouchEvent*) {
        log += "top:b ";
        back.node->removeFromParent();  // destroys it: nobody else holds it
        return true;
    };
    tap({0, 0});
    EXPECT_EQ(log, "top:b top:m top:e ");
}

TEST(TouchDispatch, ANewTouchForgetsAClaimWhoseEndNeverArrived) {
    Scene* scene = gxtest::startScene();
    std::string log;
    bool claim = true;
    Tracked t = listen(scene, "t", 0, true, false, log);
    t.listener->onTouchBegan = [&](Touch*, TouchEvent*) { log += "b "; return claim; };
    Touch first(0, {0, 0});
    Director::getInstance()->dispatchTouch(TouchEvent::Code::Began, first);
    // The second Began reuses id 0 and is refused. Had the first claim survived, "t:m t:e " would
    // follow in the log.
    claim = false;
    tap({0, 0});
    EXPECT_EQ(log, "b b ");
}
