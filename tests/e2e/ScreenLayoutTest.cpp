// Every screen at every frame shape keeps its buttons and texts on screen and clear of the
// banner: one run per frame size, launched against the sample configuration server (so that the
// promoted games are there) with the host serving ads (so that the banner shows where the game
// asks for it), visits the menu, the store, the color-match mode up to the offer and the game
// over, then the free-spin mode with its level-up, pause, store from pause and game over, and
// dumps each screen. The checks read the boxes of the dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "e2e/GameRun.h"

namespace {

using gxtest::findDumpNode;
using gxtest::GameRun;
using Json = rapidjson::Value;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double top() const { return y + h; }
};

// Rounding of the layout arithmetic; far below anything a player could see.
constexpr double kSlack = 0.5;

bool inside(const Box& b, const Box& area) {
    return b.x >= area.x - kSlack && b.y >= area.y - kSlack && b.right() <= area.right() + kSlack &&
           b.top() <= area.top() + kSlack;
}

bool overlaps(const Box& a, const Box& b) {
    return a.x < b.right() - kSlack && b.x < a.right() - kSlack && a.y < b.top() - kSlack && b.y < a.top() - kSlack;
}

std::optional<Box> intersection(const Box& a, const Box& b) {
    const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const double x1 = std::min(a.right(), b.right()), y1 = std::min(a.top(), b.top());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Box{x0, y0, x1 - x0, y1 - y0};
}

std::optional<Box> boxOf(const Json& node) {
    if (!node.HasMember("box") || !node["box"].IsArray() || node["box"].Size() != 4) return std::nullopt;
    const auto& b = node["box"];
    return Box{b[0].GetDouble(), b[1].GetDouble(), b[2].GetDouble(), b[3].GetDouble()};
}

std::string describe(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f %.0f %.0f %.0f]", b.x, b.y, b.w, b.h);
    return text;
}

// The visible part of the 720x1280 design space on a frame of that size under the cover policy.
Box visibleArea(int width, int height) {
    const double scale = std::max(width / 720.0, height / 1280.0);
    const double w = width / scale, h = height / scale;
    return {(720 - w) / 2, (1280 - h) / 2, w, h};
}

// What a player reads or touches: buttons, texts and the pictures that carry words.
bool isReadOrTouched(const Json& node) {
    const std::string kind = node["kind"].GetString();
    const std::string name = node["name"].GetString();
    return kind == "Button" || kind == "Text" || kind == "TextBMFont" || name == "title" || name == "lbl_score" ||
           name == "lbl_best" || name == "note";
}

struct Screen {
    const char* name;
    unsigned frame;
};

// The frames of the tour (the same at every frame size: the seed fixes the color-match game,
// and every dialog is reached by the name of its button). A dump comes after the screen has
// settled: dialogs popped in, the interstitial the host shows over a game over or a level-up
// closed by itself, the promoted strip slid in.
const std::vector<Screen> kScreens = {
    {"menu", 290},
    {"store from the menu", 330},
    {"color-match play", 450},
    {"watch-video offer", 690},
    {"color-match game over", 810},
    {"level-up", 1010},
    {"free-spin play", 1040},
    {"pause", 1070},
    {"store from pause", 1110},
    {"free-spin game over", 2940},
};
constexpr unsigned kLastFrame = 2950;

// The tour's input; the flick across the free-spin spinner (its centre 700 below the visible
// top) starts the countdown, which ends the game 30 s later.
std::string tourScript(const GameRun& run, const Box& visible) {
    const int flickY = static_cast<int>(visible.top() - 680);
    std::string script =
        "300 tap-node btn_store\n"
        "340 tap-node back_btn\n"
        "350 tap-node play1_btn\n"
        "# with seed 7 the first ball lands on a wrong arm; the offer has popped in by 700\n"
        "700 tap-node no_btn\n"
        "820 tap-node btn_menu\n"
        "900 tap-node play2_btn\n"
        "# a fresh install levels up at once\n"
        "1020 tap-node btn_yes\n"
        "1030 swipe " +
        std::to_string(static_cast<int>(visible.x + 40)) + " " + std::to_string(flickY) + " " +
        std::to_string(static_cast<int>(visible.right() - 40)) + " " + std::to_string(flickY) +
        " 4\n"
        "1050 tap-node pause_btn\n"
        "1080 tap-node btn_store\n"
        "1120 tap-node back_btn\n"
        "1130 tap-node btn_resume\n";
    for (const Screen& screen : kScreens)
        script += std::to_string(screen.frame) + " dump " + run.path(std::to_string(screen.frame) + ".json") + "\n";
    return script;
}

// Collects the faults of one screen's scene tree.
class ScreenCheck {
public:
    ScreenCheck(const Json& scene, const Box& visible) : _scene(scene), _visible(visible) {
        const Json* banner = findDumpNode(scene, "HostBanner");
        if (banner && (*banner)["visible"].GetBool()) _banner = boxOf(*banner);
    }

    bool bannerShown() const { return _banner.has_value(); }

    std::vector<std::string> faults() {
        walk(_scene, "", std::nullopt);
        checkPromotedStrip();
        return _faults;
    }

private:
    // Hidden subtrees, nodes scaled to nothing and the host's own overlays are skipped; what a
    // scroll or list area leaves out of its box is hidden by the screen around it.
    void walk(const Json& node, const std::string& path, std::optional<Box> clip) {
        if (!node["visible"].GetBool() || node["scale"].GetDouble() == 0) return;
        const std::string name = node["name"].GetString();
        if (name == "HostOverlays") return;
        const std::string here = path + "/" + name;
        std::optional<Box> box = boxOf(node);
        if (box && clip) {
            box = intersection(*box, *clip);
            if (!box) return;
        }
        if (box && box->w > 0 && box->h > 0 && isReadOrTouched(node)) {
            if (!inside(*box, _visible)) _faults.push_back(here + " " + describe(*box) + " leaves the visible area");
            if (_banner && overlaps(*box, *_banner))
                _faults.push_back(here + " " + describe(*box) + " is under the banner");
        }
        const std::string kind = node["kind"].GetString();
        if ((kind == "ScrollView" || kind == "ListView") && boxOf(node))
            clip = clip ? intersection(*clip, *boxOf(node)) : boxOf(node);
        for (const auto& child : node["children"].GetArray()) walk(child, here, clip);
    }

    // The strip lies within the screen's width and over none of the HUD's buttons, and every
    // icon that is on screen shows whole inside its list.
    void checkPromotedStrip() {
        const Json* strip = findDumpNode(_scene, "moregame_listview_default");
        if (!strip || !(*strip)["visible"].GetBool()) return;
        const Json* frame = findDumpNode(*strip, "image");
        const Json* list = findDumpNode(*strip, "listview");
        ASSERT_TRUE(frame && list && boxOf(*frame) && boxOf(*list));
        const Box frameBox = *boxOf(*frame), listBox = *boxOf(*list);
        if (frameBox.x < _visible.x - kSlack || frameBox.right() > _visible.right() + kSlack)
            _faults.push_back("the promoted strip " + describe(frameBox) + " is wider than the screen");
        for (const char* hud : {"hud", "hud_1"}) {
            const Json* root = findDumpNode(_scene, hud);
            if (!root) continue;
            for (const auto& child : (*root)["children"].GetArray()) {
                if (std::string(child["kind"].GetString()) == "Button" && boxOf(child) &&
                    overlaps(*boxOf(child), frameBox))
                    _faults.push_back(std::string("the promoted strip covers the HUD's ") + child["name"].GetString());
            }
        }
        checkIcons(*list, listBox);
    }

    void checkIcons(const Json& node, const Box& listBox) {
        for (const auto& child : node["children"].GetArray()) {
            if (std::string(child["name"].GetString()) == "icon") {
                const std::optional<Box> icon = boxOf(child);
                if (icon && overlaps(*icon, _visible) && !(inside(*icon, listBox) && inside(*icon, _visible)))
                    _faults.push_back("a promoted icon " + describe(*icon) + " shows cut");
                continue;
            }
            checkIcons(child, listBox);
        }
    }

    const Json& _scene;
    Box _visible;
    std::optional<Box> _banner;
    std::vector<std::string> _faults;
};

class ScreenLayout : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScreenLayout, ButtonsAndTextsStayOnScreenAndClearOfTheBanner) {
    const auto [width, height] = GetParam();
    const Box visible = visibleArea(width, height);
    gxtest::ConfigServerProcess server;
    ASSERT_FALSE(server.url().empty()) << "the configuration server did not start";
    GameRun run("");
    run.setScript(tourScript(run, visible));
    const std::string frame = std::to_string(width) + "x" + std::to_string(height);
    ASSERT_EQ(run.run("--seed 7 --host-ads ready --frame " + frame + " --frames " + std::to_string(kLastFrame) +
                      " --config-server " + server.url()),
              0)
        << run.output();

    bool bannerSeen = false;
    bool stripSeen = false;
    for (const Screen& screen : kScreens) {
        const rapidjson::Document dump = run.json(std::to_string(screen.frame) + ".json");
        ASSERT_TRUE(dump.IsObject() && dump["scene"].IsObject()) << screen.name;
        ScreenCheck check(dump["scene"], visible);
        bannerSeen = bannerSeen || check.bannerShown();
        stripSeen = stripSeen || findDumpNode(dump["scene"], "moregame_listview_default") != nullptr;
        for (const std::string& fault : check.faults()) ADD_FAILURE() << frame << ", " << screen.name << ": " << fault;
    }
    // The checks had something to check: the banner and the promoted games did show.
    EXPECT_TRUE(bannerSeen);
    EXPECT_TRUE(stripSeen);
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenLayout,
                         ::testing::Values(std::pair{720, 960}, std::pair{720, 1280}, std::pair{1080, 2340},
                                           std::pair{1440, 2960}, std::pair{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
