// Particle systems from particle plists: emission, motion under gravity and in radius mode,
// life span, colour overrides, repeatability under a seed, textures and bad files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <map>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using Keys = std::map<std::string, std::string>;

// A gravity emitter: 10 particles living 0.5 s, emitted straight up at 100 units/s, falling at
// 200 units/s^2, white to transparent; `changes` replace or add keys (values are plist XML).
std::string particlePlist(const Keys& changes = {}) {
    // The variances are zero, so a test can work out speeds and life spans from these numbers
    // unless it changes them. A duration of -1 means emission goes on until it is stopped.
    Keys keys = {
        {"emitterType", "<real>0</real>"},
        {"maxParticles", "<real>10</real>"},
        {"duration", "<real>-1</real>"},
        {"particleLifespan", "<real>0.5</real>"},
        {"particleLifespanVariance", "<real>0</real>"},
        {"angle", "<real>90</real>"},
        {"angleVariance", "<real>0</real>"},
        {"speed", "<real>100</real>"},
        {"speedVariance", "<real>0</real>"},
        {"gravityx", "<real>0</real>"},
        {"gravityy", "<real>-200</real>"},
        {"startParticleSize", "<real>8</real>"},
        {"finishParticleSize", "<real>2</real>"},
        {"startColorRed", "<real>1</real>"},
        {"startColorGreen", "<real>1</real>"},
        {"startColorBlue", "<real>1</real>"},
        {"startColorAlpha", "<real>1</real>"},
        {"finishColorRed", "<real>1</real>"},
        {"finishColorGreen", "<real>1</real>"},
        {"finishColorBlue", "<real>1</real>"},
        {"finishColorAlpha", "<real>0</real>"},
        {"sourcePositionVariancex", "<real>0</real>"},
        {"sourcePositionVariancey", "<real>0</real>"},
        {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>1</integer>"},
        {"textureFileName", "<string>spark.png</string>"},
    };
    for (const auto& [k, v] : changes) keys[k] = v;
    std::string body;
    // An empty value leaves the key out of the plist altogether, which is how a test asks for a
    // missing key.
    for (const auto& [k, v] : keys)
        if (!v.empty()) body += "<key>" + k + "</key>" + v + "\n";
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>\n" + body + "</dict></plist>";
}

// Gives each test a scene and the texture that the default plist names. make writes a plist, loads
// it and puts the system into that scene.
class ParticleSystemTest : public gxtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        gxtest::writeSolid(file("spark.png"), 4, 4, {255, 255, 255, 255});
        scene = gxtest::startScene();
    }
    // Each call writes the same file again, so the latest changes are the ones loaded. Creation is
    // checked with EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value; on failure the caller gets null.
    gx::ParticleSystem* make(const Keys& changes = {}) {
        gxtest::writeText(file("fx.plist"), particlePlist(changes));
        gx::ParticleSystem* system = gx::ParticleSystem::create("fx.plist");
        EXPECT_NE(system, nullptr);
        if (system) {
            system->setPosition(300, 600);
            scene->addChild(system);
        }
        return system;
    }
    gx::Scene* scene = nullptr;
};

TEST_F(ParticleSystemTest, EmitsMovesUnderGravityAndDiesByItsLifeSpan) {
    gx::ParticleSystem* system = make();
    EXPECT_EQ(system->getEmitterType(), gx::ParticleSystem::EmitterType::Gravity);
    EXPECT_EQ(system->getTotalParticles(), 10);
    // The rate is not in the plist but follows from it: 10 particles divided by a life span of 0.5
    // s gives 20 a second.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20.f);  // 10 per 0.5 s
    EXPECT_EQ(system->getBlendFunc(), gx::BlendFunc::ADDITIVE);
    EXPECT_NE(system->getTexture(), nullptr);
    gxtest::runFrames(12);  // 0.2 s: one particle per 0.05 s
    // At 20 a second, 0.2 s is exactly four intervals, so rounding in the summed steps decides
    // whether the fourth particle is out yet. Both counts are accepted.
    ASSERT_GE(system->getParticleCount(), 3);
    EXPECT_LE(system->getParticleCount(), 4);

    // The oldest one rose and is slowing: after t seconds, y = 100 t - 100 t^2 (within a step).
    const gx::ParticleSystem::Particle& oldest = system->getParticles()[0];
    // Particles store the time they have left, so the age is the full life span less that.
    const float t = 0.5f - oldest.timeToLive;
    EXPECT_NEAR(oldest.pos.x, 0.f, 1e-4f);
    // Half the gravity of 200 gives the 100 in front of t squared: at t = 0.2 the height is 20 - 4
    // = 16. The tolerance of 2 covers the difference between moving in steps and the exact curve.
    EXPECT_NEAR(oldest.pos.y, 100 * t - 100 * t * t, 2.f);
    EXPECT_LT(oldest.dir.y, 100.f);
    EXPECT_LT(oldest.size, 8.f);
    EXPECT_LT(oldest.color.a, 1.f);

    // The system keeps at most 10 alive: each lives 0.5 s.
    gxtest::runFrames(60);
    EXPECT_LE(system->getParticleCount(), 10);
    EXPECT_GE(system->getParticleCount(), 9);
    for (const auto& p : system->getParticles()) EXPECT_GT(p.timeToLive, 0.f);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // Just over 0.5 s, so even a particle born right before the stop has run out of life.
    gxtest::runFrames(31);
    EXPECT_EQ(system->getParticleCount(), 0);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    gxtest::runFrames(5);  // 0.083 s
    // The first particle is due after 0.05 s and the second after 0.1 s, so a restart from nothing
    // has one at 0.083 s. Emission time carried over from before the reset could give more.
    EXPECT_EQ(system->getParticleCount(), 1);
}

TEST_F(ParticleSystemTest, DurationStopsEmissionAndAutoRemoveTakesTheSystemAway) {
    // The system takes itself out of the scene later in the test, and the RefPtr keeps it valid
    // for the checks after that.
    gx::RefPtr<gx::ParticleSystem> system = make({{"duration", "<real>0.1</real>"}});
    system->setAutoRemoveOnFinish(true);
    // Eight frames are 0.133 s, past the duration of 0.1 s, so emission has ended while the
    // particles already out live on.
    gxtest::runFrames(8);
    EXPECT_FALSE(system->isActive());
    const int emitted = system->getParticleCount();
    EXPECT_GE(emitted, 1);
    gxtest::runFrames(10);
    EXPECT_LE(system->getParticleCount(), emitted);
    // At 0.3 s no particle has reached its life span of 0.5 s, and the system must stay in the
    // scene as long as some are left.
    EXPECT_EQ(system->getParent(), scene);
    gxtest::runFrames(30);
    // By 0.8 s the last particle, born at about 0.1 s, has died, and only then does the system
    // leave its parent.
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    // The defaults leave nothing to chance, so these variances are what makes the positions depend
    // on the generator.
    const Keys spread = {{"angleVariance", "<real>180</real>"},
                         {"speedVariance", "<real>50</real>"},
                         {"particleLifespanVariance", "<real>0.2</real>"},
                         {"sourcePositionVariancex", "<real>20</real>"}};
    auto run = [&](uint64_t seed) {
        // Seeded before the system is made, so that everything the system draws, from its creation
        // on, comes from the same point in the sequence.
        gx::Random::getInstance().seed(seed);
        gx::RefPtr<gx::ParticleSystem> system = make(spread);
        gxtest::runFrames(20);
        std::vector<gx::Point> positions;
        for (const auto& p : system->getParticles()) positions.push_back(p.pos);
        // Takes the system out before the next run. Left in the scene, it would go on emitting and
        // draw from the shared generator as well.
        system->removeFromParent();
        return positions;
    };
    const auto first = run(7);
    ASSERT_FALSE(first.empty());
    // The same seed must give exactly equal positions. The different seed below shows that the
    // seed really reaches the particles.
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(ParticleSystemTest, StartAndEndColoursCanBeOverridden) {
    gx::ParticleSystem* system = make({{"finishColorRed", "<real>0</real>"}});
    // The plist goes from white to transparent cyan; the override pins the colour.
    const gx::Color4F tint{0.2f, 0.4f, 0.8f, 1.f};
    system->setStartColor(tint);
    system->setEndColor(tint);
    // Starts the system over so that the particles looked at below are born with the new colours.
    system->resetSystem();
    gxtest::runFrames(20);
    ASSERT_GT(system->getParticleCount(), 0);
    for (const auto& p : system->getParticles()) {
        EXPECT_NEAR(p.color.r, 0.2f, 1e-4f);
        EXPECT_NEAR(p.color.b, 0.8f, 1e-4f);
        // With equal start and end colours nothing changes over a particle's life. The plist would
        // fade alpha to 0, so a value still at 1 shows that the end colour was replaced too.
        EXPECT_NEAR(p.color.a, 1.f, 1e-4f);
    }
    // Without the override the colours move towards the end colour.
    gx::ParticleSystem* plain = make({{"finishColorRed", "<real>0</real>"}});
    gxtest::runFrames(20);
    const auto& oldest = plain->getParticles()[0];
    const float age = 0.5f - oldest.timeToLive;
    // Red runs from 1 to 0 over the life of 0.5 s, so at an age of 0.25 s it is 0.5. The tolerance
    // is a little more than the change in one frame, 1/30. Green is 1 at both ends and stays
    // there.
    EXPECT_NEAR(oldest.color.r, 1.f - age / 0.5f, 0.04f);
    EXPECT_NEAR(oldest.color.g, 1.f, 1e-4f);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
    // Equal largest and smallest radius leave the distance to the emitter constant, so only the
    // angle changes as the particles turn.
    gx::ParticleSystem* system = make({{"emitterType", "<real>1</real>"},
                                       {"maxRadius", "<real>50</real>"},
                                       {"minRadius", "<real>50</real>"},
                                       {"rotatePerSecond", "<real>180</real>"}});
    EXPECT_EQ(system->getEmitterType(), gx::ParticleSystem::EmitterType::Radius);
    gxtest::runFrames(20);
    ASSERT_GT(system->getParticleCount(), 1);
    for (const auto& p : system->getParticles()) EXPECT_NEAR(p.pos.length(), 50.f, 1e-3f);
    // All start at the same angle, but they are born 0.05 s apart. At 180 degrees a second
    // neighbours are about 9 degrees from each other.
    EXPECT_NE(system->getParticles()[0].pos, system->getParticles()[1].pos);
}

TEST_F(ParticleSystemTest, TexturesFromFileEmbeddedDataOrOverride) {
    // Embedded: the PNG gzipped and in base64, as particle editors write it.
    std::string png;
    ASSERT_TRUE(gx::readWholeFile(file("spark.png"), png));
    // compressBound gives the worst-case size for the buffer. compress then stores the real length
    // in packedSize, so the loop below goes by that and not by the size of the vector.
    uLongf packedSize = compressBound(png.size());
    std::vector<Bytef> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(png.data()), png.size()), Z_OK);
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    // Each three bytes form a 24-bit number that is cut into four 6-bit indices: 77, 97, 110
    // becomes "TWFu". At the end, missing bytes count as zero and their letters become "=", so one
    // leftover byte gives two letters and "==".
    for (uLongf i = 0; i < packedSize; i += 3) {
        const unsigned n = (packed[i] << 16) | (i + 1 < packedSize ? packed[i + 1] << 8 : 0) |
                           (i + 2 < packedSize ? packed[i + 2] : 0);
        base64 += alphabet[(n >> 18) & 63];
        base64 += alphabet[(n >> 12) & 63];
        base64 += i + 1 < packedSize ? alphabet[(n >> 6) & 63] : '=';
        base64 += i + 2 < packedSize ? alphabet[n & 63] : '=';
    }
    // The named file does not exist, so a texture 4 pixels wide can only have come from the
    // embedded data.
    gx::ParticleSystem* embedded = make({{"textureFileName", "<string>not-here.png</string>"},
                                         {"textureImageData", "<string>" + base64 + "</string>"}});
    ASSERT_NE(embedded->getTexture(), nullptr);
    EXPECT_EQ(embedded->getTexture()->getPixelsWide(), 4);

    // Created after the embedded system, so the single line counted below belongs to the system
    // without a texture.
    gx::LogCapture capture;
    gx::ParticleSystem* bare = make({{"textureFileName", "<string>not-here.png</string>"}});
    ASSERT_NE(bare, nullptr);
    // A missing texture does not make creation fail: the system exists, has no texture and logs
    // one line.
    EXPECT_EQ(bare->getTexture(), nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);

    // Nothing to draw until a texture is set.
    gx::NullRenderer renderer;
    gx::Director::getInstance()->setRenderer(&renderer);
    scene->removeAllChildren();
    scene->addChild(bare);
    gxtest::runFrames(10);
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 0u);
    gxtest::writeSolid(file("other.png"), 2, 2, {255, 0, 0, 255});
    bare->setTexture(gx::TextureCache::getInstance().addImage("other.png"));
    gxtest::runFrames(1);
    // The particles alive at this point share one texture and go out together in a single draw
    // call.
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 1u);
}

TEST_F(ParticleSystemTest, BadFilesGiveNullAndOneLine) {
    // The cases run from text that is no plist at all to a valid plist with a value that cannot be
    // used. The empty maxParticles removes the key, which must be refused just as a value of zero
    // is.
    const std::pair<const char*, std::string> cases[] = {
        {"not a plist", "particles!"},
        {"not a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"no maxParticles", particlePlist({{"maxParticles", ""}})},
        {"zero maxParticles", particlePlist({{"maxParticles", "<real>0</real>"}})},
        {"unknown emitter", particlePlist({{"emitterType", "<real>4</real>"}})},
        {"emitter beyond any int", particlePlist({{"emitterType", "<real>1e30</real>"}})},
    };
    for (const auto& [what, text] : cases) {
        gxtest::writeText(file("bad.plist"), text);
        // A new capture for each case, so the count of one line applies to that file alone.
        gx::LogCapture capture;
        EXPECT_EQ(gx::ParticleSystem::create("bad.plist"), nullptr) << what;
        EXPECT_EQ(capture.lines().size(), 1u) << what;
    }
    gx::LogCapture capture;
    // Checked apart from the table because the loop writes a file for every case, and here there
    // must be none.
    EXPECT_EQ(gx::ParticleSystem::create("absent.plist"), nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);
}

// Codes far out of range are unknown codes, not undefined casts (the sanitizer build checks that).
TEST_F(ParticleSystemTest, CodesBeyondAnyIntFallBackToTheDefaults) {
    // Each key is tried alone with the other values at their defaults. Unlike an unknown
    // emitterType, which refuses the file, these codes must still give a system.
    for (const char* key : {"positionType", "blendFuncSource", "blendFuncDestination"}) {
        gxtest::writeText(file("huge.plist"), particlePlist({{key, "<real>-1e30</real>"}}));
        gx::LogCapture capture;
        EXPECT_NE(gx::ParticleSystem::create("huge.plist"), nullptr) << key;
    }
}

TEST_F(ParticleSystemTest, ParticlesDrawWhereTheyAre) {
    // Drops the view and scene from the set-up so that a view of 100 by 100 units on 100 by 100
    // pixels can take their place. One unit is then one pixel, and positions can be used as pixel
    // coordinates.
    gx::Director::getInstance()->reset();
    auto* director = gx::Director::getInstance();
    gx::View* view = gx::View::create("test");
    view->setFrameSize({100, 100});
    view->setDesignResolutionSize({100, 100}, gx::ResolutionPolicy::NoBorder);
    director->setView(view);
    gx::OffscreenRenderer renderer({100, 100});
    director->setRenderer(&renderer);
    // Stored in the fixture's member because make adds the system to whatever scene is held there.
    scene = gx::Scene::create();
    director->runWithScene(scene);
    // Still red squares of 20 that live long at the emitter, 30 units right of centre.
    gx::ParticleSystem* system = make({{"speed", "<real>0</real>"},
                                       {"gravityy", "<real>0</real>"},
                                       {"particleLifespan", "<real>5</real>"},
                                       {"startParticleSize", "<real>20</real>"},
                                       {"finishParticleSize", "<real>-1</real>"},
                                       {"startColorGreen", "<real>0</real>"},
                                       {"startColorBlue", "<real>0</real>"},
                                       {"finishColorGreen", "<real>0</real>"},
                                       {"finishColorBlue", "<real>0</real>"},
                                       {"finishColorAlpha", "<real>1</real>"}});
    // Replaces the position that make gave, which lies far outside this small view.
    system->setPosition(80, 50);
    // The rate is 10 / 5 = 2 a second, so one second is needed to have a particle or two to draw.
    // Without speed, gravity or variance they all stay on the emitter.
    gxtest::runFrames(60);
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(renderer, 80, 50), {255, 0, 0, 255}));
    // A square of 20 reaches 10 pixels from its centre, so the point 20 pixels to the left must
    // still show the black background.
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(renderer, 60, 50), {0, 0, 0, 255}));
    // The renderer is a local variable, so the director has to let go of it before the test
    // returns and destroys it.
    director->setRenderer(nullptr);
}

}  // namespace
