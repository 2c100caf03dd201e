// A running desktop host wired to the game's native entry, as the game binary wires it: the
// application's background and foreground stop and start the director's frame loop. Records
// every message the host received; frames advance the host, then the director.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/JniHelper.h"
#include "host/DesktopHost.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace hosttest {

struct Received {
    std::string name;
    host::JsonValue params;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::FileLookup::getInstance().setWritablePath(dir.path());
        gxtest::startScene({720, 1280});
        startHost(host::HostOptions{});
    }

    void TearDown() override {
        host.reset();
        gx::JniHelper::resetForTests();
        gx::FileLookup::getInstance().setWritablePath("");
    }

    void startHost(host::HostOptions options) {
        host.reset();
        host = std::make_unique<host::DesktopHost>(std::move(options),
                                                   &Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler);
        host->install();
        host->onMessage = [this](const std::string& name, const host::JsonValue& params) {
            received.push_back({name, params});
        };
        host->onBackground = [this] {
            ++backgrounds;
            gx::Director::getInstance()->stopAnimation();
        };
        host->onForeground = [this] {
            ++foregrounds;
            gx::Director::getInstance()->startAnimation();
        };
    }

    // One frame of the application: the host, then the director.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            host->update(1.f / 60);
            gx::Director::getInstance()->mainLoop(1.f / 60);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& r : received) out.push_back(r.name);
        return out;
    }
    // The parameters of the last message of that name, or null.
    const host::JsonValue* last(const std::string& name) const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->name == name) return &it->params;
        return nullptr;
    }

    gxtest::TempDir dir;
    std::unique_ptr<host::DesktopHost> host;
    std::vector<Received> received;
    int backgrounds = 0;
    int foregrounds = 0;
};

// Delivers a text through the game's native entry, as the Java part does.
inline void deliver(const std::string& text) {
    gx::JniHostString javaString(text);
    Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(nullptr, nullptr, javaString.get());
}

}  // namespace hosttest
