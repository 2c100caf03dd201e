// Test support for the cross-promotion views: a catalogue filled by hand (no network) whose
// pictures are written into the writable folder, the real "tukgame/" layouts, a running
// portrait scene, and a Java part that answers which packages are installed and records the
// addresses opened and the bridge messages sent.
#pragma once

#include <gtest/gtest.h>
#include <jansson.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "bridge/TukPlatform.h"
#include "contract/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniPlatform.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Widgets.h"
#include "foundation/Config.h"
#include "services/TukReruRoveru.h"
#include "support/EngineFixture.h"
#include "support/StorageFixture.h"

namespace viewstest {

struct Sent {
    std::string name;
    gx::Value params;
};

// The Java part as the views meet it.
class FakeJava : public gx::JniHost {
public:
    bool hasStaticMethod(const std::string& className, const std::string& method, const std::string&) override {
        return (className == JavaBridge::kIsAppInstalled.className && method == JavaBridge::kIsAppInstalled.name) ||
               (className == gx::kPlatformClass && method == gx::kOpenUrlMethod) ||
               (className == JavaBridge::kReceiveCppMessage.className && method == JavaBridge::kReceiveCppMessage.name);
    }

    gx::JniValue callStaticMethod(const std::string&, const std::string& method, const std::string&,
                                  const std::vector<gx::JniValue>& args) override {
        const std::string& text = std::get<std::string>(args.at(0));
        if (method == JavaBridge::kIsAppInstalled.name) return installed.count(text) > 0;
        if (method == gx::kOpenUrlMethod) {
            opened.push_back(text);
            return true;
        }
        json_t* message = json_loads(text.c_str(), 0, nullptr);
        const char* name = json_string_value(json_object_get(message, "calling_method_name"));
        sent.push_back(
            {name ? name : "", NDKHelper::getValueFromJson(json_object_get(message, "calling_method_params"))});
        json_decref(message);
        return {};
    }

    // The messages of these names, in the order sent.
    std::vector<Sent> sentOf(const std::set<std::string>& names) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (names.count(s.name)) out.push_back(s);
        return out;
    }

    std::set<std::string> installed;
    std::vector<std::string> opened;
    std::vector<Sent> sent;
};

// The catalogue, filled by the test.
class Catalogue : public TukReruRoveru {
public:
    void setLandscape(bool landscape) { isLandscape = landscape; }
    void add(std::shared_ptr<TukAppData> app) { apps.push_back(std::move(app)); }
    void clear() { apps.clear(); }
    void onRewardGranted(std::function<void()> callback) { rewardGrantedCallback = std::move(callback); }
};

class ViewsTest : public gxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        gx::JniHelper::setHost(&java);
        scene = gxtest::startScene();
        catalogue = std::make_unique<Catalogue>();
    }

    void TearDown() override {
        // The views go before the catalogue whose handlers they hold.
        gx::Director::getInstance()->reset();
        catalogue.reset();
        gx::TextureCache::getInstance().removeAllTextures();
        gx::JniHelper::resetForTests();
        StorageTest::TearDown();
    }

    // A game appended to the catalogue, package `package`; its icon and picture are put on disk
    // when asked.
    std::shared_ptr<TukAppData> addGame(const std::string& package, bool withIcon = true, bool withPicture = true,
                                        const std::string& name = "") {
        auto app = std::make_shared<TukAppData>();
        app->packageName = package;
        app->name = name.empty() ? package : name;
        app->moreIconUrl = upload(package + "_icon.png");
        app->interstitialUrl = upload(package + "_inters.png");
        if (withIcon) writePicture(app->moreIconUrl, 112, 112);
        if (withPicture) writePicture(app->interstitialUrl, 400, 240);
        catalogue->add(app);
        return app;
    }

    static std::string upload(const std::string& file) { return Config::SERVER_BASE_URL + "data/upload/" + file; }

    void writePicture(const std::string& url, int width, int height) {
        gx::Image image;
        ASSERT_TRUE(
            image.initWithRGBA(std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 200), width, height));
        ASSERT_TRUE(
            image.saveToFile(gx::FileLookup::getInstance().getWritablePath() + catalogue->getFileNameFromUrl(url)));
    }

    std::string iconPath(const TukAppData& app) const { return catalogue->getFilePathFromUrl(app.moreIconUrl); }

    // Adds the view to the running scene at `at`.
    gx::Node* show(gx::Node* view, gx::Point at = {360, 640}) {
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        view->setPosition(at);
        scene->addChild(view);
        return view;
    }

    // A touch at the centre of the node, delivered as the platform would.
    void touch(gx::TouchEvent::Code code, const gx::Node* node) {
        const gx::Point at =
            node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
        if (code == gx::TouchEvent::Code::Began)
            _touch = gx::Touch(++_touchId, at);
        else
            _touch.moveTo(at);
        gx::Director::getInstance()->dispatchTouch(code, _touch);
    }
    void tap(const gx::Node* node) {
        touch(gx::TouchEvent::Code::Began, node);
        touch(gx::TouchEvent::Code::Ended, node);
    }
    void drag(gx::Point from, gx::Point to) {
        _touch = gx::Touch(++_touchId, from);
        gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Began, _touch);
        for (int i = 1; i <= 4; ++i) {
            _touch.moveTo(from + (to - from) * (static_cast<float>(i) / 4));
            gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Moved, _touch);
        }
        gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Ended, _touch);
    }

    static void seconds(float s) { gxtest::runFrames(static_cast<int>(s * 60 + 0.5f)); }

    static std::string storePage(const TukAppData& app) { return "market://details?id=" + app.packageName; }

    FakeJava java;
    gx::Scene* scene = nullptr;
    std::unique_ptr<Catalogue> catalogue;

private:
    gx::Touch _touch;
    int _touchId = 0;
};

}  // namespace viewstest
