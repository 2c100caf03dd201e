// A fixture for the color-match mode and its HUD: the game's own resources, stored settings in
// a temporary folder, the sound table, the spinner catalogue (the first default spinner
// selected), the recording audio back end, and a stand-in for the Java part that records every
// bridge message. Helpers start the mode's scene and find its parts in the scene tree.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "contract/JavaBridge.h"
#include "dialogs/LayerStore.h"
#include "dialogs/LayerWatchVideo.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Sprite.h"
#include "foundation/Sound.h"
#include "foundation/VisibleRect.h"
#include "gameplay/Hud.h"
#include "gameplay/WorldGame.h"
#include "support/EngineFixture.h"
#include "support/StorageFixture.h"

namespace gxtest {

// Takes the bridge's outgoing messages as the Java part would, and keeps their texts.
class BridgeRecorder : public gx::JniHost {
public:
    bool hasStaticMethod(const std::string& className, const std::string& methodName, const std::string&) override {
        return className == JavaBridge::kReceiveCppMessage.className &&
               methodName == JavaBridge::kReceiveCppMessage.name;
    }
    gx::JniValue callStaticMethod(const std::string&, const std::string&, const std::string&,
                                  const std::vector<gx::JniValue>& args) override {
        if (!args.empty())
            if (const auto* text = std::get_if<std::string>(&args[0])) texts.push_back(*text);
        return {};
    }
    // The names of the messages sent, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        const std::string key = "\"calling_method_name\":\"";
        for (const std::string& text : texts) {
            const size_t at = text.find(key);
            if (at == std::string::npos) continue;
            const size_t start = at + key.size();
            out.push_back(text.substr(start, text.find('"', start) - start));
        }
        return out;
    }

    std::vector<std::string> texts;
};

class ColorMatchTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        gx::JniHelper::resetForTests();
        gx::JniHelper::setHost(&bridge);
        recording = &gx::Audio::useRecordingBackend();
        Sound::share()->PreloadSound("sound.json");
        LayerStore::load();
    }
    void TearDown() override {
        gx::Director::getInstance()->reset();
        gx::Audio::shutdown();
        gx::JniHelper::resetForTests();
        StorageTest::TearDown();
    }

    // The logical names of the effects played since the last clear, in order.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const gx::AudioCall& call : recording->calls()) {
            if (call.op != gx::AudioCall::Op::Play) continue;
            std::string name = call.path;
            for (const auto& [logical, path] : Sound::soundTable())
                if (path == call.path) name = logical;
            out.push_back(name);
        }
        return out;
    }

    // A tap: began and ended at the point (world space, design units).
    static void tap(gx::Point at, int id = 1) { gxtest::tapAt(at, id); }

    // The first direct child of `parent` that is a T, or null.
    template <class T>
    static T* childOfKind(const gx::Node* parent) {
        for (gx::Node* child : parent->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    BridgeRecorder bridge;
    gx::RecordingBackend* recording = nullptr;
};

}  // namespace gxtest
