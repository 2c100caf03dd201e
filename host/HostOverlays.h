// HostOverlays: shows the desktop host's screen as engine nodes over the running scene: the
// banner strip, the full-screen ads (with their close button and the video's countdown), the
// alert and leaderboard boxes (with OK), the native ad views over their rectangles, the toasts,
// the settings overlay (its rows, the focused one marked, and Close) and the small button that
// opens it, a gear in the visible area's bottom-right corner. The nodes live under one root
// named "HostOverlays" at a z-order above the game's; the root follows the running scene when it
// is replaced. One touch listener of fixed priority, ahead of every scene-graph listener, takes
// every touch while a full-screen ad, a box or the settings are up, and the touches on the
// banner, the native ad views and the gear; the rest reach the game. Nodes are rebuilt only when
// what they show changes.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "host/DesktopHost.h"

namespace gx {
class Node;
class Label;
class TouchListener;
}  // namespace gx

namespace host {

class HostOverlays : public HostPresenter {
public:
    static constexpr int kZOrder = 100000;
    static constexpr int kTouchPriority = -100000;

    HostOverlays();
    ~HostOverlays() override;

    void present(const HostScreen& screen, DesktopHost& host) override;
    // Draws the running scene with the overlays through the director's renderer while the
    // director's loop is stopped; nothing otherwise.
    void drawWhileStopped() override;

    // The root of the overlay nodes (for tests and the state dump).
    gx::Node* getRoot() const { return _root.get(); }
    // Where the close button of the full-screen ad and the OK of a box are (world space; empty
    // when not shown).
    gx::Rect getCloseButtonRect() const { return _closeRect; }
    gx::Rect getOkButtonRect() const { return _okRect; }
    gx::Rect getSettingsButtonRect() const { return _gearRect; }
    // Where a settings row's button is (its "-" for step -1, "+" for 1), and the settings' Close.
    gx::Rect getSettingRect(size_t row, int step = 0) const;
    gx::Rect getSettingsCloseRect() const { return _settingsCloseRect; }

private:
    void attachToRunningScene();
    void showBanner(const HostScreen& screen);
    void showFullScreen(const HostScreen& screen);
    void showModal(const HostScreen& screen);
    void showNativeViews(const HostScreen& screen);
    void showToasts(const HostScreen& screen);
    void showSettings(const HostScreen& screen);
    // The row's button or buttons in the box (box space) at that height.
    void addSettingButtons(gx::Node* box, const SettingsRow& row, size_t index, float y);
    void showSettingsButton(const HostScreen& screen);
    void updateCountdown(const HostScreen& screen);
    bool onTouchBegan(gx::Point location);
    void onTouchEnded(gx::Point start, gx::Point end);

    gx::RefPtr<gx::Node> _root;
    gx::RefPtr<gx::TouchListener> _listener;
    DesktopHost* _host = nullptr;

    // What the nodes show, so that they are rebuilt only on change (and nothing is allocated
    // in frames where nothing changes).
    gx::Rect _visible;
    HostScreen::Banner _banner;
    HostScreen::FullScreenKind _fullScreenKind = HostScreen::FullScreenKind::None;
    std::string _fullScreenNetwork;
    int _countdown = -1;
    HostScreen::Modal _modal;
    std::vector<HostScreen::NativeView> _nativeViews;
    std::vector<std::string> _toasts;
    HostScreen::Settings _settings;
    bool _settingsButton = false;

    gx::RefPtr<gx::Node> _bannerNode, _fullScreenNode, _modalNode, _toastsNode, _settingsNode, _gearNode;
    gx::Label* _countdownLabel = nullptr;  // owned by _fullScreenNode
    gx::Rect _bannerRect, _closeRect, _okRect, _gearRect, _settingsCloseRect;
    struct SettingTarget {
        gx::Rect rect;  // world space
        size_t row;
        int step;
    };
    std::vector<SettingTarget> _settingTargets;
};

}  // namespace host
