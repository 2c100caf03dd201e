// The configuration server failing in the middle of its answers (a fake one on loopback): the
// game falls back to the copy it stored at an earlier launch, the welcome scene leaves on time
// and the run ends cleanly. And a promotional picture cut off: no file is left as if it were
// complete, and the next launch fetches it again.
#include <gtest/gtest.h>

#include <chrono>

#include "FakeServer.h"
#include "GameProcess.h"
#include "e2e/GameRun.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/Image.h"

namespace {

using namespace std::chrono_literals;
using faults::FakeServer;
using Clock = std::chrono::steady_clock;

const char* const kStoredCopyKey = "vpnmlyfamfq";
const std::string kDocument =
    R"({"customjson":{"numberShowInters":7},"otherapp":[],"note":"configuration of the earlier launch"})";
// The welcome scene waits at most 10 s for the catalogue, then closes in 2.5 s.
constexpr int kWelcomeCapFrames = 600;
constexpr int kMenuByFrame = 800;
// Long enough for the client's own time-out to end a silent transfer within the run (headless
// frames keep to real time while a transfer is under way).
constexpr int kRunFrames = 1200;

bool isConfigurationRequest(const std::string& path) { return path.rfind("/getdata/", 0) == 0; }

class ServerFaultTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.path() + "/" + name; }

    // Runs the game from launch against `server` on the data folder `data`, dumping at the frames.
    int launch(const FakeServer& server, const std::string& data, const std::vector<int>& dumpFrames) {
        std::string script;
        for (int frame : dumpFrames) script += std::to_string(frame) + " dump " + dumpPath(frame) + "\n";
        gxtest::writeFile(path("script.txt"), script);
        return faults::runGame({"--headless", "--seed", "5", "--data-dir", data, "--config-server", server.baseUrl(),
                                "--input", path("script.txt"), "--frames", std::to_string(kRunFrames)},
                               path("out.txt"));
    }
    std::string dumpPath(int frame) const { return path("dump-" + std::to_string(frame) + ".json"); }
    std::string output() const { return gxtest::readFile(path("out.txt")); }
    bool menuShownAt(int frame) const {
        rapidjson::Document dump;
        dump.Parse(gxtest::readFile(dumpPath(frame)).c_str());
        return dump.IsObject() && dump.HasMember("scene") &&
               gxtest::findDumpNode(dump["scene"], "play1_btn") != nullptr;
    }

    gxtest::TempDir dir;
};

TEST_F(ServerFaultTest, AFailingConfigurationAnswerFallsBackToTheStoredCopyAndTheWelcomeSceneLeavesOnTime) {
    const std::string earlier = path("earlier");
    {
        FakeServer good([](const std::string& p, int socket) {
            if (isConfigurationRequest(p))
                FakeServer::sendAll(socket, FakeServer::head(static_cast<long>(kDocument.size())) + kDocument);
        });
        ASSERT_EQ(launch(good, earlier, {300}), 0) << output();
    }
    const std::string storedCopy = faults::readSettingsFile(earlier + "/settings.txt").values[kStoredCopyKey];
    ASSERT_FALSE(storedCopy.empty()) << output();

    const std::string half = kDocument.substr(0, kDocument.size() / 2);
    struct Case {
        const char* name;
        FakeServer::Handler answer;
        // The answer fails within the run (else it is still pending when the run ends).
        bool fails;
        // The run waits for the transfer in real time (as a phone would), up to this long.
        std::chrono::seconds within = 8s;
        // The welcome scene leaves on its own cap, not on the failed answer.
        bool holdsToTheCap = false;
    };
    // Set once the case's server is up, read on its connection threads.
    std::atomic<FakeServer*> current{nullptr};
    const Case cases[] = {
        {"killed in the headers",
         [](const std::string&, int s) { FakeServer::sendAll(s, "HTTP/1.1 200 OK\r\nContent-Le"); }, true},
        {"body cut short",
         [&](const std::string&, int s) {
             FakeServer::sendAll(s, FakeServer::head(static_cast<long>(kDocument.size())) + half);
         },
         true},
        {"declared larger than the cap",
         [](const std::string&, int s) { FakeServer::sendAll(s, FakeServer::head(9L << 20)); }, true},
        {"streamed past the cap",
         [](const std::string&, int s) {
             const std::string chunk(size_t{64} * 1024, ' ');
             if (!FakeServer::sendAll(s, FakeServer::head(-1) + "{\"pad\":\"")) return;
             for (int i = 0; i < 160 && FakeServer::sendAll(s, chunk); ++i) {}
         },
         true},
        {"silent past the welcome scene's wait and the client's time-out",
         [&](const std::string&, int) { current.load()->waitUntilStopped(60s); }, true,
         std::chrono::seconds(static_cast<long>(gx::HttpClient::kDefaultTotalTimeout) + 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = path(std::string("data-") + std::to_string(&c - cases));
        faults::fs::copy(earlier, data, faults::fs::copy_options::recursive);
        FakeServer server(c.answer);
        current.store(&server);
        const auto start = Clock::now();
        ASSERT_EQ(launch(server, data, {kWelcomeCapFrames - 60, kMenuByFrame}), 0) << output();
        EXPECT_LT(Clock::now() - start, c.within);
        ASSERT_EQ(server.requests().size(), 1u);

        const std::string out = output();
        const bool appliedStoredCopy = out.find("Http Test, dump data: " + kDocument) != std::string::npos;
        EXPECT_EQ(appliedStoredCopy, c.fails) << out;
        EXPECT_EQ(out.find("response failed") != std::string::npos, c.fails) << out;
        // Silence holds the wait to its cap, and no longer.
        if (c.holdsToTheCap) {
            EXPECT_FALSE(menuShownAt(kWelcomeCapFrames - 60));
        }
        EXPECT_TRUE(menuShownAt(kMenuByFrame));
        EXPECT_EQ(faults::readSettingsFile(data + "/settings.txt").values[kStoredCopyKey], storedCopy);
    }
}

TEST_F(ServerFaultTest, ACutOffPictureLeavesNoFileAndTheNextLaunchFetchesItAgain) {
    const std::string picture = gxtest::readFile(std::string(GYROLUME_RESOURCES_DIR) + "res/res_logo.png");
    ASSERT_GT(picture.size(), 100u);
    const std::string half = picture.substr(0, picture.size() / 2);
    enum class Picture { CutOff, ShortDeclared, Whole };
    std::atomic<Picture> mode{Picture::CutOff};
    // Written once the server is up (it names the server's address), read on its threads.
    faults::SharedText document;
    FakeServer server([&](const std::string& p, int s) {
        if (isConfigurationRequest(p)) {
            const std::string text = document.get();
            FakeServer::sendAll(s, FakeServer::head(static_cast<long>(text.size())) + text);
        } else if (p == "/data/upload/promo/icon_a.png") {
            switch (mode.load()) {
                case Picture::CutOff:
                    FakeServer::sendAll(s, FakeServer::head(static_cast<long>(picture.size()), "image/png") + half);
                    break;
                case Picture::ShortDeclared:
                    FakeServer::sendAll(s, FakeServer::head(static_cast<long>(half.size()), "image/png") + half);
                    break;
                case Picture::Whole:
                    FakeServer::sendAll(s, FakeServer::head(static_cast<long>(picture.size()), "image/png") + picture);
                    break;
            }
        }
    });
    const std::string icon = server.baseUrl() + "data/upload/promo/icon_a.png";
    document.set(R"({"otherapp":[{"packege":"com.example.a","name":"A","interstitial":"","interstitial_2":"",)"
                 R"("moreicon":")" +
                 icon + R"(","moreicon_2":""}]})");
    const std::string data = path("data");
    const std::string saved = data + "/promo/icon_a.png";
    auto pictureRequests = [&] {
        int n = 0;
        for (const std::string& p : server.requests()) n += p == "/data/upload/promo/icon_a.png" ? 1 : 0;
        return n;
    };

    struct Case {
        Picture mode;
        const char* logged;
    };
    const Case failures[] = {{Picture::CutOff, "response failed"},
                             {Picture::ShortDeclared, "Error create file from data"}};
    int asked = 0;
    for (const Case& c : failures) {
        mode = c.mode;
        ASSERT_EQ(launch(server, data, {kMenuByFrame}), 0) << output();
        EXPECT_EQ(pictureRequests(), ++asked);
        EXPECT_NE(output().find(c.logged), std::string::npos) << output();
        EXPECT_FALSE(faults::fs::exists(saved));
        // Nothing half-written beside it either.
        if (faults::fs::exists(data + "/promo")) {
            EXPECT_TRUE(faults::fs::is_empty(data + "/promo"));
        }
    }

    mode = Picture::Whole;
    ASSERT_EQ(launch(server, data, {kMenuByFrame}), 0) << output();
    EXPECT_EQ(pictureRequests(), ++asked);
    gx::Image fetched, original;
    ASSERT_TRUE(fetched.initWithFile(saved));
    ASSERT_TRUE(original.initWithData(reinterpret_cast<const uint8_t*>(picture.data()), picture.size()));
    EXPECT_EQ(fetched.getWidth(), original.getWidth());
    EXPECT_EQ(fetched.getHeight(), original.getHeight());
    EXPECT_EQ(fetched.getPixels(), original.getPixels());

    // On disk now: the launch after does not ask again.
    ASSERT_EQ(launch(server, data, {kMenuByFrame}), 0) << output();
    EXPECT_EQ(pictureRequests(), asked);
}

}  // namespace
