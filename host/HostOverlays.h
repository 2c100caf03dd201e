// HostOverlays: shows the desktop host's screen as engine nodes over the running scene: the
// banner strip, the full-screen ads (with their close button and the video's countdown), the
// alert and leaderboard boxes (with OK), the native ad views over their rectangles, and the
// toasts. The nodes live under one root named "HostOverlays" at a z-order above the game's;
// the root follows the running scene when it is replaced. One touch listener of fixed
// priority, ahead of every scene-graph listener, takes every touch while a full-screen ad or a
// box is up, and the touches on the banner and native ad views; the rest reach the game.
// Nodes are rebuilt only when what they show changes.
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

private:
    void attachToRunningScene();
    void showBanner(const HostScreen& screen);
    void showFullScreen(const HostScreen& screen);
    void showModal(const HostScreen& screen);
    void showNativeViews(const HostScreen& screen);
    void showToasts(const HostScreen& screen);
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

    gx::RefPtr<gx::Node> _bannerNode, _fullScreenNode, _modalNode, _toastsNode;
    gx::Label* _countdownLabel = nullptr;  // owned by _fullScreenNode
    gx::Rect _bannerRect, _closeRect, _okRect;
};

}  // namespace host
