// The remote configuration over real HTTP: the fetch, the switches, the stored copy and the
// launches that fall back on it, and documents of every wrong shape.
#include <string>
#include <utility>

#include "bridge/TukUtils.h"
#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"
#include "services/ServicesFixture.h"
#include "services/TukAdsManager.h"

namespace servicestest {
namespace {

// Each value here differs from the one expectInitialSwitches checks (true against false, 3 against
// -1, AdMob off against on), so a switch that was not applied shows up. Keep that contrast when
// adding a member.
const std::string kSwitchesOn =
    R"({"customjson":{"isRewardReview":true,"isAppflyer":true,"isRewardMoreGameNative":true,)"
    R"("numberShowInters":3,"isUseAdmob":false},"otherapp":[)" +
    gameJson("mole", "com.example.mole") + "]}";

// `count` copies of the element, separated by commas.
std::string repeated(const std::string& element, int count) {
    // The list starts with one element, so a count of 1 or less still gives a single element:
    // repeated("1", 3) is "1,1,1".
    std::string list = element;
    for (int i = 1; i < count; ++i) list += "," + element;
    return list;
}

class RemoteConfigTest : public ServicesTest {
protected:
    // The tests expect AdMob to start enabled and read it from the ads manager, so it is set by
    // hand here and again in tests that relaunch after a document has switched it off. The
    // pictures must be on disk before a fetch, because gameJson("mole", ...) points its entry at
    // them.
    void SetUp() override {
        ServicesTest::SetUp();
        TukAdsManager::getInstance()->setAdmobEnable(true);
        for (const char* name : {"mole_icon.png", "mole_icon_2.png", "mole_port.png"})
            writePicture(name, 8, 8);
    }
    // kSwitchesOn leaves AdMob disabled; switching it back on keeps that out of the next test.
    void TearDown() override {
        TukAdsManager::getInstance()->setAdmobEnable(true);
        ServicesTest::TearDown();
    }

    // The setting holds the document in packed form, so it is unpacked here to compare with plain
    // JSON. Tests that must show the setting itself untouched read it through Kit::loadString
    // instead.
    static std::string storedCopy() {
        return TukUtils::getInstance()->deCompress(Kit::loadString(StoredKeys::kRemoteConfigCopy, ""));
    }

    static void expectSwitchesOn() {
        TukGame* game = TukGame::getInstance();
        EXPECT_TRUE(game->isRewardReview());
        EXPECT_TRUE(game->isAppflyer());
        EXPECT_TRUE(game->isRewardMoreGameNative());
        EXPECT_EQ(game->getNumberShowInters(), 3);
        EXPECT_FALSE(TukAdsManager::getInstance()->getAdmobEnable());
        // Guards the getAppDataAt(0) below. A failed ASSERT returns from this helper only, so the
        // calling test still runs its remaining checks.
        ASSERT_EQ(TukReruRoveru::getInstance()->getTotalAppLink(), 1);
        EXPECT_EQ(TukReruRoveru::getInstance()->getAppDataAt(0)->packageName, "com.example.mole");
    }

    // -1 is the frequency before any document has set one; it is distinct from 0, which a document
    // may send.
    static void expectInitialSwitches() {
        TukGame* game = TukGame::getInstance();
        EXPECT_FALSE(game->isRewardReview());
        EXPECT_FALSE(game->isAppflyer());
        EXPECT_FALSE(game->isRewardMoreGameNative());
        EXPECT_EQ(game->getNumberShowInters(), -1);
        EXPECT_TRUE(TukAdsManager::getInstance()->getAdmobEnable());
    }
};

TEST_F(RemoteConfigTest, FetchAppliesTheSwitchesAndAnOfflineLaunchAppliesTheStoredCopy) {
    writeDocument(kSwitchesOn);
    startServer();
    EXPECT_EQ(TukGame::getInstance()->getRequestUrl(),
              server->base() + "getdata/api_key=" + Config::API_KEY + "&id=" + Config::RERUROVERU_ID);
    // A fatal failure inside fetchConfiguration only returns from that function; the macro makes
    // it end the test too.
    ASSERT_NO_FATAL_FAILURE(fetchConfiguration());
    EXPECT_EQ(TukGame::getInstance()->getResponseCode(), 200);
    expectSwitchesOn();
    EXPECT_TRUE(loggedLine("i", "tuk_moregame_data completed"));
    EXPECT_TRUE(loggedLine("i", "response code: 200"));
    std::string served = kSwitchesOn;
    // The server fills in its address before answering, so the expected text needs the same
    // replacement. 8 is the length of "{{base}}", and the loop ends because the address inserted
    // does not contain the placeholder.
    for (std::size_t at; (at = served.find("{{base}}")) != std::string::npos;)
        served.replace(at, 8, server->base());
    EXPECT_EQ(storedCopy(), served);
    EXPECT_TRUE(loggedLine("i", "Http Test, dump data: " + served));

    // relaunch also clears the recorded log lines, so the single error counted below belongs to
    // the offline launch. The base URL still names the port that is then closed.
    relaunch();
    server->stop();
    // Back to enabled, so that the disabled state expectSwitchesOn looks for can only come from
    // the stored copy.
    TukAdsManager::getInstance()->setAdmobEnable(true);
    ASSERT_NO_FATAL_FAILURE(fetchConfiguration());
    EXPECT_EQ(TukGame::getInstance()->getResponseCode(), -1);
    expectSwitchesOn();
    EXPECT_EQ(storedCopy(), served);
    ASSERT_EQ(logged("e").size(), 1u);
    // rfind with position 0 is a prefix test; the text after the prefix comes from the failed
    // request and is left open.
    EXPECT_EQ(logged("e")[0].rfind("response failed error buffer: ", 0), 0u) << logged("e")[0];
}

TEST_F(RemoteConfigTest, RefusedConnectionOnAFirstLaunchKeepsTheInitialValuesAndEndsTheWait) {
    // Starting and then stopping the server leaves the game with a real loopback address where
    // nothing listens.
    startServer();
    server->stop();
    ASSERT_NO_FATAL_FAILURE(fetchConfiguration());
    EXPECT_EQ(TukGame::getInstance()->getResponseCode(), -1);
    expectInitialSwitches();
    EXPECT_TRUE(TukReruRoveru::getInstance()->isLoadedComplete());
    EXPECT_EQ(TukReruRoveru::getInstance()->getTotalAppLink(), 0);
    // The default "absent" tells a setting that was never written from one that was written empty.
    EXPECT_EQ(Kit::loadString(StoredKeys::kRemoteConfigCopy, "absent"), "absent");
}

TEST_F(RemoteConfigTest, ABodyThatIsNotAnObjectIsToldAndTheStoredCopyStandsIn) {
    writeDocument(kSwitchesOn);
    startServer();
    ASSERT_NO_FATAL_FAILURE(fetchConfiguration());
    const std::string stored = Kit::loadString(StoredKeys::kRemoteConfigCopy, "");
    ASSERT_FALSE(stored.empty());

    // In turn: plain text, an array as root, an object missing its last brace, and arrays nested
    // 100000 deep.
    const std::string bodies[] = {"not json at all", "[1, 2, 3]",
                                  R"({"customjson": {"isRewardReview": true})",
                                  std::string(100000, '[') + std::string(100000, ']')};
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.substr(0, 40));
        relaunch();
        TukAdsManager::getInstance()->setAdmobEnable(true);
        writeDocument(body);
        TukGame::getInstance()->requestData();
        // The response code stays 0 until the request ends, then holds the HTTP status, or -1 when
        // no answer was obtained. Here it is 200 although the body is refused.
        ASSERT_TRUE(runUntil([] { return TukGame::getInstance()->getResponseCode() != 0; }));
        EXPECT_EQ(TukGame::getInstance()->getResponseCode(), 200);
        expectSwitchesOn();
        EXPECT_EQ(Kit::loadString(StoredKeys::kRemoteConfigCopy, ""), stored);
        ASSERT_EQ(logged("e").size(), 1u);
        EXPECT_EQ(logged("e")[0], "the answer is no configuration document; the last stored one stands in");
    }
}

TEST_F(RemoteConfigTest, ADocumentOverTheBodyCapFailsLikeNoNetwork) {
    writeDocument(kSwitchesOn);
    startServer();
    // The served body is longer than kSwitchesOn, since the address is longer than its
    // placeholder, so half that size is surely exceeded. TearDown resets the client's settings.
    gx::HttpClient::getInstance().setMaxBodySize(kSwitchesOn.size() / 2);
    ASSERT_NO_FATAL_FAILURE(fetchConfiguration());
    EXPECT_EQ(TukGame::getInstance()->getResponseCode(), -1);
    expectInitialSwitches();
    ASSERT_EQ(logged("e").size(), 1u);
    EXPECT_NE(logged("e")[0].find("larger than"), std::string::npos) << logged("e")[0];
}

TEST_F(RemoteConfigTest, OnlyAnIntegerSetsTheInterstitialFrequency) {
    startServer();
    // 3.0 and 3e0 equal three but are not written as integers, so the frequency stays -1. The 0
    // case shows that zero is accepted as a value.
    const std::pair<std::string, int> cases[] = {{"3.0", -1}, {"3", 3}, {"\"3\"", -1}, {"3e0", -1}, {"0", 0}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        // Without a new launch, the 3 set by the second case would still be there when the quoted
        // "3" is checked.
        relaunch();
        writeDocument(R"({"otherapp":[],"customjson":{"numberShowInters":)" + value + "}}");
        ASSERT_NO_FATAL_FAILURE(fetchConfiguration());
        EXPECT_EQ(TukGame::getInstance()->getResponseCode(), 200);
        EXPECT_EQ(TukGame::getInstance()->getNumberShowInters(), expected);
    }
}

TEST_F(RemoteConfigTest, ACorruptStoredCopyReadsAsEmpty) {
    Kit::saveString(StoredKeys::kRemoteConfigCopy, "%%% not base64 of zlib %%%");
    startServer();
    server->stop();
    ASSERT_NO_FATAL_FAILURE(fetchConfiguration());
    expectInitialSwitches();
    // A copy that cannot be unpacked is left in place, neither erased nor replaced.
    EXPECT_EQ(Kit::loadString(StoredKeys::kRemoteConfigCopy, ""), "%%% not base64 of zlib %%%");
}

// Documents that parse as objects are applied member by member, each only with its own type;
// everything else changes nothing and stores nothing.
TEST_F(RemoteConfigTest, HandleDataTakesOnlyObjectsAndOnlyMembersOfTheRightType) {
    struct Case {
        const char* name;
        std::string text;
        // The expected return value of handleData. It is also true for documents with wrongly
        // typed members, which are applied but not stored.
        bool applied;
        bool rewardReview;
        int numberShowInters;
        // A member the game reads has the wrong type: applied as far as it goes, never stored.
        bool wrongTypes = false;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The root object is one level, so kMaxDepth - 1 arrays inside it reach the limit exactly.
    // 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits; -1 shows it was refused.
    // The text with the NUL goes on after it, so a reader stopping there would wrongly accept it.
    const Case cases[] = {
        {"empty", "", false, false, -1},
        {"not json", "{customjson: 1}", false, false, -1},
        {"array root", "[{}]", false, false, -1},
        {"string root", "\"{}\"", false, false, -1},
        {"trailing text", R"({"customjson":{"isRewardReview":true}} x)", false, false, -1},
        {"embedded NUL", R"({"customjson":{"isRewardReview":true}})" + std::string(1, '\0') + " ", false,
         false, -1},
        {"deep array", deep, false, false, -1},
        {"deep inside an object", R"({"customjson":{"isRewardReview":true},"x":)" + deep + "}", false, false,
         -1},
        {"unclosed deep", std::string(100000, '{'), false, false, -1},
        {"nested as deep as allowed",
         R"({"customjson":{"isRewardReview":true},"x":)" + std::string(TukGame::kMaxDepth - 1, '[') +
             std::string(TukGame::kMaxDepth - 1, ']') + "}",
         true, true, -1},
        {"no customjson", R"({"otherapp":[]})", true, false, -1},
        {"customjson not an object", R"({"customjson":[true, 3]})", true, false, -1, true},
        {"members of other types",
         R"({"customjson":{"isRewardReview":1,"isAppflyer":"true","isRewardMoreGameNative":null,)"
         R"("numberShowInters":"3","isUseAdmob":0}})",
         true, false, -1, true},
        {"integer too large", R"({"customjson":{"numberShowInters":4294967296}})", true, false, -1, true},
        {"one member of the wrong type among good ones",
         R"({"customjson":{"isRewardReview":true,"numberShowInters":"7"}})", true, true, -1, true},
        {"huge array of numbers",
         R"({"customjson":{"isRewardReview":true},"otherapp":[)" + repeated("1", 1000000) + "]}", true, true,
         -1},
        {"huge array of objects", R"({"otherapp":[)" + repeated("{}", 200000) + "]}", true, false, -1},
        {"all members", R"({"customjson":{"isRewardReview":true,"numberShowInters":-2,"isUseAdmob":false}})",
         true, true, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        TukAdsManager::getInstance()->setAdmobEnable(true);
        TukGame* game = TukGame::getInstance();
        // The stored copy outlives relaunch, so this is the text of the last case that was stored:
        // for "customjson not an object" it is the {"otherapp":[]} of the case before.
        const std::string before = storedCopy();
        EXPECT_EQ(game->handleData(c.text), c.applied);
        EXPECT_EQ(game->isRewardReview(), c.rewardReview);
        EXPECT_FALSE(game->isAppflyer());
        EXPECT_FALSE(game->isRewardMoreGameNative());
        EXPECT_EQ(game->getNumberShowInters(), c.numberShowInters);
        // Only "all members" sends a real false; the 0 in "members of other types" must not switch
        // AdMob off.
        EXPECT_EQ(TukAdsManager::getInstance()->getAdmobEnable(), std::string(c.name) != "all members");
        // Compared without printing: some texts are megabytes long.
        // What was stored before stays unless the document is one to fall back on.
        EXPECT_TRUE(storedCopy() == (c.applied && !c.wrongTypes ? c.text : before)) << "stored copy differs";
        EXPECT_EQ(loggedLine("e", "the configuration has members of the wrong type; the last stored one is kept"),
                  c.wrongTypes);
        // The catalogue counts as loaded only once an applied document has brought an "otherapp"
        // list; no frames run here, so this must hold as soon as handleData returns.
        EXPECT_EQ(TukReruRoveru::getInstance()->isLoadedComplete(),
                  c.applied && c.text.find("otherapp") != std::string::npos);
    }
}

}  // namespace
}  // namespace servicestest
