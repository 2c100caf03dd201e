/*
 * Builds small node trees and checks what the engine makes of them: child order, transforms,
 * colour cascade, lifecycle calls, scheduled work, and how the director and the autorelease pool
 * treat scenes and nodes over time. Tests that need a running scene get it from
 * gxtest::startScene, and time passes only through gxtest::runFrames, so results depend on a count
 * of frames and not on a clock. The director is a shared singleton, so tests set up the scene or
 * view they rely on first. JournalNode turns enter and exit calls into a list of strings that can
 * be compared whole.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Action.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using gx::Node;
using gx::Point;

namespace {

// Each axis is compared within 1e-3, because rotation and scaling in floats rarely land on the
// exact number.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

std::vector<std::string> childNames(const Node* node) {
    std::vector<std::string> names;
    for (const Node* c : node->getChildren()) names.push_back(c->getName());
    return names;
}

// Records lifecycle calls into a shared journal.
class JournalNode : public Node {
public:
    // The journal is set right after creation because onEnter and onExit use the pointer
    // unchecked; a node must have it before it joins a running scene. The node does not own the
    // vector, which has to outlive the last exit.
    static JournalNode* create(const std::string& name, std::vector<std::string>* journal) {
        auto* n = gx::create<JournalNode>();
        n->setName(name);
        n->journal = journal;
        return n;
    }
    // Writes its line before the base call, and onExit after it. The base call passes the event on
    // to the children, so their lines fall between the parent's two.
    void onEnter() override {
        journal->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        journal->push_back("exit " + getName());
    }
    std::vector<std::string>* journal = nullptr;
};

}  // namespace

TEST(Node, ChildrenAreOrderedByZOrderThenInsertion) {
    Node* parent = Node::create();
    // Only the first entry names std::pair; the list takes its element type from it and the other
    // braces convert. Equal orders keep insertion order, so a stays before c at 2.
    for (auto [name, z] : {std::pair{"a", 2}, {"b", -1}, {"c", 2}, {"d", 0}}) parent->addChild(Node::create(), z, name);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Raising a from 2 to 5 moves it past c, so a changed order must re-sort children already
    // added.
    parent->getChildByName("a")->setLocalZOrder(5);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "d", "c", "a"}));
    // An integer third argument is a tag, where the loop above passed a name.
    parent->addChild(Node::create(), 0, 42);
    EXPECT_EQ(parent->getChildByTag(42)->getLocalZOrder(), 0);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
}

TEST(Node, WorldAndNodeSpaceConversionsInvertEachOther) {
    gx::Scene* scene = gxtest::startScene();
    Node* spinner = Node::create();
    spinner->setContentSize({200, 100});
    spinner->setAnchorPoint({0.5f, 0.5f});
    spinner->setPosition(360, 400);
    spinner->setRotation(90);  // clockwise
    spinner->setScale(2);
    scene->addChild(spinner);
    Node* arm = Node::create();
    arm->setPosition(200, 50);  // right edge, middle
    spinner->addChild(arm);

    // The right edge is 100 units right of the anchor, scaled twice, turned clockwise: below it.
    expectNear(spinner->convertToWorldSpace(arm->getPosition()), {360, 200});
    // The arm has no size, rotation or scale, so its own origin is the point it was placed at.
    expectNear(arm->convertToWorldSpace({0, 0}), {360, 200});
    expectNear(spinner->convertToNodeSpace({360, 200}), {200, 50});
    // The AR variants measure from the anchor, here the centre (100, 50), so zero maps to the
    // node's position.
    expectNear(spinner->convertToWorldSpaceAR({0, 0}), {360, 400});
    expectNear(spinner->convertToNodeSpaceAR({360, 400}), {0, 0});

    // The content scaled by 2 is 400 x 200; the quarter turn swaps the sides.
    const gx::Rect box = spinner->getBoundingBox();
    EXPECT_NEAR(box.size.width, 200, 1e-3);
    EXPECT_NEAR(box.size.height, 400, 1e-3);
}

TEST(Node, LayersArePlacedByTheirCornerButTurnAroundTheirCentre) {
    gxtest::startScene();
    gx::Layer* layer = gx::Layer::create();
    EXPECT_EQ(layer->getContentSize(), gx::Size(720, 1280));
    expectNear(layer->convertToWorldSpace({0, 0}), {0, 0});
    // Half a turn about the centre (360, 640) carries the corner (0, 0) to the opposite one.
    layer->setRotation(180);
    expectNear(layer->convertToWorldSpace({0, 0}), {720, 1280});
}

TEST(Node, EnterReachesParentsFirstAndExitChildrenFirst) {
    std::vector<std::string> journal;
    gx::Scene* scene = gxtest::startScene();
    JournalNode* parent = JournalNode::create("parent", &journal);
    parent->addChild(JournalNode::create("child", &journal));
    scene->addChild(parent);
    // The exits are recorded during this call; no frame has to run.
    parent->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter child", "exit child", "exit parent"}));
}

TEST(Node, ColourAndOpacityCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setColor({200, 100, 50});
    parent->setColor({128, 255, 0});
    parent->setOpacity(51);
    EXPECT_EQ(child->getDisplayedColor(), (gx::Color3{200, 100, 50}));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    // Channels multiply over 255: 200 * 128 / 255 gives 100, 100 * 255 / 255 stays 100, and 50 * 0
    // gives 0.
    EXPECT_EQ(child->getDisplayedColor(), (gx::Color3{100, 100, 0}));
    EXPECT_EQ(child->getDisplayedOpacity(), 51);
    child->setOpacity(128);
    // 128 * 51 / 255 is 25.6, cut down to 25. The node's own opacity is kept apart and stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 25);
    EXPECT_EQ(child->getOpacity(), 128);
}

TEST(Node, NodesOutsideTheRunningSceneWaitWithTheirActionsAndUpdates) {
    gx::Scene* scene = gxtest::startScene();
    Node* node = Node::create();
    int calls = 0;
    // An interval of 0 means one call per frame.
    node->schedule([&](float) { ++calls; }, 0, "tick");
    node->runAction(gx::RotateBy::create(1.f, 60));
    gxtest::runFrames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getRotation(), 0);

    scene->addChild(node);
    gxtest::runFrames(30);
    EXPECT_EQ(calls, 30);
    // Thirty frames are half a second of the one-second turn by 60 degrees. The five frames before
    // the node entered did not count.
    EXPECT_NEAR(node->getRotation(), 30, 1e-3);

    node->pause();
    gxtest::runFrames(10);
    EXPECT_EQ(calls, 30);
    node->resume();
    gxtest::runFrames(30);
    EXPECT_NEAR(node->getRotation(), 60, 1e-3);
}

TEST(Node, RemovalWithCleanupStopsTheSubtreesWork) {
    gx::Scene* scene = gxtest::startScene();
    // Holds the subtree through the removal; the pool's reference goes with the first frames, and
    // the scene's with removeFromParent.
    gx::RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent.get());
    child->runAction(gx::RepeatForever::create(gx::RotateBy::create(1.f, 360)));
    int calls = 0;
    child->schedule([&](float) { ++calls; }, 0, "tick");
    gxtest::runFrames(2);
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    // Entering again must not revive the work: calls stays at the 2 made before the removal, where
    // merely paused work would go on.
    scene->addChild(parent.get());
    gxtest::runFrames(2);
    EXPECT_EQ(calls, 2);
}

TEST(Node, ATouchOrActionHandlerMayRemoveNodesOfTheTreeItIsIn) {
    gx::Scene* scene = gxtest::startScene();
    std::vector<std::string> journal;
    Node* holder = Node::create();
    scene->addChild(holder);
    auto* first = JournalNode::create("first", &journal);
    auto* second = JournalNode::create("second", &journal);
    holder->addChild(first);
    holder->addChild(second);
    // An action of one node that removes the whole group, itself included.
    first->runAction(gx::Sequence::create(gx::DelayTime::create(0.1f),
                                          gx::CallFunc::create([&] { holder->removeAllChildren(); })));
    // The delay of 0.1 s takes about six frames, so ten run past it.
    gxtest::runFrames(10);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "enter second", "exit first", "exit second"}));
}

TEST(Director, NoBorderPolicyCoversTheFrameAndCropsTheRest) {
    struct Case {
        gx::Size frame;
        gx::Size visible;
        gx::Point origin;
    };
    // The larger of the two ratios to 720 x 1280 is the scale. For 1440 x 2960 they are 2 and
    // 2.3125, so 1440 / 2.3125 = 622.7027 units are visible, and the origin is half the cropped
    // rest, (720 - 622.7027) / 2 = 48.6486.
    const Case cases[] = {
        {{1536, 2048}, {720, 960}, {0, 160}},
        {{1080, 1920}, {720, 1280}, {0, 0}},
        {{720, 960}, {720, 960}, {0, 160}},
        {{1440, 2960}, {622.7027f, 1280}, {48.6486f, 0}},
    };
    for (const auto& c : cases) {
        gxtest::useGameView(c.frame);
        const gx::Size visible = gx::Director::getInstance()->getVisibleSize();
        const gx::Point origin = gx::Director::getInstance()->getVisibleOrigin();
        EXPECT_NEAR(visible.width, c.visible.width, 1e-3) << c.frame.width;
        EXPECT_NEAR(visible.height, c.visible.height, 1e-3) << c.frame.width;
        expectNear(origin, c.origin);
        EXPECT_EQ(gx::Director::getInstance()->getWinSize(), gx::Size(720, 1280));
    }
}

TEST(Director, AStoppedFrameLoopFreezesTheGameUntilStarted) {
    gx::Scene* scene = gxtest::startScene();
    auto* director = gx::Director::getInstance();
    int ticks = 0, queued = 0;
    scene->schedule([&](float) { ++ticks; }, 0, "tick");
    director->stopAnimation();
    director->runOnEngineThread([&] { ++queued; });
    gxtest::runFrames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(queued, 0);
    director->startAnimation();
    gxtest::runFrames(1);
    // The ten stopped frames are not made up for, while the queued function was kept and runs
    // once.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(queued, 1);
}

TEST(Director, ReplaceSceneEndsTheOldSceneAtTheNextFrame) {
    gx::Scene* first = gxtest::startScene();
    // Keeps the old scene alive so that it can still be examined after the switch.
    gx::RefPtr<gx::Scene> keep = first;
    first->runAction(gx::RepeatForever::create(gx::RotateBy::create(1.f, 10)));
    gx::Scene* second = gx::Scene::create();
    gx::Director::getInstance()->replaceScene(second);
    EXPECT_EQ(gx::Director::getInstance()->getRunningScene(), first);
    gxtest::runFrames(1);
    EXPECT_EQ(gx::Director::getInstance()->getRunningScene(), second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(keep->getReferenceCount(), 1u) << "the director let go of the old scene";
}

TEST(AutoreleasePool, ReleasesAfterTheFrameWhatNobodyRetained) {
    gx::RefPtr<Node> kept = Node::create();
    Node* dropped = Node::create();
    EXPECT_TRUE(gx::AutoreleasePool::getInstance().contains(dropped));
    gxtest::runFrames(1);
    EXPECT_FALSE(gx::AutoreleasePool::getInstance().contains(kept.get()));
    // The one reference left is the RefPtr's. Nothing holds dropped, so its pointer must not be
    // followed after the frame.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}
