// The game's bridge, logging, platform queries, utilities, native ads and leaderboards followed
// through the desktop host, which reads every message with its own parser.
#include <algorithm>
#include <fstream>

#include "bridge/TukPlatform.h"
#include "bridge/TukUtils.h"
#include "bridge/Tuklog.h"
#include "contract/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "foundation/Config.h"
#include "host/HostFixture.h"
#include "services/TukAdsManager.h"
#include "services/TukGameServices.h"

namespace hosttest {
namespace {

using host::JsonValue;

// Sends messages, queries and log lines through the game's bridge and checks what the desktop host
// received, showed, logged or stored. Sent messages land in received during the call itself, while
// toasts, modal boxes and native views are looked at after at least one frame. Tests that need
// other options start a second host, which replaces the first but keeps the same writable folder
// and the messages recorded so far. readLines turns the bridge log into one value per line; a line
// that does not parse fails the test but keeps its place, so later indexes still match.
std::vector<JsonValue> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<JsonValue> lines;
    std::string line, error;
    while (std::getline(in, line)) {
        JsonValue v;
        EXPECT_TRUE(host::parseJson(line, v, error)) << line << ": " << error;
        lines.push_back(v);
    }
    return lines;
}

// The limit counts bytes, not characters, and a character that would be split by it is dropped
// whole. Text that is not UTF-8 loses its logMessage, but the message itself still arrives with
// its level.
TEST_F(HostTest, LogLinesArriveWithTheirLevelCutToTheLimitAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string text;
        bool hasMessage;
        std::string expected;
    };
    // This is kMaxLength + 1 bytes, as é takes two. A plain cut at the limit would keep the lone
    // byte C3, which is not valid UTF-8, so the expected text ends one byte below the limit.
    const std::string cutInsideE = std::string(Tuklog::kMaxLength - 1, 'a') + "\xC3\xA9";  // é split by the limit
    const Case cases[] = {
        {"20000 characters", std::string(20000, 'x'), true, std::string(Tuklog::kMaxLength, 'x')},
        {"limit inside a character", cutInsideE, true, std::string(Tuklog::kMaxLength - 1, 'a')},
        {"non-ASCII UTF-8", "caf\xC3\xA9 \xF0\x9F\x8E\xA1", true, "caf\xC3\xA9 \xF0\x9F\x8E\xA1"},
        {"not UTF-8", "bad \xFF\xFE", false, ""},
        {"empty", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        // The text goes in as an argument and not as the format, so a percent sign in it would not
        // be interpreted.
        Tuklog::w("%s", c.text.c_str());
        ASSERT_EQ(names(), std::vector<std::string>{"myLog"});
        const JsonValue& params = received[0].params;
        EXPECT_EQ(params.getString("logType"), "w");
        // getString() gives the same result for a missing key and for an empty text, so the
        // presence of the key is checked separately to tell the last two rows apart.
        EXPECT_EQ(params.find("logMessage") != nullptr, c.hasMessage);
        EXPECT_EQ(params.getString("logMessage"), c.expected);
    }
    received.clear();
    Tuklog::setEnabled(false);
    ASSERT_EQ(names(), std::vector<std::string>{"setUp"});
    EXPECT_EQ(last("setUp")->find("isEnabled")->kind(), JsonValue::Kind::Bool);
    // The default of true makes a missing key fail here instead of passing as false.
    EXPECT_FALSE(last("setUp")->getBool("isEnabled", true));
}

TEST_F(HostTest, EachLevelSendsItsLetterAndTheHostWritesItToTheLog) {
    gx::LogCapture capture;
    Tuklog::d("%d coins", 3);
    Tuklog::e("%s", "e");
    Tuklog::v("v");
    Tuklog::i("i");
    Tuklog::w("w");
    std::string levels;
    // The letters are joined in order of arrival, so this one string checks level, order and count
    // together.
    for (const auto& r : received) levels += r.params.getString("logType");
    EXPECT_EQ(levels, "deviw");
    // The number is already in the text, so the format is applied on the game's side before the
    // message is sent.
    EXPECT_TRUE(capture.contains("host: [d] 3 coins"));
}

// Float and unsigned values are dropped on the way, while int, double and string values pass. Code
// that sends a float or an unsigned must convert it first, or the key is silently missing on the
// other side.
TEST_F(HostTest, FloatsNeverReachTheJavaPartAndNullMeansNoParameters) {
    gx::ValueMap params;
    params["f"] = 1.5f;
    params["d"] = 2.5;
    params["u"] = 7u;
    params["i"] = -3;
    // A dropped element leaves no gap: [1, 0.5f, "s"] arrives as [1,"s"], so the elements after a
    // float move to lower indexes.
    params["v"] = gx::ValueVector{gx::Value(1), gx::Value(0.5f), gx::Value("s")};
    sendMessageWithParams("probe", gx::Value(params));
    sendMessageWithParams("probe", gx::Value(0.25f));
    sendMessageWithParams("probe", gx::Value());
    // A message without a name is not sent at all, which is why four calls give three messages.
    sendMessageWithParams("", gx::Value(1));
    ASSERT_EQ(received.size(), 3u);
    const JsonValue& first = received[0].params;
    // If "v" were missing, an empty value is written instead, so the test reports a mismatch and
    // does not dereference null.
    EXPECT_EQ(host::writeJson(first.find("v") ? *first.find("v") : JsonValue()), R"([1,"s"])");
    EXPECT_EQ(first.find("f"), nullptr);
    EXPECT_EQ(first.find("u"), nullptr);
    EXPECT_EQ(first.getNumber("d"), 2.5);
    EXPECT_EQ(first.getInteger("i"), -3);
    EXPECT_EQ(received[1].params.kind(), JsonValue::Kind::Null);
    EXPECT_EQ(received[2].params.kind(), JsonValue::Kind::Null);
}

TEST_F(HostTest, BridgeLogHasOneLinePerMessageAnswerAndQuery) {
    host::HostOptions options;
    options.bridgeLogPath = dir.path() + "/bridge.jsonl";
    startHost(options);
    // Two frames pass before the alert is sent, and its log line then carries frame 3.
    frames(2);
    TukUtils::getInstance()->alert("T\xC3\xA9", "quote \" and \\");
    // The result does not matter here; the query is made for the "call" line it leaves in the log.
    TukPlatform::isIntersAdReady();
    TukAdsManager::getInstance()->loadRewardAd("");
    seconds(host::DesktopHost::kLoadSeconds);
    TukAdsManager::getInstance()->showRewardAd([](bool, int) {});
    seconds(host::DesktopHost::kVideoSeconds + 0.5f);

    // The host is still running when the file is read, so each line must reach the file as it is
    // logged and not when the host closes.
    std::vector<JsonValue> lines = readLines(options.bridgeLogPath);
    ASSERT_GE(lines.size(), 5u);
    // The alert, as sent: non-ASCII escaped by the game's encoder.
    EXPECT_EQ(lines[0].getString("dir"), "out");
    EXPECT_EQ(lines[0].getInteger("frame"), 3);
    const std::string alert = lines[0].getString("text");
    EXPECT_NE(alert.find(R"("title":"T\u00E9")"), std::string::npos) << alert;
    // The byte C3 starts the raw UTF-8 form of é. Its absence shows that the log holds the escaped
    // text the game sent, not a version decoded and written again.
    EXPECT_EQ(alert.find('\xC3'), std::string::npos);
    EXPECT_EQ(lines[1].getString("dir"), "call");
    EXPECT_EQ(lines[1].getString("class"), JavaBridge::kIsIntersReady.className);
    EXPECT_EQ(lines[1].getString("method"), JavaBridge::kIsIntersReady.name);
    EXPECT_EQ(lines[1].getString("sig"), JavaBridge::kIsIntersReady.signature);
    EXPECT_EQ(lines[1].find("result")->kind(), JsonValue::Kind::Bool);
    // The search runs from the end to find the latest answer, whatever other lines the requests
    // have added before it.
    auto answered =
        std::find_if(lines.rbegin(), lines.rend(), [](const JsonValue& l) { return l.getString("dir") == "in"; });
    ASSERT_NE(answered, lines.rend());
    const JsonValue& in = *answered;
    JsonValue answer;
    std::string error;
    // The logged text is itself JSON stored as a string, so it has to be parsed a second time
    // after the line.
    ASSERT_TRUE(host::parseJson(in.getString("text"), answer, error));
    EXPECT_EQ(answer.getString("calling_method_name"), "showRewardAdComplete");
    EXPECT_GT(in.getInteger("frame"), lines[0].getInteger("frame"));
}

TEST_F(HostTest, QueriesAreAnsweredByClassMethodAndSignature) {
    host::HostOptions options;
    options.installedPackages = {"com.example.other", "com.example.third"};
    options.deviceId = "device-\xC3\xA9";
    startHost(options);
    EXPECT_TRUE(TukPlatform::isAppInstalled("com.example.third"));
    // "com.example" is a prefix of both installed packages, so this fails if the host compares
    // anything less than the full name.
    EXPECT_FALSE(TukPlatform::isAppInstalled("com.example"));
    EXPECT_EQ(TukPlatform::getDeviceId(), "device-\xC3\xA9");
    EXPECT_TRUE(TukUtils::getInstance()->isNetworkAvailable());
    EXPECT_FALSE(TukPlatform::isLoggedInFacebook());

    TukPlatform::showNotification("Come back", 2, 7);
    TukPlatform::showNotification("Come back now", 3, 7);  // replaces the first
    // The first notification would have been due after 2 s. Nothing at 2.5 s shows that the
    // second, with the same id 7, replaced it; at 3.1 s just the later text is up.
    seconds(2.5f);
    EXPECT_TRUE(host->getScreen().toasts.empty());
    seconds(0.6f);
    ASSERT_EQ(host->getScreen().toasts.size(), 1u);
    EXPECT_EQ(host->getScreen().toasts[0].text, "Notification: Come back now");
}

TEST_F(HostTest, StorePagesOpenForTheGivenPackageOnly) {
    TukPlatform::openOtherApp("com.example.other");
    TukUtils::getInstance()->rateGame();
    frames(1);
    const auto& toasts = host->getScreen().toasts;
    // The toasts keep the order of the requests, and the count is asserted before they are
    // indexed.
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].text, "Store page: com.example.other");
    EXPECT_EQ(toasts[1].text, "Store page: " + Config::GAME_PACKAGE_NAME);
    seconds(host::DesktopHost::kToastSeconds);
    EXPECT_TRUE(host->getScreen().toasts.empty());
}

TEST_F(HostTest, SharesInvitationsAndDeletionAreToastsAndLogLines) {
    gx::LogCapture capture;
    int answers = 0;
    TukUtils::getInstance()->inviteFacebook([&](gx::Node*, const gx::Value&) { ++answers; });
    TukUtils::getInstance()->shareFacebook();
    TukUtils::getInstance()->deleteAllLocalData();
    frames(1);
    const JsonValue* invite = last("facebookSendRequest");
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->getString("title"), "You're Invited");
    EXPECT_EQ(invite->getString("message"), "CLICK HERE to play " + Config::APP_NAME + " with me!");
    EXPECT_EQ(invite->getString("data"), "invite");
    EXPECT_EQ(last("shareFacebook")->getString("url"), "market://details?id=" + Config::GAME_PACKAGE_NAME);
    EXPECT_EQ(last("deleteAllLocalData")->kind(), JsonValue::Kind::Null);
    ASSERT_EQ(host->getScreen().toasts.size(), 3u);
    EXPECT_EQ(host->getScreen().toasts[2].text, "Local data deleted");
    EXPECT_TRUE(capture.contains("host: delete all local data"));
    // The host has not answered the invitation, so its callback is still registered, under the
    // group "TukFacebook".
    ASSERT_EQ(NDKHelper::selectorList.size(), 1u);
    EXPECT_EQ(NDKHelper::selectorList[0].getGroup(), "TukFacebook");
}

// Boxes are shown one at a time in the order they were sent. A windowed host keeps a box until it
// is dismissed, while a headless one closes it after kHeadlessCloseSeconds.
TEST_F(HostTest, AlertsQueueAsModalBoxesThatCloseOnOkOrByThemselvesWhenHeadless) {
    for (bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "windowed");
        host::HostOptions options;
        options.headless = headless;
        startHost(options);
        TukUtils::getInstance()->alert("Watch Video", "You close video too soon.");
        TukUtils::getInstance()->rateAlert("Rate", "Rate us");
        frames(1);
        EXPECT_EQ(host->getScreen().modal.kind, host::HostScreen::ModalKind::Alert);
        EXPECT_EQ(host->getScreen().modal.lines, std::vector<std::string>{"You close video too soon."});
        // Just one box may close in this time. The rate alert is still open afterwards in the
        // headless pass, so its time starts when it comes up and not when it was sent.
        seconds(host::DesktopHost::kHeadlessCloseSeconds + 0.1f);
        if (!headless) {
            EXPECT_EQ(host->getScreen().modal.kind, host::HostScreen::ModalKind::Alert);
            host->dismissModal();
        }
        // In the windowed pass no frame runs after dismissModal(), so the next box moves up inside
        // that call.
        EXPECT_EQ(host->getScreen().modal.kind, host::HostScreen::ModalKind::RateAlert);
        EXPECT_EQ(backgrounds, 0) << "alerts do not send the application to the background";
    }
}

TEST_F(HostTest, ScoresAboveZeroReachTheLocalLeaderboardWhichKeepsTheBest) {
    auto* services = TukGameServices::getInstance();
    services->submitScore("leaderboard_high_score", 0);
    EXPECT_TRUE(received.empty()) << "a score of 0 is never sent";
    services->submitScore("leaderboard_high_score", 1);
    services->submitScore("leaderboard_high_score_1", 40);
    // The lower score is sent like the others, as the names below show. It is the host that keeps
    // the best, so 12 after 40 leaves 40.
    services->submitScore("leaderboard_high_score_1", 12);
    services->showLeaderBoardIntent("All");
    EXPECT_EQ(names(), (std::vector<std::string>{"submitScore", "submitScore", "submitScore", "showLeaderBoard"}));
    EXPECT_EQ(received[0].params.find("score")->kind(), JsonValue::Kind::Integer);
    frames(1);
    EXPECT_EQ(host->getScreen().modal.kind, host::HostScreen::ModalKind::Leaderboard);
    EXPECT_EQ(host->getScreen().modal.lines,
              (std::vector<std::string>{"leaderboard_high_score: 1", "leaderboard_high_score_1: 40"}));

    // A new host (the next launch) reads the file in the writable folder.
    services->unlockAchievement("first_spin");
    // The old host is destroyed first, and the new one gets the same writable folder. Scores and
    // achievements can therefore only come from the file.
    startHost({});
    services->showLeaderBoardIntent("leaderboard_high_score_1");
    services->showAchievementIntent();
    frames(1);
    // A single board is shown as its best score alone, while "All" gives one line per board with
    // its name.
    EXPECT_EQ(host->getScreen().modal.lines, std::vector<std::string>{"Best: 40"});
    host->dismissModal();
    // The achievements were requested while the leaderboard was waiting, so they queue behind it
    // and appear when it is dismissed.
    EXPECT_EQ(host->getScreen().modal.lines, std::vector<std::string>{"first_spin"});
}

TEST_F(HostTest, ACorruptLeaderboardFileIsKeptAsideAndTheBoardsStartEmpty) {
    const std::string path = dir.path() + "/host_leaderboard.json";
    // The host is already running when this file is written. The corrupt line is nevertheless
    // logged during submitScore(), so the file is read at first use and not when the host starts.
    ASSERT_TRUE(gx::writeFileAtomically(path, "{\"scores\": [1,"));
    gx::LogCapture capture;
    TukGameServices::getInstance()->submitScore("leaderboard_high_score", 5);
    EXPECT_TRUE(capture.contains("is corrupt"));
    EXPECT_EQ(host->getLeaderboard().scores().at("leaderboard_high_score"), 5);
    std::string kept;
    EXPECT_TRUE(gx::readWholeFile(path + ".corrupt", kept));
    // The unreadable text is kept byte for byte under the new name, so nothing the player had is
    // overwritten by the fresh board.
    EXPECT_EQ(kept, "{\"scores\": [1,");
}

TEST_F(HostTest, MalformedAndUnknownMessagesGiveOneLogLineAndTheHostGoesOn) {
    // These range from text that is no JSON, through valid JSON of the wrong shape, a name that is
    // a number and an object cut short, to an unknown name and a name that is not UTF-8.
    const char* texts[] = {"not json",
                           "[1,2]",
                           "{}",
                           R"({"calling_method_name":5})",
                           R"({"calling_method_name":"x")",
                           R"({"calling_method_name":"noSuchMessage"})",
                           "{\"calling_method_name\":\"a\xFF\"}"};
    // The texts go straight to the Java method. The game's own encoder could not produce most of
    // them.
    gx::JniMethodInfo receive;
    ASSERT_TRUE(gx::JniHelper::getStaticMethodInfo(receive, JavaBridge::kReceiveCppMessage.className,
                                                   JavaBridge::kReceiveCppMessage.name,
                                                   JavaBridge::kReceiveCppMessage.signature));
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A new capture for each text starts the count at zero, so exactly one line is demanded of
        // every message.
        gx::LogCapture capture;
        gx::JniHelper::callStaticVoidMethod(receive, {std::string(text)});
        EXPECT_EQ(capture.lines().size(), 1u);
        // at() throws when there is no line instead of reading past the end, and rfind() from
        // position 0 finds the prefix only at the very start.
        EXPECT_EQ(capture.lines().at(0).rfind("host: ", 0), 0u);
    }
    TukUtils::getInstance()->alert("still", "working");
    frames(1);
    EXPECT_EQ(host->getScreen().modal.title, "still");
}

// A layout node with a panel and, when asked, the parts of a native ad.
gx::Node* adNode(bool withParts) {
    gx::Node* node = gx::Node::create();
    gx::Node* panel = gx::Node::create();
    panel->setName("panel");
    panel->setContentSize({300, 100});
    panel->setPosition(10, 20);
    node->addChild(panel);
    if (withParts) {
        for (const char* name : {"headline", "body", "callToAction"}) {
            gx::Text* text = gx::Text::create();
            text->setName(name);
            node->addChild(text);
        }
        // The icon gets a position but no size here, so tests must read its size after the ad has
        // been placed.
        gx::ImageView* icon = gx::ImageView::create();
        icon->setName("icon");
        icon->setPosition(40, 50);
        node->addChild(icon);
        // The rectangle of this node is what createNativeAd carries as "callToAction"; the text
        // node of that name only receives the wording.
        gx::Node* button = gx::Node::create();
        button->setName("button");
        button->setContentSize({80, 30});
        button->setPosition(250, 30);
        node->addChild(button);
    }
    return node;
}

// Adds a view of known size to the running host, since the rectangles sent for native ads depend
// on the view's height.
class NativeAdTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A 480-high window whose visible area starts at (0, 0).
        gx::View* view = gx::View::create("test");
        // Frame and design size are equal, so one design unit is one screen pixel and the scale
        // passed by a test is the only factor left.
        view->setFrameSize({320, 480});
        view->setDesignResolutionSize({320, 480}, gx::ResolutionPolicy::NoBorder);
        gx::Director::getInstance()->setView(view);
        ads = TukAdsManager::getInstance();
        ads->setAdsNetworkIdSent(true);
        received.clear();
    }
    TukAdsManager* ads = nullptr;
};

// The scene measures from the bottom and the message from the top, so y is 480 - 20 - 100 = 360.
// The host turns it back: 480 - 360 - 100 = 20.
TEST_F(NativeAdTest, APanelAloneSendsItsScreenRectangleMeasuredFromTheTopLeft) {
    ads->loadNativeAd("", "panel-only");
    seconds(host::DesktopHost::kLoadSeconds + 0.1f);
    ASSERT_TRUE(ads->isNativeAdAvailable("panel-only"));
    gx::RefPtr<gx::Node> node = adNode(false);
    ASSERT_TRUE(ads->setNativeAdPositionWithNode(node.get(), "panel-only", 1.0f));
    const JsonValue* create = last("createNativeAd");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->members().size(), 2u) << host::writeJson(*create);
    EXPECT_EQ(create->getString("name"), "panel-only");
    const JsonValue* adsize = create->find("adsize");
    ASSERT_NE(adsize, nullptr);
    const std::pair<const char*, double> expected[] = {{"x", 10}, {"y", 360}, {"width", 300}, {"height", 100}};
    for (const auto& [key, value] : expected) {
        ASSERT_NE(adsize->find(key), nullptr) << key;
        // The bridge drops floats, so a rectangle left in the engine's float type would arrive
        // without its numbers.
        EXPECT_EQ(adsize->find(key)->kind(), JsonValue::Kind::Real) << key << " is sent as a double";
        EXPECT_EQ(adsize->getNumber(key), value) << key;
    }
    frames(1);
    ASSERT_EQ(host->getScreen().nativeViews.size(), 1u);
    EXPECT_EQ(host->getScreen().nativeViews[0].panel, gx::Rect(10, 20, 300, 100)) << "back in world space";
}

TEST_F(NativeAdTest, LoadedAdFillsTheLayoutAndPlacesItsParts) {
    // The configured id is set here so that the fallback for a too short argument is known. The
    // same limit of 10 characters holds as for interstitials.
    ads->setAdmobNativeId("");
    ads->loadNativeAd("0123456789", "default");
    EXPECT_EQ(last("loadAdmobNative")->getString("nativeId"), "0123456789");
    ads->loadNativeAd("012345678", "default");
    EXPECT_EQ(last("loadAdmobNative")->getString("nativeId"), "") << "9 characters: the configured unit";
    seconds(host::DesktopHost::kLoadSeconds + 0.1f);
    const TukNativeAdData* ad = ads->getNativeAd("default");
    ASSERT_NE(ad, nullptr);
    gx::Image picture;
    ASSERT_TRUE(picture.initWithFile(ad->getIconPath())) << "the host wrote the icon file";

    gx::RefPtr<gx::Node> node = adNode(true);
    ASSERT_TRUE(ads->setNativeAdPositionWithNode(node.get(), "default", 2.0f));
    EXPECT_EQ(static_cast<gx::Text*>(node->getChildByName("headline"))->getString(), ad->getHeadline());
    EXPECT_EQ(static_cast<gx::Text*>(node->getChildByName("callToAction"))->getString(), ad->getCallToAction());
    auto* icon = static_cast<gx::ImageView*>(node->getChildByName("icon"));
    EXPECT_EQ(icon->getTextureName(), ad->getIconPath());
    const JsonValue* create = last("createNativeAd");
    ASSERT_NE(create, nullptr);
    // Read after the placing, when the icon has taken the texture of the loaded ad.
    const gx::Size iconSize = icon->getContentSize();
    const JsonValue* iconRect = create->find("icon");
    ASSERT_NE(iconRect, nullptr);
    // Parts are sent as position minus half the size, times the scale. An icon 20 wide would give
    // x = (40 - 10) * 2 = 60 and width 40.
    EXPECT_DOUBLE_EQ(iconRect->getNumber("x"), (40 - iconSize.width / 2) * 2.0);
    EXPECT_DOUBLE_EQ(iconRect->getNumber("width"), iconSize.width * 2.0);
    const JsonValue* button = create->find("callToAction");
    ASSERT_NE(button, nullptr);
    // The button is 30 high at y 30, so its y is 15 and doubles to 30. Unlike the panel sent
    // alone, this y is not turned round to count from the top.
    EXPECT_DOUBLE_EQ(button->getNumber("y"), (30 - 15) * 2.0);
    EXPECT_DOUBLE_EQ(button->getNumber("height"), 60.0);
    EXPECT_EQ(create->find("image"), nullptr) << "the layout has no image part";

    ads->setNativeAdVisible(false);
    frames(1);
    // Hiding keeps the view in the list and only clears its visible flag.
    ASSERT_EQ(host->getScreen().nativeViews.size(), 1u);
    EXPECT_FALSE(host->getScreen().nativeViews[0].visible);
}

TEST_F(NativeAdTest, PlacingBeforeTheAdArrivedSendsNothing) {
    received.clear();
    gx::RefPtr<gx::Node> node = adNode(false);
    EXPECT_FALSE(ads->setNativeAdPositionWithNode(node.get(), "never-loaded", 1.0f));
    // The single message is the error log line, so no createNativeAd reaches the host.
    ASSERT_EQ(names(), std::vector<std::string>{"myLog"});
    EXPECT_EQ(received[0].params.getString("logMessage"), "Please loadNativeAd before create it");
    EXPECT_EQ(received[0].params.getString("logType"), "e");
}

TEST_F(NativeAdTest, AnswersWithoutAdDataStoreNothingAndASecondAnswerReplacesTheFirst) {
    ads->loadNativeAd("", "x");
    received.clear();
    // The request was for "x" but the answer names "replaced". The registration still goes, so it
    // is matched by the message and not by the ad's name.
    deliver(R"({"calling_method_name":"loadNativeSuccess","calling_method_params":{"name":"replaced"}})");
    EXPECT_EQ(last("myLog")->getString("logMessage"), "nativeAdData is null");
    EXPECT_EQ(ads->getNativeAd("replaced"), nullptr);
    EXPECT_TRUE(NDKHelper::selectorList.empty());
    // Every answer uses up its registration, so each pass has to load again before it can deliver.
    // No frame runs, so the host's own answer does not interfere.
    for (const char* headline : {"first", "second"}) {
        ads->loadNativeAd("", "replaced");
        deliver(std::string(R"({"calling_method_name":"loadNativeSuccess","calling_method_params":)") +
                R"({"name":"replaced","nativeAdData":{"headline":")" + headline + R"("}}})");
    }
    ASSERT_NE(ads->getNativeAd("replaced"), nullptr);
    EXPECT_EQ(ads->getNativeAd("replaced")->getHeadline(), "second");
    // A field left out of the ad data reads as an empty text and does not keep the ad from being
    // stored.
    EXPECT_EQ(ads->getNativeAd("replaced")->getIconPath(), "");
}

}  // namespace
}  // namespace hosttest
