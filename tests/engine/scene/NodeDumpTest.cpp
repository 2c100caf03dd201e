#include "engine/scene/NodeDump.h"

#include <gtest/gtest.h>

#include "engine/scene/Node.h"

namespace {

const gx::ValueMap& childDump(const gx::Value& dump, size_t index) {
    return dump.asValueMap().at("children").asValueVector().at(index).asValueMap();
}

void expectBox(const gx::ValueMap& dump, float x, float y, float w, float h) {
    ASSERT_EQ(dump.count("box"), 1u) << dump.at("name").asString();
    const gx::ValueVector& box = dump.at("box").asValueVector();
    ASSERT_EQ(box.size(), 4u);
    EXPECT_NEAR(box[0].asFloat(), x, 1e-3);
    EXPECT_NEAR(box[1].asFloat(), y, 1e-3);
    EXPECT_NEAR(box[2].asFloat(), w, 1e-3);
    EXPECT_NEAR(box[3].asFloat(), h, 1e-3);
}

}  // namespace

// The box is the world-space bound of the node's own content: the anchor, the node's scale and
// rotation and every parent's transform count; a node without a size has none.
TEST(NodeDump, TheBoxBoundsTheNodesContentInWorldSpace) {
    gx::RefPtr<gx::Node> root(gx::Node::create());
    root->setPosition(100, 200);
    root->setScale(2);
    gx::Node* wide = gx::Node::create();
    wide->setContentSize({40, 10});
    wide->setAnchorPoint({0.5f, 0.5f});
    wide->setPosition(10, 0);
    root->addChild(wide);
    gx::Node* turned = gx::Node::create();
    turned->setContentSize({40, 10});
    turned->setAnchorPoint({0.5f, 0.5f});
    turned->setRotation(90);
    root->addChild(turned);
    gx::Node* inner = gx::Node::create();
    inner->setContentSize({5, 5});
    inner->setPosition(40, 10);
    wide->addChild(inner);

    const gx::Value dump = gx::dumpNode(root.get());
    EXPECT_EQ(dump.asValueMap().count("box"), 0u);
    // Centred on (10, 0) in the root, doubled: 80 x 20 around (120, 200).
    expectBox(childDump(dump, 0), 80, 190, 80, 20);
    // Standing on end: 20 x 80 around (100, 200).
    expectBox(childDump(dump, 1), 90, 160, 20, 80);
    // At the far corner of its parent's content: (40, 10) there is (160, 210) in the world.
    expectBox(childDump(childDump(dump, 0), 0), 160, 210, 10, 10);
}
