// The free-spin mode on the game's own resources: stored settings in a temporary folder, the
// spinner catalogue loaded as at start, a recording audio back end, and a Java side that records
// every bridge message and answers whether an interstitial is ready. Touches go through the
// director's dispatch in design units.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "bridge/TukPlatform.h"
#include "contract/JavaBridge.h"
#include "dialogs/LayerLevelUp.h"
#include "dialogs/LayerStore.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/JniHelper.h"
#include "foundation/Factory.h"
#include "foundation/NodeLookup.h"
#include "foundation/Sound.h"
#include "foundation/VisibleRect.h"
#include "gameplay/Hud1.h"
#include "gameplay/WorldGame1.h"
#include "support/EngineFixture.h"
#include "support/StorageFixture.h"

namespace freespintest {

// Stands in for the Java part: keeps each bridge message's JSON text.
class RecordingJavaSide : public gx::JniHost {
public:
    bool hasStaticMethod(const std::string& className, const std::string& methodName, const std::string&) override {
        return (className == JavaBridge::kReceiveCppMessage.className &&
                methodName == JavaBridge::kReceiveCppMessage.name) ||
               (className == JavaBridge::kIsIntersReady.className && methodName == JavaBridge::kIsIntersReady.name);
    }
    gx::JniValue callStaticMethod(const std::string&, const std::string& methodName, const std::string&,
                                  const std::vector<gx::JniValue>& args) override {
        if (methodName == JavaBridge::kIsIntersReady.name) return intersReady;
        messages.push_back(std::get<std::string>(args.at(0)));
        return {};
    }
    // Messages whose text contains the fragment.
    std::vector<std::string> matching(const std::string& fragment) const {
        std::vector<std::string> out;
        for (const auto& m : messages)
            if (m.find(fragment) != std::string::npos) out.push_back(m);
        return out;
    }

    bool intersReady = false;
    std::vector<std::string> messages;
};

class FreeSpinTest : public gxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        gx::JniHelper::resetForTests();
        gx::JniHelper::setHost(&java);
        recording = &gx::Audio::useRecordingBackend();
        gxtest::startScene({720, 1280});
        LayerStore::load();
        Sound::share()->PreloadSound("sound.json");
    }
    void TearDown() override {
        gx::Director::getInstance()->reset();
        gx::Audio::shutdown();
        gx::JniHelper::resetForTests();
        StorageTest::TearDown();
    }

    // Replaces the running scene with a new free-spin scene, running from the next frame.
    void startFreeSpin() {
        gx::Director::getInstance()->replaceScene(WorldGame1::createScene());
        gxtest::runFrames(1);
        scene = gx::Director::getInstance()->getRunningScene();
        layer = findChild<WorldGame1>(scene, WorldGame1::kLayerName);
        hud = layer ? layer->getHud() : nullptr;
        ASSERT_NE(hud, nullptr);
    }

    // A finger down at the first point, moved through the others, then lifted.
    static void swipe(const std::vector<gx::Point>& points) {
        auto* director = gx::Director::getInstance();
        gx::Touch touch(1, points.front());
        director->dispatchTouch(gx::TouchEvent::Code::Began, touch);
        for (size_t i = 1; i < points.size(); ++i) {
            touch.moveTo(points[i]);
            director->dispatchTouch(gx::TouchEvent::Code::Moved, touch);
        }
        director->dispatchTouch(gx::TouchEvent::Code::Ended, touch);
    }
    // A finger down and up on the node's position (world space).
    static void tap(const gx::Node* node) { swipe({node->getParent()->convertToWorldSpace(node->getPosition())}); }
    // The first level-up dialog of the running scene, or null.
    static LayerLevelUp* levelUpDialog() {
        return findChild<LayerLevelUp>(gx::Director::getInstance()->getRunningScene(), LayerLevelUp::kName);
    }
    // Its one button.
    static gx::Button* yesButton(const LayerLevelUp* dialog) {
        return findChild<gx::Button>(dialog->getChildren().front(), "btn_yes");
    }
    // The spinner's centre, 700 units below the top of the visible area.
    static gx::Point spinnerCentre() { return VisibleRect::top() - gx::Point(0, 700); }
    // The point at `degrees` (counter-clockwise from the right) on a circle around the spinner.
    static gx::Point aroundSpinner(float degrees, float radius = 200) {
        const gx::Point centre = spinnerCentre();
        const float radians = degrees * 3.14159265f / 180;
        return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
    }
    // An arc of finger positions around the spinner, one every 5 degrees.
    static std::vector<gx::Point> arc(float fromDegrees, float toDegrees) {
        std::vector<gx::Point> points;
        const int steps = static_cast<int>(std::abs(toDegrees - fromDegrees) / 5);
        for (int i = 0; i <= steps; ++i)
            points.push_back(aroundSpinner(fromDegrees + (toDegrees - fromDegrees) * i / steps));
        return points;
    }
    // Plays of that path recorded by the audio back end, in order.
    std::vector<gx::AudioCall> plays(const std::string& path) const {
        std::vector<gx::AudioCall> out;
        for (const auto& call : recording->calls())
            if (call.op == gx::AudioCall::Op::Play && call.path == path) out.push_back(call);
        return out;
    }
    // Direct children of the running scene with that name.
    static int countInScene(const std::string& name) {
        int n = 0;
        for (gx::Node* child : gx::Director::getInstance()->getRunningScene()->getChildren())
            n += child->getName() == name;
        return n;
    }

    RecordingJavaSide java;
    gx::RecordingBackend* recording = nullptr;
    gx::LogCapture quiet;
    gx::Scene* scene = nullptr;
    WorldGame1* layer = nullptr;
    Hud1* hud = nullptr;
};

}  // namespace freespintest
