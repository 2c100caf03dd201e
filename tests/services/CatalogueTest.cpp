// The cross-promotion catalogue: reading "otherapp", the pictures downloaded over real HTTP and
// found on disk on later launches, the names they may be saved under, the promotion rule against
// the host's installed packages, links, and the claimed install rewards.
#include <map>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "services/ServicesFixture.h"

namespace servicestest {
namespace {

// Drives the catalogue from both ends: some tests hand documents straight to handleAppData, others
// let TukGame fetch one from the fixture's HTTP server, after which the pictures are saved in the
// writable folder. A new launch is simulated by relaunch(), so what must outlive it has to come
// from disk or the stored settings. Outcomes are read from the accessors, the files and the log,
// which makes the wording and level of log lines part of the tested behaviour.
class CatalogueTest : public ServicesTest {
protected:
    static TukReruRoveru* catalogue() { return TukReruRoveru::getInstance(); }

    // Runs frames until `count` picture answers have been logged.
    bool runUntilPicturesAnswered(std::size_t count) {
        return runUntil([&] {
            std::size_t answered = 0;
            // The whole log is recounted at each check, so no counter is kept between frames.
            // Failed answers count too: PictureFailuresLeaveNoFileAndTheWaitStillEnds waits for
            // six although a single picture is saved.
            for (const auto& line : logged("i"))
                if (line.rfind("load ", 0) == 0) ++answered;
            return answered >= count;
        });
    }

    // The decoded pixels of a file ("" when it is missing or no picture).
    static std::vector<uint8_t> pixelsOf(const std::string& path) {
        gx::Image image;
        // Missing and undecodable files give the same empty vector, so a comparison proves
        // something only when one side is known to be a picture.
        return image.initWithFile(path) ? image.getPixels() : std::vector<uint8_t>();
    }
};

// A game is kept when all six keys are present and name and packege are strings. The four
// addresses may have another type and then read as empty, as in B; C is dropped because
// interstitial_2 is absent. Unknown members such as x are ignored, and G stays a game of its own
// although it repeats a package.
TEST_F(CatalogueTest, KeepsAcceptedGamesInDocumentOrderAndSkipsTheRest) {
    const std::string document = R"({"otherapp":[
    {"name":"A","packege":"pkg.a","moreicon":"ia","moreicon_2":"ib","interstitial":"la","interstitial_2":"pa","x":1},
    {"name":"B","packege":"pkg.b","moreicon":7,"moreicon_2":null,"interstitial":{},"interstitial_2":"pb"},
    {"name":"C","packege":"pkg.c","moreicon":"i","moreicon_2":"i","interstitial":"l"},
    {"name":5,"packege":"pkg.d","moreicon":"i","moreicon_2":"i","interstitial":"l","interstitial_2":"p"},
    {"name":"E","packege":null,"moreicon":"i","moreicon_2":"i","interstitial":"l","interstitial_2":"p"},
    "F", 3, [], null,
    {"name":"G","packege":"pkg.a","moreicon":"","moreicon_2":"","interstitial":"","interstitial_2":""}
    ]})";
    struct Expected {
        const char* name;
        const char* package;
        const char* icon;
        const char* icon2;
        const char* portrait;
        const char* landscape;
    };
    const Expected expected[] = {{"A", "pkg.a", "ia", "ib", "pa", "la"},
                                 {"B", "pkg.b", "", "", "pb", ""},
                                 {"G", "pkg.a", "", "", "", ""}};
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        relaunch();
        // Must come before the document is handled: a record has one interstitialUrl, already
        // chosen for the screen, from interstitial when wide and interstitial_2 when tall.
        if (landscape) gx::Director::getInstance()->getView()->setFrameSize({1280, 720});
        catalogue()->handleAppData(document.c_str());
        ASSERT_EQ(catalogue()->getTotalAppLink(), 3);
        for (int i = 0; i < 3; ++i) {
            const TukAppData* app = catalogue()->getAppDataAt(i);
            EXPECT_EQ(app->name, expected[i].name);
            EXPECT_EQ(app->packageName, expected[i].package);
            EXPECT_EQ(app->moreIconUrl, expected[i].icon);
            EXPECT_EQ(app->moreIcon2Url, expected[i].icon2);
            EXPECT_EQ(app->interstitialUrl, landscape ? expected[i].landscape : expected[i].portrait);
        }
        EXPECT_EQ(catalogue()->getAppDataAt(-1), nullptr);
        EXPECT_EQ(catalogue()->getAppDataAt(3), nullptr);
        // pkg.a belongs to index 0 and index 2; the lookup returns the earlier one.
        EXPECT_EQ(catalogue()->getAppDataByPackageName("pkg.a"), catalogue()->getAppDataAt(0));
        EXPECT_EQ(catalogue()->getAppDataByPackageName("pkg.c"), nullptr);
        // Every address here is too short to name a picture: nothing to wait for.
        EXPECT_TRUE(catalogue()->isLoadedComplete());
    }
}

// Without an array under otherapp the catalogue is empty but still counts as not loaded. An empty
// array is different: it ends the wait.
TEST_F(CatalogueTest, ADocumentWithoutAUsableCatalogueEmptiesItAndDoesNotEndTheWait) {
    // The flag tells whether the error line is expected. That takes a document that parses as an
    // object and has otherapp with another type; a missing member, an array root and cut-off text
    // stay silent.
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"[1]", false},
        {"{}", false},
        {R"({"otherapp":{}})", true},
        {"{\"otherapp\":", false},
        {R"({"otherapp":"x"})", true},
    };
    for (const auto& [text, notAnArray] : cases) {
        SCOPED_TRACE(text);
        relaunch();
        catalogue()->handleAppData(text);
        EXPECT_EQ(catalogue()->getTotalAppLink(), 0);
        EXPECT_FALSE(catalogue()->isLoadedComplete());
        EXPECT_EQ(loggedLine("e", "otherapp is not an array"), notAnArray);
    }
    // A later document replaces the catalogue, even one without games.
    const std::string oneGame = R"({"otherapp":[)" + gameJson("a", "pkg.a") + "]}";
    catalogue()->handleAppData(oneGame.c_str());
    ASSERT_EQ(catalogue()->getTotalAppLink(), 1);
    catalogue()->handleAppData("{}");
    EXPECT_EQ(catalogue()->getTotalAppLink(), 0);
}

TEST_F(CatalogueTest, PicturesAreDownloadedOnceAndFoundOnDiskOnTheNextLaunch) {
    // All four pictures exist on the server, so a landscape one missing from disk shows that it
    // was not asked for. Their sizes differ so that the sprite checks can tell them apart: 9 by 12
    // is portrait.
    for (const char* key : {"mole", "kart"}) {
        writePicture(std::string(key) + "_icon.png", 6, 6);
        writePicture(std::string(key) + "_icon_2.png", 5, 5);
        writePicture(std::string(key) + "_port.png", 9, 12);
        writePicture(std::string(key) + "_land.png", 12, 9);
    }
    writeDocument(R"({"otherapp":[)" + gameJson("mole", "pkg.mole") + "," + gameJson("kart", "pkg.kart") +
                  "]}");
    startServer();
    ASSERT_NO_FATAL_FAILURE(fetchConfiguration());
    for (const char* name : {"mole_icon.png", "mole_icon_2.png", "mole_port.png", "kart_icon.png",
                             "kart_icon_2.png", "kart_port.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pixelsOf(writable(name)), pixelsOf(uploadDir() + "/" + name)) << "alpha and colours kept";
        EXPECT_TRUE(loggedLine("i", std::string("load ") + name + " completed"));
    }
    // Portrait screen: the landscape pictures are not fetched.
    EXPECT_FALSE(fs::exists(writable("mole_land.png")));

    relaunch();
    TukGame::getInstance()->requestData();
    // Zero stands for no answer yet. A failed request gives -1 and a delivered document its HTTP
    // status, so both end the wait.
    ASSERT_TRUE(runUntil([] { return TukGame::getInstance()->getResponseCode() != 0; }));
    // In the very frame of the answer: nothing was requested.
    EXPECT_TRUE(catalogue()->isLoadedComplete());
    EXPECT_TRUE(loggedLine("v", "mole_icon.png image is exist"));
    EXPECT_TRUE(loggedLine("v", "kart_port.png image is exist"));
    frames(10);
    EXPECT_EQ(logged("e").size(), 0u);
    for (const auto& line : logged("i")) EXPECT_NE(line.rfind("load ", 0), 0u) << line;

    const std::string url = catalogue()->getAppDataAt(1)->interstitialUrl;
    EXPECT_EQ(catalogue()->getFilePathFromUrl(url), writable("kart_port.png"));
    gx::Sprite* sprite = catalogue()->getSpriteFromUrl(url);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize().width, 9);
    EXPECT_EQ(sprite->getContentSize().height, 12);
    EXPECT_EQ(gx::TextureCache::getInstance().getTextureForKey(writable("kart_port.png")), nullptr);
    EXPECT_EQ(catalogue()->getSpriteFromUrl(server->base() + "data/upload/kart_land.png"), nullptr);
}

// Covers bytes that do not decode, a body over the cap and a 404. Each must still count as
// answered, or isLoadedComplete would stay false for good.
TEST_F(CatalogueTest, PictureFailuresLeaveNoFileAndTheWaitStillEnds) {
    gxtest::writeFile(uploadDir() + "/text_icon.png", "this is no picture");
    gxtest::writeFile(uploadDir() + "/big_icon.png", std::string(100000, 'x'));
    writePicture("fine_icon.png", 4, 4);
    const std::string document =
        R"({"otherapp":[{"name":"T","packege":"t","moreicon":"{{base}}data/upload/text_icon.png",)"
        R"("moreicon_2":"{{base}}data/upload/big_icon.png","interstitial":"",)"
        R"("interstitial_2":"{{base}}data/upload/gone_icon.png"},)" +
        gameJson("fine", "f") + "]}";
    writeDocument(document);
    startServer();
    // Large enough for the document and the small picture, but half of the 100000 bytes of
    // big_icon.png.
    gx::HttpClient::getInstance().setMaxBodySize(50000);
    TukGame::getInstance()->requestData();
    // Three answers per game: two icons and the portrait picture. Only fine_icon.png succeeds, as
    // fine_icon_2.png and fine_port.png were not put on the server.
    ASSERT_TRUE(runUntilPicturesAnswered(6));
    EXPECT_TRUE(catalogue()->isLoadedComplete());
    EXPECT_TRUE(fs::exists(writable("fine_icon.png")));
    for (const char* name : {"text_icon.png", "big_icon.png", "gone_icon.png", "fine_port.png"})
        EXPECT_FALSE(fs::exists(writable(name))) << name;
    EXPECT_TRUE(loggedLine("e", "Error create file from data"));
    EXPECT_TRUE(loggedLine("e", "error buffer: HTTP status 404"));
    EXPECT_TRUE(loggedLine("e", "error buffer: response body larger than 50000 bytes"));
}

TEST_F(CatalogueTest, OnlyNamesInsideTheWritableFolderAreDownloaded) {
    writePicture("a.png", 3, 3);
    writePicture("sub/deeper/b.png", 3, 3);
    startServer();
    const std::string upload = server->base() + "data/upload/";
    // An empty array ends the wait at once, so isLoadedComplete turns false below only because a
    // download is under way.
    catalogue()->handleAppData(R"({"otherapp":[]})");
    enum class Outcome { Downloaded, AlreadyOnDisk, Refused };
    // The order matters: the second a.png is already on disk only because the first entry fetched
    // it. The refused ones climb out with .., begin with a slash or leave no name.
    const std::pair<std::string, Outcome> cases[] = {
        {upload + "a.png", Outcome::Downloaded},
        {upload + "sub/deeper/b.png", Outcome::Downloaded},
        {upload + "a.png", Outcome::AlreadyOnDisk},
        {upload + "../a.png", Outcome::Refused},
        {upload + "sub/../../a.png", Outcome::Refused},
        {upload + "/tmp/a.png", Outcome::Refused},
        {upload, Outcome::Refused},
        {"abcdef", Outcome::Refused},
    };
    for (const auto& [url, outcome] : cases) {
        SCOPED_TRACE(url);
        received.clear();
        catalogue()->downloadImage(url);
        // Read before another frame runs, so a started download is still open, while the other two
        // outcomes are settled inside the call.
        EXPECT_EQ(catalogue()->isLoadedComplete(), outcome != Outcome::Downloaded);
        ASSERT_TRUE(runUntil([] { return catalogue()->isLoadedComplete(); }));
        EXPECT_EQ(logged("e").size(), outcome == Outcome::Refused ? 1u : 0u);
        EXPECT_EQ(logged("v").size(), outcome == Outcome::AlreadyOnDisk ? 1u : 0u);
        const std::string name = catalogue()->getFileNameFromUrl(url);
        EXPECT_EQ(catalogue()->getFilePathFromUrl(url), outcome == Outcome::Refused ? "" : writable(name));
    }
    EXPECT_TRUE(fs::exists(writable("sub/deeper/b.png")));
    EXPECT_FALSE(fs::exists(dir.path() + "/../a.png"));
}

TEST_F(CatalogueTest, FileNamesAreTheAddressPastTheUploadFolderPrefix) {
    setServerBaseUrl("http://host:1");
    const std::string prefix = "http://host:1/data/upload/";
    // Two dots inside a name, as in a..b.png, are allowed, but not a path that climbs with them.
    // An address no longer than the prefix gives an empty name.
    const std::pair<std::string, std::string> cases[] = {
        {prefix + "a.png", "a.png"},
        {prefix + "s/t/u.png", "s/t/u.png"},
        {prefix + "a..b.png", "a..b.png"},
        // Only the length of the prefix counts, not its text.
        {"ftp://elsewhere/abcdefghija.png", "a.png"},
        {prefix, ""},
        {prefix.substr(0, prefix.size() - 1), ""},
        {"", ""},
        {prefix + "../a.png", ""},
        {prefix + "s/../../a.png", ""},
        {prefix + "/etc/passwd", ""},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(catalogue()->getFileNameFromUrl(url), name) << url;
}

TEST_F(CatalogueTest, SavedPicturesKeepTheirFormatAndAlpha) {
    gx::Image image;
    // Four RGBA pixels with alpha 128, 0, 255 and 40. The second is green under zero alpha, so
    // multiplying colours by alpha would lose it and fail the comparison.
    std::vector<uint8_t> pixels = {255, 0, 0, 128, 0, 255, 0, 0, 0, 0, 255, 255, 10, 20, 30, 40};
    ASSERT_TRUE(image.initWithRGBA(pixels, 2, 2));
    const std::string png = dir.path() + "/source.png";
    ASSERT_TRUE(image.saveToFile(png));
    const std::string bytes = gxtest::readFile(png);
    const std::vector<char> data(bytes.begin(), bytes.end());

    // Bytes already in the named format are kept as they came; others are encoded anew.
    catalogue()->saveImageToMemory(data, "x/y/copy.png");
    EXPECT_EQ(pixelsOf(writable("x/y/copy.png")), pixels);
    // Equal pixels could also come from a new encoding; equal bytes show that the data was written
    // as received.
    EXPECT_EQ(gxtest::readFile(writable("x/y/copy.png")), bytes);
    catalogue()->saveImageToMemory(data, "copy.jpg");
    const std::string jpeg = gxtest::readFile(writable("copy.jpg"));
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    catalogue()->saveImageToMemory(std::vector<char>(jpeg.begin(), jpeg.end()), "back.png");
    EXPECT_EQ(gxtest::readFile(writable("back.png")).substr(0, 4), "\x89PNG");
    // Only the size can be compared after JPEG, which is lossy and has no alpha: 2 by 2 pixels of
    // four bytes make 16.
    EXPECT_EQ(pixelsOf(writable("back.png")).size(), pixels.size());
    catalogue()->saveImageToMemory(data, "../escaped.png");
    EXPECT_FALSE(fs::exists(dir.path() + "/../escaped.png"));
    // The one error is the refused ../escaped.png. The count of 4 below adds one for each of the
    // three undecodable inputs.
    EXPECT_EQ(logged("e").size(), 1u);

    // A PNG whose header is whole but whose pixel data is cut off is not written either.
    std::vector<char> cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
    catalogue()->saveImageToMemory(cut, "cut.png");
    catalogue()->saveImageToMemory(std::vector<char>{'n', 'o', 'p', 'e'}, "nope.png");
    catalogue()->saveImageToMemory({}, "empty.png");
    EXPECT_FALSE(fs::exists(writable("cut.png")));
    EXPECT_FALSE(fs::exists(writable("nope.png")));
    EXPECT_FALSE(fs::exists(writable("empty.png")));
    EXPECT_EQ(logged("e").size(), 4u);
    EXPECT_TRUE(loggedLine("e", "Error create file from data"));
}

TEST_F(CatalogueTest, ALinkInTheDataFolderLeadsNoPictureOutsideIt) {
    const std::string bytes = gxtest::readFile(std::string(GYROLUME_RESOURCES_DIR) + "res/res_logo.png");
    const std::vector<char> data(bytes.begin(), bytes.end());
    gxtest::TempDir outside;
    fs::create_directories(writable("real"));
    fs::create_directory_symlink(outside.path(), writable("away"));
    fs::create_directory_symlink(writable("real"), writable("within"));
    struct Case {
        const char* name;
        std::string landsAt;  // "" when refused
    };
    const Case cases[] = {
        {"away/icon.png", ""},
        {"away/deeper/icon.png", ""},
        {"within/icon.png", writable("real/icon.png")},
        {"real/icon.png", writable("real/icon.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        fs::remove(writable("real/icon.png"));
        catalogue()->saveImageToMemory(data, c.name);
        EXPECT_EQ(fs::exists(c.landsAt.empty() ? writable(c.name) : c.landsAt), !c.landsAt.empty());
        EXPECT_EQ(loggedLine("e", std::string("picture refused, a link in the data folder leads ") + c.name +
                                      " outside it"),
                  c.landsAt.empty());
    }
    EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST_F(CatalogueTest, APictureThatNoLongerDecodesIsRemovedAndTheNextLaunchFetchesItAgain) {
    writePicture("icon.png", 3, 3);
    startServer();
    const std::string url = server->base() + "data/upload/icon.png";
    fs::create_directories(dir.path());
    gxtest::writeFile(writable("icon.png"), "\x89PNG damaged on disk");
    EXPECT_EQ(catalogue()->getSpriteFromUrl(url), nullptr);
    EXPECT_FALSE(fs::exists(writable("icon.png")));
    EXPECT_TRUE(loggedLine("e", "picture " + writable("icon.png") +
                                    " does not decode; removed, to be fetched again at the next launch"));

    relaunch();
    catalogue()->downloadImage(url);
    ASSERT_TRUE(runUntil([] { return catalogue()->isLoadedComplete(); }));
    EXPECT_EQ(pixelsOf(writable("icon.png")).size(), 3u * 3u * 4u);
    EXPECT_NE(catalogue()->getSpriteFromUrl(url), nullptr);
}

TEST_F(CatalogueTest, OnlyTheFirstHundredGamesOfAHugeCatalogueAreUsed) {
    std::string document = R"({"otherapp":[)";
    constexpr int kGames = 25000;
    for (int i = 0; i < kGames; ++i)
        document += std::string(i ? "," : "") + R"({"name":"G)" + std::to_string(i) + R"(","packege":"pkg.)" +
                    std::to_string(i) + R"(","moreicon":"","moreicon_2":"","interstitial":"","interstitial_2":""})";
    document += "]}";
    catalogue()->handleAppData(document.c_str());
    EXPECT_EQ(catalogue()->getTotalAppLink(), static_cast<int>(TukReruRoveru::kMaxApps));
    EXPECT_EQ(catalogue()->getAppDataAt(99)->packageName, "pkg.99");
    EXPECT_TRUE(loggedLine("e", "otherapp has 25000 games; only the first 100 are used"));
}

// Shares of each index over many draws, with the host answering which packages are installed.
TEST_F(CatalogueTest, ThePromotionRuleFavoursTheFirstGameNotInstalled) {
    const std::string document = R"({"otherapp":[
    {"name":"A","packege":"pkg.a","moreicon":"","moreicon_2":"","interstitial":"","interstitial_2":"pa"},
    {"name":"B","packege":"pkg.b","moreicon":"","moreicon_2":"","interstitial":"","interstitial_2":""},
    {"name":"C","packege":"pkg.c","moreicon":"","moreicon_2":"","interstitial":"","interstitial_2":"pc"}]})";
    struct Case {
        std::vector<std::string> installed;
        std::map<int, double> any;    // index -> expected share of getRandomAppIndex
        std::map<int, double> inter;  // the same for getRandomAppIndexInter
    };
    // The first eligible game gets 51/101, about 0.505, and the others share 50/101 equally:
    // 25/101 each for two, 50/101 for one. A single eligible game gets everything, and -1 means
    // none is left. With pkg.a installed the interstitial draw falls to C alone, because B has no
    // portrait picture.
    const Case cases[] = {
        {{}, {{0, 51 / 101.}, {1, 25 / 101.}, {2, 25 / 101.}}, {{0, 51 / 101.}, {2, 50 / 101.}}},
        {{"pkg.a"}, {{1, 51 / 101.}, {2, 50 / 101.}}, {{2, 1.}}},
        {{"pkg.a", "pkg.b"}, {{2, 1.}}, {{2, 1.}}},
        {{"pkg.c"}, {{0, 51 / 101.}, {1, 50 / 101.}}, {{0, 1.}}},
        {{"pkg.a", "pkg.b", "pkg.c"}, {{-1, 1.}}, {{-1, 1.}}},
    };
    // With 2000 draws a share near one half has a standard deviation of about 0.011, so the
    // tolerance of 0.04 is over three of them. Fewer draws would need a wider one.
    constexpr int kDraws = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.installed));
        host::HostOptions options;
        options.installedPackages = c.installed;
        startHost(options);
        relaunch();
        catalogue()->handleAppData(document.c_str());
        for (bool inter : {false, true}) {
            std::map<int, int> counts;
            for (int i = 0; i < kDraws; ++i)
                ++counts[inter ? catalogue()->getRandomAppIndexInter() : catalogue()->getRandomAppIndex()];
            const auto& expected = inter ? c.inter : c.any;
            // The share check below walks only the expected indices and has a tolerance, so a few
            // draws of a forbidden index would pass unnoticed without this.
            for (const auto& [index, count] : counts)
                EXPECT_TRUE(expected.count(index)) << (inter ? "inter" : "any") << " drew " << index;
            for (const auto& [index, share] : expected)
                EXPECT_NEAR(counts[index] / double(kDraws), share, 0.04)
                    << (inter ? "inter " : "any ") << index;
        }
        std::map<int, double> records;
        for (int i = 0; i < kDraws / 4; ++i) {
            const TukAppData* app = catalogue()->getAppData();
            // getAppData gives a record and no index, so the position is found by comparing
            // addresses. A null record keeps -1, the index expected when all games are installed.
            int index = -1;
            for (int j = 0; j < catalogue()->getTotalAppLink(); ++j)
                if (catalogue()->getAppDataAt(j) == app) index = j;
            // A quarter of the draws, 500, each add 4/2000 = 0.002 and sum to 1. The spread
            // doubles, and so does the tolerance.
            records[index] += 4.0 / kDraws;
        }
        for (const auto& [index, share] : c.any)
            EXPECT_NEAR(records[index], share, 0.08) << "record " << index;
    }
}

TEST_F(CatalogueTest, LinksFollowTheAttributionSwitchAndOpenTheRightPage) {
    host::HostOptions options;
    options.installedPackages = {"pkg.b"};
    startHost(options);
    const std::string games = R"("otherapp":[)" + gameJson("a", "pkg.a") + "," + gameJson("b", "pkg.b") + "]";
    ASSERT_TRUE(TukGame::getInstance()->handleData("{" + games + "}"));
    const TukAppData* a = catalogue()->getAppDataAt(0);
    const TukAppData* b = catalogue()->getAppDataAt(1);
    EXPECT_EQ(catalogue()->getAppLinkUrl(a), "market://details?id=pkg.a");
    EXPECT_FALSE(catalogue()->isAppInstalled(a));
    EXPECT_TRUE(catalogue()->isAppInstalled(b));

    ASSERT_TRUE(TukGame::getInstance()->handleData(R"({"customjson":{"isAppflyer":true},)" + games + "}"));
    // The second document has replaced the catalogue, so records taken from the first must be
    // looked up again.
    a = catalogue()->getAppDataAt(0);
    b = catalogue()->getAppDataAt(1);
    const std::string attribution = Config::ATTRIBUTION_BASE_URL + "pkg.a?pid=" + Config::APP_NAME;
    EXPECT_EQ(catalogue()->getAppLinkUrl(a), attribution);
    quiet.clear();
    catalogue()->openOtherApp(a);
    EXPECT_TRUE(quiet.contains("host: open " + attribution));
    // Even with the switch on, an installed game opens its store page and not the attribution
    // address.
    catalogue()->openOtherApp(b);
    EXPECT_TRUE(quiet.contains("host: open market://details?id=pkg.b"));
}

TEST_F(CatalogueTest, ClaimedRewardsAreStoredPerPackage) {
    // The second argument is the answer for a package with nothing stored, so asking with both
    // values shows that no claim exists yet.
    EXPECT_TRUE(catalogue()->isReceivedRewardApp("pkg.a", true));
    EXPECT_FALSE(catalogue()->isReceivedRewardApp("pkg.a", false));
    catalogue()->setReceivedRewardApp("pkg.a", true);
    relaunch();
    EXPECT_TRUE(catalogue()->isReceivedRewardApp("pkg.a", false));
    // The key is the package name with "received" appended directly; another key would lose claims
    // already stored.
    EXPECT_TRUE(gx::StoredSettings::getInstance().getBoolForKey("pkg.areceived"));
    EXPECT_FALSE(catalogue()->isReceivedRewardApp("pkg.b", false));
    catalogue()->setReceivedRewardApp("pkg.a", false);
    // False is stored as a value and not as a missing entry, otherwise the default true would come
    // back.
    EXPECT_FALSE(catalogue()->isReceivedRewardApp("pkg.a", true));
}

}  // namespace
}  // namespace servicestest
