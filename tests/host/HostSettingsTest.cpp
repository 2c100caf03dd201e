// The host's settings: its own file (written only once a choice is made, read back by the next
// run, damage kept aside), the stand-in ad switches deciding what the host answers, and the
// overlay that shows them: its rows, its buttons and keys, the background while it is up.
#include <filesystem>

#include "bridge/TukPlatform.h"
#include "bridge/TukUtils.h"
#include "engine/base/Log.h"
#include "host/HostFixture.h"
#include "host/HostOverlays.h"
#include "services/TukAdsManager.h"

namespace hosttest {
namespace {

using host::HostSettings;
using host::SettingsRow;

class SettingsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ads = TukAdsManager::getInstance();
        ads->setAdsNetworkIdSent(true);
        ads->setAdmobEnable(true);
    }

    std::string file() const { return gx::FileLookup::getInstance().getWritablePath() + HostSettings::kFileName; }
    // The index of the settings row with that id (the rows are always the same).
    size_t row(const std::string& id) {
        host->openSettings();
        const auto& rows = host->getScreen().settings.rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id) return i;
        ADD_FAILURE() << "no row " << id;
        return rows.size();
    }
    const SettingsRow& shown(const std::string& id) { return host->getScreen().settings.rows.at(row(id)); }

    // Asks for both kinds of ad as the game does and gives them time to load.
    std::pair<bool, bool> readyAfterLoading() {
        ads->loadInterstitial("");
        ads->loadRewardAd("");
        seconds(host::DesktopHost::kLoadSeconds);
        return {TukPlatform::isIntersAdReady(), ads->isRewardAdReady()};
    }

    TukAdsManager* ads = nullptr;
};

TEST_F(SettingsTest, ChoicesRoundTripThroughTheHostsOwnFileWrittenOnlyOnceOneIsMade) {
    host->openSettings();
    host->pressSetting(row("sound"), 0);  // a switch of the game's, not linked here: nothing
    host->closeSettings();
    EXPECT_FALSE(std::filesystem::exists(file())) << "nothing chosen, nothing written";

    host->pressSetting(row("interstitials"), 0);
    host->pressSetting(row("rewardedVideos"), 0);
    host->pressSetting(row("effectsVolume"), -1);
    host->pressSetting(row("effectsVolume"), -1);
    EXPECT_EQ(shown("effectsVolume").value, "80%");

    HostSettings read(file());
    EXPECT_EQ(read.getSwitch(HostSettings::kShowInterstitials), false);
    EXPECT_EQ(read.getSwitch(HostSettings::kShowRewardedVideos), false);
    EXPECT_EQ(read.getPercent(HostSettings::kEffectsVolume), 80);

    // The next run starts from them.
    startHost(host::HostOptions{});
    EXPECT_EQ(shown("interstitials").value, "Off");
    EXPECT_EQ(shown("rewardedVideos").value, "Off");
    EXPECT_EQ(shown("effectsVolume").value, "80%");
    for (int i = 0; i < 5; ++i) host->pressSetting(row("effectsVolume"), 1);
    EXPECT_EQ(shown("effectsVolume").value, "100%") << "held at 100";
    EXPECT_EQ(HostSettings(file()).getPercent(HostSettings::kEffectsVolume), 100);
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndValuesOfTheWrongKindCountAsNotChosen) {
    struct Case {
        const char* what;
        const char* text;
        bool keptAside;
    };
    const Case cases[] = {
        {"not JSON", "{\"showInterstitials\": fal", true},
        {"not an object", "[true, false]", true},
        {"wrong kinds and a volume out of range", R"({"showInterstitials": "no", "effectsVolume": 150, "later": 1})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file() + ".corrupt");
        gxtest::writeFile(file(), c.text);
        gx::LogCapture log;
        HostSettings settings(file());
        EXPECT_EQ(settings.getSwitch(HostSettings::kShowInterstitials), std::nullopt);
        EXPECT_EQ(settings.getPercent(HostSettings::kEffectsVolume), std::nullopt);
        EXPECT_EQ(std::filesystem::exists(file() + ".corrupt"), c.keptAside);
        EXPECT_EQ(log.lines().size(), c.keptAside ? 1u : 0u);
        settings.setPercent(HostSettings::kEffectsVolume, 30);
        EXPECT_EQ(HostSettings(file()).getPercent(HostSettings::kEffectsVolume), 30);
        // What a later version wrote survives this one's writes.
        EXPECT_EQ(gxtest::readFile(file()).find("\"later\":1") != std::string::npos, !c.keptAside);
    }
}

TEST_F(SettingsTest, TheAdSwitchesDecideWhetherTheHostAnswersReady) {
    struct Case {
        const char* what;
        const char* stored;  // the file's text, or null for none
        std::optional<bool> interstitials, videos;
        bool byDefault;
        bool adsReady;
        bool interstitialReady, videoReady;
    };
    const Case cases[] = {
        {"headless and tests", nullptr, {}, {}, true, true, true, true},
        {"a window's default", nullptr, {}, {}, false, true, false, true},
        {"turned off for the run", nullptr, false, false, true, true, false, false},
        {"stored off",
         R"({"showInterstitials": false, "showRewardedVideos": false})",
         {},
         {},
         true,
         true,
         false,
         false},
        {"stored on in a window", R"({"showInterstitials": true})", {}, {}, false, true, true, true},
        {"the run's choice over the stored", R"({"showInterstitials": false})", true, {}, false, true, true, true},
        {"--host-ads none over the switches", nullptr, true, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file());
        if (c.stored) gxtest::writeFile(file(), c.stored);
        host::HostOptions options;
        options.showInterstitials = c.interstitials;
        options.showRewardedVideos = c.videos;
        options.interstitialsByDefault = c.byDefault;
        options.adsReady = c.adsReady;
        startHost(options);
        EXPECT_EQ(readyAfterLoading(), std::make_pair(c.interstitialReady, c.videoReady));
        EXPECT_EQ(shown("interstitials").value, c.interstitialReady ? "On" : "Off");
        EXPECT_EQ(shown("interstitials").enabled, c.adsReady);
        host->closeSettings();
        ads->showInterstitial({});
        frames(1);
        EXPECT_EQ(host->getScreen().hasFullScreen(), c.interstitialReady);
        host->closeFullScreen();
    }
}

TEST_F(SettingsTest, FlippingASwitchChangesTheAnswerAtOnceAndTheNextLoadServesAgain) {
    ASSERT_EQ(readyAfterLoading(), std::make_pair(true, true));
    host->pressSetting(row("interstitials"), 0);
    host->pressSetting(row("rewardedVideos"), 0);
    EXPECT_FALSE(TukPlatform::isIntersAdReady()) << "a loaded ad is not offered once its kind is off";
    EXPECT_FALSE(ads->isRewardAdReady());
    std::vector<std::pair<bool, int>> results;
    ads->showRewardAd([&](bool complete, int value) { results.emplace_back(complete, value); });
    frames(2);
    EXPECT_FALSE(host->getScreen().hasFullScreen());

    gx::LogCapture log;
    ads->loadInterstitial("");
    EXPECT_TRUE(log.contains("host: no interstitial to load (the host's settings do not show them)"));
    host->pressSetting(row("interstitials"), 0);
    EXPECT_TRUE(TukPlatform::isIntersAdReady()) << "the ad loaded before is offered again";
}

// The overlays on top of the settings' own: a fixture with the node overlays and a touch.
class SettingsOverlayTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        auto presenter = std::make_unique<host::HostOverlays>();
        overlays = presenter.get();
        host->setPresenter(std::move(presenter));
    }
    void startHost(host::HostOptions options) {
        SettingsTest::startHost(std::move(options));
        auto presenter = std::make_unique<host::HostOverlays>();
        overlays = presenter.get();
        host->setPresenter(std::move(presenter));
    }
    void tap(const gx::Rect& r) {
        ASSERT_GT(r.size.width, 0);
        gx::Touch touch(1, {r.getMidX(), r.getMidY()});
        gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Began, touch);
        gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Ended, touch);
    }

    host::HostOverlays* overlays = nullptr;
};

TEST_F(SettingsOverlayTest, TheGearOpensTheSettingsOverTheGameWhoseButtonsActAndCloseClosesThem) {
    host::HostOptions windowed;
    windowed.headless = false;
    startHost(windowed);
    bool colourAid = false;
    host::SettingsLinks links;
    links.colorAid = {[&] { return colourAid; }, [&] { colourAid = !colourAid; }};
    host->setSettingsLinks(links);
    frames(1);
    tap(overlays->getSettingsButtonRect());
    ASSERT_TRUE(host->getScreen().settings.open);
    EXPECT_EQ(backgrounds, 1) << "the game waits behind the settings";
    EXPECT_FALSE(gx::Director::getInstance()->isAnimating());
    frames(1);
    tap(overlays->getSettingRect(row("colorAid")));
    EXPECT_TRUE(colourAid);
    EXPECT_EQ(shown("colorAid").value, "On");
    tap(overlays->getSettingRect(row("effectsVolume"), -1));
    EXPECT_EQ(host->getScreen().settings.rows[row("effectsVolume")].value, "90%");
    EXPECT_FALSE(shown("fullscreen").enabled) << "no window linked";
    tap(overlays->getSettingsCloseRect());
    EXPECT_FALSE(host->getScreen().settings.open);
    EXPECT_EQ(foregrounds, 1);

    // Headless the overlays close by themselves and no gear shows.
    host::HostOptions headless;
    headless.headless = true;
    startHost(headless);
    frames(1);
    EXPECT_EQ(overlays->getSettingsButtonRect(), gx::Rect());
}

TEST_F(SettingsOverlayTest, EscClosesTheOverlayOnTopAsItsButtonDoesAndEnterPressesItsFirstButton) {
    // The settings over a video over an alert: each key takes the one on top.
    TukUtils::getInstance()->alert("Watch Video", "You close video too soon.");
    ads->loadRewardAd("");
    seconds(host::DesktopHost::kLoadSeconds);
    std::vector<std::pair<bool, int>> results;
    ads->showRewardAd([&](bool complete, int value) { results.emplace_back(complete, value); });
    frames(30);
    host->openSettings();
    EXPECT_EQ(backgrounds, 1);

    host->moveSettingsFocus(-1);  // round to Close
    EXPECT_EQ(host->getScreen().settings.focus, host->getScreen().settings.rows.size());
    host->moveSettingsFocus(1);
    const size_t interstitials = row("interstitials");
    host->moveSettingsFocus(static_cast<int>(interstitials));
    ASSERT_TRUE(host->confirm());
    EXPECT_EQ(shown("interstitials").value, "Off") << "Enter pressed the focused row";
    ASSERT_TRUE(host->back());
    EXPECT_FALSE(host->getScreen().settings.open);
    EXPECT_TRUE(host->getScreen().hasFullScreen()) << "one overlay a key";
    EXPECT_EQ(foregrounds, 0) << "still behind the video";

    ASSERT_TRUE(host->back());
    frames(1);
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 0}})) << "closed early, as its X does";
    EXPECT_EQ(foregrounds, 1);
    ASSERT_TRUE(host->confirm());
    EXPECT_FALSE(host->getScreen().hasModal()) << "Enter is the alert's OK";
    EXPECT_FALSE(host->back()) << "nothing left: the key is the game's";
    EXPECT_FALSE(host->confirm());
}

}  // namespace
}  // namespace hosttest
