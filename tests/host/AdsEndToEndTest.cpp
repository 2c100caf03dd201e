// The ad manager's requests followed through the desktop host and its answers back to the
// callbacks that asked.
#include <cstdlib>

#include "bridge/TukPlatform.h"
#include "engine/base/Log.h"
#include "foundation/Config.h"
#include "host/HostFixture.h"
#include "services/TukAdsManager.h"

namespace hosttest {
namespace {

// Runs TukAdsManager's requests against a real desktop host and checks both the messages the host
// records and the callbacks its answers trigger. Time moves just through frames() and seconds(),
// so loading, playing and closing happen when a test steps them, while sent messages can be
// checked right after the call. The manager is a singleton that keeps its unit ids and flags from
// one test to the next, so SetUp writes them again. A usual run loads, waits kLoadSeconds, shows,
// steps a frame to see the full screen, then ends the ad and checks the callback.
class AdsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ads = TukAdsManager::getInstance();
        ads->setAdmobBannerId(Config::ADMOB_BANNER_ID);
        ads->setAdmobIntersId(Config::ADMOB_INTERSTITIAL_ID);
        ads->setMopubBannerId(Config::MOPUB_BANNER_ID);
        ads->setMopubIntersId(Config::MOPUB_INTERSTITIAL_ID);
        ads->setAdmobNativeId(Config::ADMOB_NATIVE_ID);
        ads->setAdmobEnable(true);
        // With the flag set, a request is not preceded by setUpAdsNetworkId, so the tests can
        // compare the list of names with the request alone.
        ads->setAdsNetworkIdSent(true);
        received.clear();
    }

    TukAdsManager* ads = nullptr;
};

// What the first use of the manager sends, checked in a process of its own; exits with 0 when
// the unit ids went once, first.
[[noreturn]] void firstUseInAFreshProcess() {
    gxtest::TempDir dir;
    gx::FileLookup::getInstance().setWritablePath(dir.path());
    host::DesktopHost host({}, &Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler);
    host.install();
    std::vector<std::string> names;
    host::JsonValue ids;
    // The host calls this for each message in order of arrival; the unit ids are copied out so
    // they can be checked after both requests.
    host.onMessage = [&](const std::string& name, const host::JsonValue& params) {
        names.push_back(name);
        if (name == "setUpAdsNetworkId") ids = params;
    };
    // No setter has run here, so the ids that go out are the manager's own starting values. The
    // second request shows that they are not sent again.
    TukAdsManager::getInstance()->loadInterstitial("");
    TukAdsManager::getInstance()->setBannerVisible(true);
    // The comparison covers order as well as content. The member count makes an added or dropped
    // key fail, while MopubBannerId need only be present, whatever its value.
    const bool ok = names == std::vector<std::string>{"setUpAdsNetworkId", "loadAdmobInters", "showAdmobBanner"} &&
                    ids.getString("AdmobIntersId") == Config::ADMOB_INTERSTITIAL_ID &&
                    ids.getString("BannerPosition") == "Bottom" && ids.find("MopubBannerId") &&
                    ids.members().size() == 7;
    // The parent process sees just the exit code, so all checks are folded into one bool. _Exit
    // ends the process at once, without destructors or static cleanup.
    std::_Exit(ok ? 0 : 1);
}

// Re-running this test alone in a new process (the "threadsafe" style), so that no other test
// has made the singleton yet.
TEST(AdsManagerFirstUse, SendsTheUnitIdsOnceBeforeAnyOtherAdMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(firstUseInAFreshProcess(), ::testing::ExitedWithCode(0), "");
}

// One row of the guard table. The two ids belong to the network that the admob field selects; the
// loop fills in the other network's ids itself.
struct GuardCase {
    const char* what;
    bool admob;
    std::string bannerId;  // of the current network
    std::string intersId;  // of the current network
    bool idsSent;
    int action;  // 0: setBannerVisible(true), 1: loadInterstitial(argument), 2: showInterstitial
    std::string argument;
    std::vector<std::string> expected;
    std::string expectedIntersId;  // "" when no "intersId" is expected
};

// Each limit is tested from both sides: a unit id of 4 characters blocks the request and one of 5
// lets it through, while an argument of 9 characters gives way to the configured unit and one of
// 10 replaces it.
TEST_F(AdsTest, GuardsAndLengthRulesDecideWhatIsSent) {
    const std::string ten = "0123456789";
    const std::string nine = "012345678";
    const std::string configured = "configured-unit-id";
    const std::vector<GuardCase> cases = {
        {"4-character banner id", true, "abcd", configured, true, 0, "", {}, ""},
        {"5-character banner id", true, "abcde", configured, true, 0, "", {"showAdmobBanner"}, ""},
        {"empty Mopub banner id, Admob off", false, "", configured, true, 0, "", {}, ""},
        {"4-character interstitial id", true, configured, "abcd", true, 1, ten, {}, ""},
        {"empty argument means the unit", true, configured, configured, true, 1, "", {"loadAdmobInters"}, configured},
        {"9-character argument is ignored",
         true,
         configured,
         configured,
         true,
         1,
         nine,
         {"loadAdmobInters"},
         configured},
        {"10-character argument is sent", true, configured, configured, true, 1, ten, {"loadAdmobInters"}, ten},
        {"Mopub when Admob is off", false, configured, configured, true, 1, ten, {"loadMopubInters"}, ten},
        {"ids not sent yet go first",
         true,
         configured,
         configured,
         false,
         1,
         "",
         {"setUpAdsNetworkId", "loadAdmobInters"},
         configured},
        {"a failed guard sends no ids", true, configured, "", false, 2, "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        ads->setAdmobEnable(c.admob);
        // When Admob is off, its banner id is a long, valid one. The row with the empty Mopub id
        // therefore passes only if the guard looks at the current network's id and not at Admob's.
        ads->setAdmobBannerId(c.admob ? c.bannerId : configured);
        ads->setMopubBannerId(c.admob ? "" : c.bannerId);
        ads->setAdmobIntersId(c.admob ? c.intersId : "");
        ads->setMopubIntersId(c.admob ? "" : c.intersId);
        ads->setAdsNetworkIdSent(c.idsSent);
        if (c.action == 0)
            ads->setBannerVisible(true);
        else if (c.action == 1)
            ads->loadInterstitial(c.argument);
        else
            ads->showInterstitial({});
        EXPECT_EQ(names(), c.expected);
        // A row that sends no load message gives null here. If a message did arrive without the
        // key, "(none)" would appear and fail the comparison, so a lost key is not mistaken for an
        // id.
        const host::JsonValue* load = last(c.admob ? "loadAdmobInters" : "loadMopubInters");
        EXPECT_EQ(load ? load->getString("intersId", "(none)") : "", c.expectedIntersId);
    }
}

TEST_F(AdsTest, RewardedVideoWatchedToTheEndPaysAfterTheApplicationComesBack) {
    ads->loadRewardAd("ignored");
    // No frame has run since the request, and loading takes host time, so the ad cannot be ready
    // yet.
    EXPECT_FALSE(TukPlatform::isRewardAdReady());
    seconds(host::DesktopHost::kLoadSeconds);
    ASSERT_TRUE(ads->isRewardAdReady());

    std::vector<std::pair<bool, int>> results;
    ads->showRewardAd([&](bool complete, int value) { results.emplace_back(complete, value); });
    EXPECT_TRUE(results.empty()) << "never answered inside the request";
    // The request only queues the video. It takes this frame to put it on the screen, send the
    // application to the background and stop the director.
    frames(1);
    EXPECT_EQ(host->getScreen().fullScreen.kind, host::HostScreen::FullScreenKind::RewardedVideo);
    EXPECT_EQ(backgrounds, 1);
    EXPECT_FALSE(gx::Director::getInstance()->isAnimating());

    seconds(host::DesktopHost::kVideoSeconds - 1);
    EXPECT_TRUE(results.empty());
    // One frame is about 0.017 s, so the tolerance of 0.05 allows for the frame already stepped
    // above and for rounding in the countdown.
    EXPECT_NEAR(host->getScreen().fullScreen.secondsLeft, 1.f, 0.05f);
    seconds(1);
    EXPECT_EQ(foregrounds, 1);
    EXPECT_FALSE(host->getScreen().hasFullScreen());
    // The answer is checked one frame after the return to the foreground, when the director is
    // running again.
    frames(1);
    // Comparing the whole list also proves that the callback ran exactly once.
    ASSERT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 1}}));
    // The next video is asked for at once.
    EXPECT_EQ(names().back(), "loadAdmobReward");
}

TEST_F(AdsTest, VideosEndingEarlyOrClosedReportNotComplete) {
    for (bool closedByHand : {false, true}) {
        SCOPED_TRACE(closedByHand ? "closed by hand" : "--host-reward early");
        host::HostOptions options;
        // The by-hand pass keeps the default ending, which would pay if the video ran out, so
        // there it is closeFullScreen() that makes the answer incomplete.
        if (!closedByHand) options.rewardEnd = host::HostOptions::RewardEnd::Early;
        startHost(options);
        ads->loadRewardAd("");
        seconds(host::DesktopHost::kLoadSeconds);
        std::vector<std::pair<bool, int>> results;
        ads->showRewardAd([&](bool complete, int value) { results.emplace_back(complete, value); });
        // Half a second of playing comes first, so the close by hand meets a video that is already
        // on the screen. The early ending gets the same half second as slack on top of
        // kEarlyCloseSeconds.
        frames(30);
        if (closedByHand) host->closeFullScreen();
        seconds(host::DesktopHost::kEarlyCloseSeconds);
        EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 0}}));
    }
}

TEST_F(AdsTest, TwoVideoRequestsBeforeTheAnswerRunOnlyTheSecondCallbackOnce) {
    ads->loadRewardAd("");
    seconds(host::DesktopHost::kLoadSeconds);
    int first = 0, second = 0;
    ads->showRewardAd([&](bool, int) { ++first; });
    ads->showRewardAd([&](bool, int) { ++second; });
    seconds(host::DesktopHost::kVideoSeconds + 1);
    // The second request takes over the registration for the answer, so the first caller is never
    // told anything. Code that counts on an answer must not ask twice.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A stray second answer finds nothing registered.
    deliver(
        R"({"calling_method_name":"showRewardAdComplete","calling_method_params":{"isComplete":true,"rewardValue":3}})");
    EXPECT_EQ(second, 1);
}

TEST_F(AdsTest, RewardAnswersWithMissingOrOddParametersStillEndTheRequest) {
    struct Case {
        const char* params;
        bool called;
        bool complete;
        int value;
    };
    // An object with missing keys still reaches the callback, with false and 0 filled in:
    // {"rewardValue":5} gives (false, 5). Parameters that are a string or absent do not call it,
    // yet the request still ends.
    const Case cases[] = {
        {R"({"isComplete":true})", true, true, 0},
        {R"({"rewardValue":5})", true, false, 5},
        {R"({})", true, false, 0},
        {R"("done")", false, false, 0},
        {nullptr, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params ? c.params : "no parameters");
        bool called = false;
        std::pair<bool, int> result;
        ads->showRewardAd([&](bool complete, int value) {
            called = true;
            result = {complete, value};
        });
        // Clearing after the request leaves only what the answer causes. No frame runs in this
        // loop, so the text delivered by hand is the sole answer.
        received.clear();
        // The closing brace is added at delivery, so the parameters can be left out entirely: the
        // null row delivers an object with the method name alone.
        std::string text = R"({"calling_method_name":"showRewardAdComplete")";
        if (c.params) text += std::string(R"(,"calling_method_params":)") + c.params;
        deliver(text + "}");
        EXPECT_EQ(called, c.called);
        if (c.called) {
            EXPECT_EQ(result, std::make_pair(c.complete, c.value));
        }
        // Even when the callback is skipped, the next video is requested and the registration is
        // gone, so a bad answer cannot block later requests.
        EXPECT_EQ(names(), std::vector<std::string>{"loadAdmobReward"});
        EXPECT_TRUE(NDKHelper::selectorList.empty());
    }
}

TEST_F(AdsTest, InterstitialClosesItselfWhenHeadlessAndRunsItsCallbackOnce) {
    host::HostOptions options;
    options.headless = true;
    startHost(options);
    EXPECT_FALSE(TukPlatform::isIntersAdReady());
    ads->loadInterstitial("");
    seconds(host::DesktopHost::kLoadSeconds);
    ASSERT_TRUE(TukPlatform::isIntersAdReady());

    int closed = 0;
    ads->showInterstitial([&] { ++closed; });
    frames(1);
    EXPECT_EQ(host->getScreen().fullScreen.kind, host::HostScreen::FullScreenKind::Interstitial);
    EXPECT_EQ(backgrounds, 1);
    EXPECT_FALSE(TukPlatform::isIntersAdReady()) << "shown ads are used up";
    // Nothing in the test closes the ad; the headless host does so itself. The extra 0.1 s is six
    // frames of margin.
    seconds(host::DesktopHost::kHeadlessCloseSeconds + 0.1f);
    EXPECT_EQ(foregrounds, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(NDKHelper::selectorList.empty());
}

TEST_F(AdsTest, InterstitialWithoutCallbackIsShownAndRegistersNothing) {
    ads->loadInterstitial("");
    seconds(host::DesktopHost::kLoadSeconds);
    int older = 0;
    ads->showInterstitial([&] { ++older; });
    frames(1);
    host->closeFullScreen();
    frames(1);
    // The first round must be finished before the second starts, or a leftover registration would
    // spoil the check for an empty list below.
    ASSERT_EQ(older, 1);
    ads->loadInterstitial("");
    seconds(host::DesktopHost::kLoadSeconds);
    // The older callback ran and went; an empty one shows the ad and registers nothing.
    ads->showInterstitial({});
    EXPECT_TRUE(NDKHelper::selectorList.empty());
    frames(1);
    EXPECT_TRUE(host->getScreen().hasFullScreen());
    host->closeFullScreen();
    frames(2);
    // Closing the second ad must not bring back the callback of the first.
    EXPECT_EQ(older, 1);
}

TEST_F(AdsTest, HouseAdTakesTheScreenWithoutAnAnswer) {
    ads->showChartBoostHome();
    EXPECT_EQ(last("showChartBoostHome")->kind(), host::JsonValue::Kind::Null);
    frames(1);
    EXPECT_EQ(host->getScreen().fullScreen.kind, host::HostScreen::FullScreenKind::HouseAd);
    host->closeFullScreen();
    // No frame runs after closeFullScreen(), so the return to the foreground happens inside that
    // call.
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(foregrounds, 1);
}

TEST_F(AdsTest, WithNoAdsNothingBecomesReadyOrShows) {
    host::HostOptions options;
    options.adsReady = false;
    startHost(options);
    // The capture is created before the requests, as the host's refusal is logged while they are
    // handled or stepped.
    gx::LogCapture capture;
    ads->loadInterstitial("");
    ads->loadRewardAd("");
    ads->setBannerVisible(true);
    ads->showChartBoostHome();
    seconds(1);
    EXPECT_FALSE(TukPlatform::isIntersAdReady());
    EXPECT_FALSE(ads->isRewardAdReady());
    EXPECT_FALSE(host->getScreen().banner.visible);
    EXPECT_FALSE(host->getScreen().hasFullScreen());
    // With no ad to show, the application must never leave the foreground, or its frame loop would
    // stop with nothing to start it again.
    EXPECT_EQ(backgrounds, 0);
    EXPECT_TRUE(capture.contains("host: no interstitial to load (--host-ads none)"));
}

TEST_F(AdsTest, BannerStripFollowsShowAndHideAtTheSentPosition) {
    ads->setBannerVisible(true);
    frames(1);
    EXPECT_TRUE(host->getScreen().banner.visible);
    EXPECT_FALSE(host->getScreen().banner.top);
    ads->setBannerVisible(false);
    frames(1);
    EXPECT_FALSE(host->getScreen().banner.visible);
}

}  // namespace
}  // namespace hosttest
