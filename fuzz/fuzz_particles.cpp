// The particle reader: arbitrary bytes as a particle plist (its picture inline or a small one
// beside it), made into a system that then runs for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"

namespace {
gx::Scene* scene = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxfuzz::useWorkDirForFiles();
    gx::Image picture;
    picture.initWithRGBA(std::vector<uint8_t>(8 * 8 * 4, 0xff), 8, 8);
    for (const char* name : {"particle.png", "dropOfIce.png", "fire.png"}) picture.saveToFile(gxfuzz::workDir() + name);
    scene = gxtest::startScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    gxfuzz::writeWorkFile("effect.plist", gxfuzz::textOf(data, size));
    gx::ParticleSystem* system = gx::ParticleSystem::create("effect.plist");
    if (!system) return 0;
    scene->addChild(system);
    for (int i = 0; i < 5; ++i) gx::Director::getInstance()->mainLoop(1.f / 10);
    system->removeFromParent();
    return 0;
}
