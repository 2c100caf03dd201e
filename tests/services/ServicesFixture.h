// One launch of the game's remote services as the game runs them: a desktop host answers the
// bridge (it records every "myLog" line and answers the installed-package queries), stored
// settings and downloaded pictures live in the test's temporary folder, and frames run the host
// and then the director, which delivers the HTTP completions. The configuration server runs in
// this process on a free loopback port, serving a data folder the test writes.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ConfigServer.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/Image.h"
#include "foundation/Config.h"
#include "foundation/ServerAddress.h"
#include "host/HostFixture.h"
#include "services/TukGame.h"
#include "services/TukReruRoveru.h"
#include "support/GameFixture.h"

namespace servicestest {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The configuration server on a free loopback port until stop() or destruction.
class LoopbackServer {
public:
    explicit LoopbackServer(const fs::path& dataDir)
        : _server(gyrolume_server::Options{"127.0.0.1", 0, dataDir, Config::API_KEY}) {
        if (_server.bind())
            _thread = std::thread([this] {
                _server.listen();
                _finished = true;
            });
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Closes the port; connections to it are refused from then on.
    void stop() {
        if (!_thread.joinable()) return;
        // The client's kept-alive connections would hold the server's workers.
        gx::HttpClient::getInstance().shutdown();
        // A stop that comes before the serving loop has begun is not seen by it: repeat it.
        while (!_finished) {
            _server.stop();
            std::this_thread::sleep_for(1ms);
        }
        _thread.join();
    }
    bool running() const { return _thread.joinable(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(_server.port()) + "/"; }

private:
    gyrolume_server::ConfigServer _server;
    std::atomic<bool> _finished = false;
    std::thread _thread;
};

class ServicesTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        gx::StoredSettings::destroyInstance();
        HostTest::SetUp();
        fs::create_directories(uploadDir());
        fs::create_directories(serverData.path() + "/apps");
    }

    void TearDown() override {
        gx::HttpClient::getInstance().shutdown();
        server.reset();
        gx::HttpClient::getInstance().resetSettings();
        gxtest::relaunchGame();
        setServerBaseUrl("");
        HostTest::TearDown();
        gx::StoredSettings::destroyInstance();
    }

    // Starts the server and points the game at it.
    void startServer() {
        server = std::make_unique<LoopbackServer>(serverData.path());
        ASSERT_TRUE(server->running()) << "the configuration server did not start";
        setServerBaseUrl(server->base());
    }

    // The next launch: new service objects, the stored settings read again from their file, no
    // completion of the last launch still to come. Pictures stay in the writable folder.
    void relaunch() {
        gx::HttpClient::getInstance().shutdown();
        gxtest::relaunchGame();
        gx::StoredSettings::destroyInstance();
        received.clear();
    }

    // Runs frames until done() holds; false when `limit` passed first.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frames(1);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Sends the configuration request and runs frames until the answer and every picture
    // download of the catalogue have come back.
    void fetchConfiguration() {
        TukGame::getInstance()->requestData();
        ASSERT_TRUE(runUntil([] { return TukGame::getInstance()->getResponseCode() != 0; })) << "no answer";
        ASSERT_TRUE(runUntil([] { return TukReruRoveru::getInstance()->isLoadedComplete(); })) << "pictures pending";
    }

    // The document the server answers for this application; "{{base}}" becomes its address.
    void writeDocument(const std::string& json) {
        gxtest::writeFile(serverData.path() + "/apps/" + Config::RERUROVERU_ID + ".json", json);
    }
    std::string uploadDir() const { return serverData.path() + "/upload"; }
    // A w x h PNG in the server's upload folder, its pixels a pattern with partial alpha.
    void writePicture(const std::string& name, int w, int h) {
        std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 4);
        gx::Image image;
        ASSERT_TRUE(image.initWithRGBA(std::move(pixels), w, h));
        fs::create_directories(fs::path(uploadDir() + "/" + name).parent_path());
        ASSERT_TRUE(image.saveToFile(uploadDir() + "/" + name));
    }
    // The path in the game's writable folder.
    std::string writable(const std::string& name) const { return dir.path() + "/" + name; }

    // The texts of the "myLog" lines of that level ("i", "e", "v", ...) sent since the launch.
    std::vector<std::string> logged(const std::string& level) const {
        std::vector<std::string> lines;
        for (const auto& r : received)
            if (r.name == "myLog" && r.params.getString("logType") == level)
                lines.push_back(r.params.getString("logMessage"));
        return lines;
    }
    bool loggedLine(const std::string& level, const std::string& text) const {
        for (const auto& line : logged(level))
            if (line == text) return true;
        return false;
    }

    gx::LogCapture quiet;
    gxtest::TempDir serverData;
    std::unique_ptr<LoopbackServer> server;
};

// One "otherapp" element with pictures named after `key` under the server's upload folder.
inline std::string gameJson(const std::string& key, const std::string& package) {
    const std::string upload = "{{base}}data/upload/" + key;
    return R"({"name":")" + key + R"(","packege":")" + package + R"(","moreicon":")" + upload + R"(_icon.png",)" +
           R"("moreicon_2":")" + upload + R"(_icon_2.png","interstitial":")" + upload + R"(_land.png",)" +
           R"("interstitial_2":")" + upload + R"(_port.png"})";
}

}  // namespace servicestest
