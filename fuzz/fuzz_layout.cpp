// The layout loader: arbitrary bytes as a .csb file, built into a node tree and a timeline over
// the game's resources; the timeline, when there is one, runs a few frames on the tree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Node.h"

namespace {
gx::Scene* scene = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::useGameResources();
    scene = gxtest::startScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    const std::vector<uint8_t> bytes(data, data + size);
    gx::Node* node = gx::LayoutLoader::createNode(bytes);
    gx::Timeline* timeline = gx::LayoutLoader::createTimeline(bytes, "fuzz.csb");
    if (!node) return 0;
    scene->addChild(node);
    if (timeline) {
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    for (int i = 0; i < 3; ++i) gx::Director::getInstance()->mainLoop(1.f / 60);
    node->removeFromParent();
    return 0;
}
