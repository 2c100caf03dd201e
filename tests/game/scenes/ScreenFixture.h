// Screens and dialogs on the game's own resources, with the desktop host answering the bridge,
// stored settings in a temporary folder, the sound table loaded and a recording audio back end.
// Touches go through the director to the widgets as the platform delivers them.
#pragma once

#include <string>
#include <vector>

#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerWatchVideo.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "foundation/Sound.h"
#include "host/HostFixture.h"
#include "services/TukAdsManager.h"
#include "services/TukGame.h"
#include "support/EngineFixture.h"

namespace screentest {

class ScreenTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        gx::StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        recording = &gx::Audio::useRecordingBackend();
        Sound::share()->PreloadSound("sound.json");
        TukAdsManager* ads = TukAdsManager::getInstance();
        ads->setAdmobEnable(true);
        ads->setAdsNetworkIdSent(true);
        configure(-1, false);
        received.clear();
    }
    void TearDown() override {
        gx::Audio::shutdown();
        gx::SpriteFrameCache::getInstance().removeSpriteFrames();
        gx::TextureCache::getInstance().removeAllTextures();
        HostTest::TearDown();
        gx::StoredSettings::destroyInstance();
        gx::FileLookup::getInstance().reset();
    }

    // The remote configuration's interstitial frequency and reward-review switch, through the
    // document path the game uses.
    static void configure(int numberShowInters, bool rewardReview) {
        const std::string document = R"({"customjson": {"numberShowInters": )" +
                                     std::to_string(numberShowInters) + R"(, "isRewardReview": )" +
                                     (rewardReview ? "true" : "false") + "}}";
        ASSERT_TRUE(TukGame::getInstance()->handleData(document.c_str()));
    }

    // A new host with these ad answers (the old one and what it received are gone).
    void restartHost(bool adsReady,
                     host::HostOptions::RewardEnd rewardEnd = host::HostOptions::RewardEnd::Complete) {
        host::HostOptions options;
        options.adsReady = adsReady;
        options.rewardEnd = rewardEnd;
        startHost(std::move(options));
        received.clear();
    }

    // An interstitial loaded and ready at the host.
    void readyInterstitial() {
        TukAdsManager::getInstance()->loadInterstitial("");
        seconds(host::DesktopHost::kLoadSeconds);
        ASSERT_TRUE(host->isInterstitialReady());
        received.clear();
    }

    // A tap (began, then ended) at the centre of the node.
    void tap(const gx::Node* node) {
        ASSERT_TRUE(node);
        gxtest::tapCentre(node, ++touchId);
    }

    // How many messages of that name the host received.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& r : received) n += r.name == name;
        return n;
    }
    // The received message names without the log lines.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const auto& r : received)
            if (r.name != "myLog") out.push_back(r.name);
        return out;
    }
    // The paths of the effects played since the last clear of the recording.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const auto& call : recording->calls())
            if (call.op == gx::AudioCall::Op::Play) out.push_back(call.path);
        return out;
    }

    gx::RecordingBackend* recording = nullptr;
    int touchId = 0;
};

// The direct child of the node's layout root (its first child) with that name.
template <class T>
T* widget(const gx::Node* dialog, const std::string& name) {
    if (!dialog || dialog->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(dialog->getChildren().front()->getChildByName(name));
}

// The direct child of the running scene of kind T, or null.
template <class T>
T* runningSceneChild() {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (gx::Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

}  // namespace screentest
