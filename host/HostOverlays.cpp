#include "host/HostOverlays.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace host {

namespace {

// The host's own look: it is plainly not part of the game.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const gx::Color4 kAdBackground{24, 24, 32, 255};
const gx::Color4 kBannerColour{48, 52, 64, 255};
// Partly transparent, so the game stays visible behind a message box or the settings.
const gx::Color4 kDim{0, 0, 0, 160};
const gx::Color4 kBox{242, 242, 246, 255};
const gx::Color4 kButton{58, 120, 220, 255};
const gx::Color4 kToast{30, 30, 30, 220};
const gx::Color4 kWhite{255, 255, 255, 255};
const gx::Color4 kInk{30, 30, 40, 255};
const gx::Color4 kFocus{255, 196, 64, 255};
const gx::Color4 kDisabled{150, 150, 160, 255};
const gx::Color4 kGear{0, 0, 0, 120};
// Design units: the banner's height, a button's size, the box's width.
constexpr float kBannerHeight = 100;
constexpr float kButtonSize = 90;
constexpr float kBoxWidth = 560;
constexpr float kLineHeight = 44;
// The settings box: its width, a row's height, the title's and the Close button's bands, a
// row's buttons; the gear's size and its margin from the corner.
constexpr float kSettingsWidth = 640;
constexpr float kRowHeight = 76;
constexpr float kTitleBand = 110;
constexpr float kCloseBand = 120;
constexpr gx::Size kValueButton{210, 56};
constexpr float kStepButton = 56;
constexpr float kGearSize = 56;
constexpr float kGearMargin = 8;
// The z-orders of the overlays among themselves; toasts show over boxes and ads, the settings
// over everything but their own button.
constexpr int kSettingsZ = 5;
// Above the settings, so the button that opened them stays in reach to close them. From the bottom
// up the overlays are native ads (no order given), banner 1, message box 2, full-screen ad 3,
// toasts 4, settings 5 and this button 6; onTouchEnded tests them from the top in the same order.
constexpr int kGearZ = 6;

// The origin need not be zero, which is why the rectangles for touches add it to positions
// measured inside a panel.
gx::Rect visibleRect() {
    auto* director = gx::Director::getInstance();
    return gx::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

// The rectangle is in the parent's space, and whatever is placed on the panel is measured from the
// panel's lower left corner.
gx::Node* panel(gx::Node* parent, const gx::Color4& colour, const gx::Rect& r, const std::string& name = "") {
    gx::ColorLayer* layer = gx::ColorLayer::create(colour, r.size.width, r.size.height);
    layer->setPosition(r.origin);
    layer->setName(name);
    parent->addChild(layer);
    return layer;
}

gx::Label* text(gx::Node* parent, const std::string& s, float size, gx::Point centre, const gx::Color4& colour,
                float maxWidth = 0) {
    gx::Label* label = gx::Label::createWithTTF(s, kFont, size);
    // Without a label, for instance when the font is not installed, nothing is added and null is
    // returned. A caller that goes on to use the label must check it.
    if (!label) return nullptr;
    label->setTextColor(colour);
    // A maxWidth of 0 leaves the line width unlimited.
    if (maxWidth > 0) label->setMaxLineWidth(maxWidth);
    label->setAlignment(gx::Label::Alignment::Center);
    label->setPosition(centre);
    parent->addChild(label);
    return label;
}

gx::Point centreOf(const gx::Rect& r) { return {r.getMidX(), r.getMidY()}; }

// The node's own box in world space (the overlays' nodes are not scaled).
gx::Rect worldRect(const gx::Node* node) { return gx::Rect(node->convertToWorldSpace({0, 0}), node->getContentSize()); }

// A button: a panel with a centred text.
gx::Node* button(gx::Node* parent, const std::string& name, const std::string& label, const gx::Rect& r,
                 bool enabled = true) {
    // A disabled button differs in colour alone. addSettingButtons still records its rectangle, so
    // a tap on it reaches the host, which has the row's state.
    gx::Node* node = panel(parent, enabled ? kButton : kDisabled, r, name);
    text(node, label, 28, {r.size.width / 2, r.size.height / 2}, kWhite);
    return node;
}

void picture(gx::Node* parent, const std::string& file, const gx::Rect& r) {
    // An empty target or a missing file name leaves the place blank rather than failing.
    if (file.empty() || r.size.width <= 0 || r.size.height <= 0) return;
    gx::Sprite* sprite = gx::Sprite::create(file);
    if (!sprite) return;
    const gx::Size size = sprite->getContentSize();
    // Each axis is scaled separately to fill the rectangle, without keeping the proportions: a 100
    // by 50 picture in a 200 by 200 space is scaled by 2 and by 4. The test on the size avoids a
    // division by zero.
    if (size.width > 0 && size.height > 0) sprite->setScale(r.size.width / size.width, r.size.height / size.height);
    sprite->setPosition(centreOf(r));
    parent->addChild(sprite);
}

// Takes the reference itself and clears it, so calling it again, or before anything was built,
// does nothing.
void removeNode(gx::RefPtr<gx::Node>& node) {
    if (node) node->removeFromParent();
    node = nullptr;
}

const char* fullScreenTitle(HostScreen::FullScreenKind kind) {
    switch (kind) {
        case HostScreen::FullScreenKind::Interstitial: return "Interstitial ad";
        case HostScreen::FullScreenKind::RewardedVideo: return "Rewarded video";
        case HostScreen::FullScreenKind::HouseAd: return "More games from the studio";
        case HostScreen::FullScreenKind::None: break;
    }
    return "";
}

}  // namespace

HostOverlays::HostOverlays() : _root(gx::Node::create()), _listener(gx::TouchListener::create()) {
    _root->setName("HostOverlays");
    // A touch that onTouchBegan claims goes no further, so the game below does not react to it.
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](gx::Touch* touch, gx::TouchEvent*) { return onTouchBegan(touch->getLocation()); };
    // The start of the touch is passed along with its end, because a tap counts only when both lie
    // on the same button.
    _listener->onTouchEnded = [this](gx::Touch* touch, gx::TouchEvent*) {
        onTouchEnded(touch->getStartLocation(), touch->getLocation());
    };
    // Registered by fixed priority rather than with a node, so the listener does not depend on
    // which scene is running.
    gx::Director::getInstance()->getEventDispatcher().addListenerWithFixedPriority(_listener.get(), kTouchPriority);
}

HostOverlays::~HostOverlays() {
    // The listener's callbacks hold a bare pointer to this object, so it must be gone from the
    // dispatcher before the object is.
    gx::Director::getInstance()->getEventDispatcher().removeEventListener(_listener.get());
    _root->removeFromParent();
}

void HostOverlays::attachToRunningScene() {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    // Also covers the case of no scene and no parent. After a change of scene the whole overlay
    // tree moves over with its nodes intact, so nothing needs to be rebuilt.
    if (_root->getParent() == scene) return;
    _root->removeFromParent();
    if (scene) scene->addChild(_root.get(), kZOrder);
}

void HostOverlays::present(const HostScreen& screen, DesktopHost& host) {
    // Kept for the touch handlers, which run later: the host must still exist whenever a touch
    // arrives.
    _host = &host;
    attachToRunningScene();
    const gx::Rect visible = visibleRect();
    // A changed visible area makes the parts placed relative to it stale, so they are rebuilt even
    // when their content is the same. Native ads are left out, as their rectangles come with the
    // screen state.
    const bool moved = visible != _visible;
    _visible = visible;
    showNativeViews(screen);
    if (moved || screen.banner != _banner) showBanner(screen);
    if (moved || screen.modal.kind != _modal.kind || screen.modal.title != _modal.title ||
        screen.modal.lines != _modal.lines)
        showModal(screen);
    if (moved || screen.fullScreen.kind != _fullScreenKind || screen.fullScreen.network != _fullScreenNetwork)
        showFullScreen(screen);
    // Must come after showFullScreen, which replaces the countdown label. The time left is not
    // among the fields compared above, so a running video changes one label and does not rebuild
    // the ad.
    updateCountdown(screen);
    bool toastsChanged = screen.toasts.size() != _toasts.size();
    // Runs only when the counts are equal, which keeps the index valid in both lists.
    for (size_t i = 0; !toastsChanged && i < _toasts.size(); ++i) toastsChanged = screen.toasts[i].text != _toasts[i];
    if (moved || toastsChanged) showToasts(screen);
    if (moved || screen.settings != _settings) showSettings(screen);
    if (moved || screen.settingsButton != _settingsButton) showSettingsButton(screen);
}

// Finds the button by the row and step recorded when it was built: -1 and 1 for the two buttons of
// a level row, 0 for the single button of other rows. The result is an empty rectangle while the
// settings are closed or when no such button exists.
gx::Rect HostOverlays::getSettingRect(size_t row, int step) const {
    for (const SettingTarget& target : _settingTargets)
        if (target.row == row && target.step == step) return target.rect;
    return {};
}

// Renders one frame by hand so that a change to the overlays shows while the director's loop
// stands still. When the director is animating it returns at once, as the loop draws the next
// frame anyway.
void HostOverlays::drawWhileStopped() {
    auto* director = gx::Director::getInstance();
    gx::Renderer* renderer = director->getRenderer();
    gx::Scene* scene = director->getRunningScene();
    if (director->isAnimating() || !renderer || !scene) return;
    renderer->beginFrame();
    scene->visit(*renderer, gx::Transform::identity());
    renderer->endFrame();
}

void HostOverlays::showBanner(const HostScreen& screen) {
    const auto& banner = screen.banner;
    // Remembered even when the banner is hidden, since present compares against this copy the next
    // time.
    _banner = banner;
    removeNode(_bannerNode);
    _bannerRect = gx::Rect();
    if (!banner.visible) return;
    // The y axis points up. In a visible area from 0 to 1136 a top banner starts at 1036 and a
    // bottom one at 0.
    _bannerRect = gx::Rect(_visible.origin.x, banner.top ? _visible.getMaxY() - kBannerHeight : _visible.origin.y,
                           _visible.size.width, kBannerHeight);
    _bannerNode = panel(_root.get(), kBannerColour, _bannerRect, "HostBanner");
    _bannerNode->setLocalZOrder(1);
    text(_bannerNode.get(), "Advertisement (" + banner.network + ")", 30, {_visible.size.width / 2, kBannerHeight / 2},
         kWhite);
}

void HostOverlays::showFullScreen(const HostScreen& screen) {
    const auto& full = screen.fullScreen;
    _fullScreenKind = full.kind;
    _fullScreenNetwork = full.network;
    removeNode(_fullScreenNode);
    // Cleared together with the node that held it; updateCountdown does nothing until a rewarded
    // video sets a new label.
    _countdownLabel = nullptr;
    // No countdown from zero upwards equals -1, so the first update always writes its text.
    _countdown = -1;
    _closeRect = gx::Rect();
    if (!screen.hasFullScreen()) return;
    _fullScreenNode = panel(_root.get(), kAdBackground, _visible, "HostFullScreen");
    _fullScreenNode->setLocalZOrder(3);
    const gx::Point middle(_visible.size.width / 2, _visible.size.height / 2);
    text(_fullScreenNode.get(), fullScreenTitle(full.kind), 48, middle + gx::Point(0, 120), kWhite,
         _visible.size.width - 80);
    text(_fullScreenNode.get(), full.network + " - shown by the desktop host", 28, middle + gx::Point(0, 40), kWhite);
    if (full.kind == HostScreen::FullScreenKind::RewardedVideo)
        _countdownLabel = text(_fullScreenNode.get(), "", 96, middle - gx::Point(0, 120), kWhite);
    // Measured inside the panel: with a visible width of 640 the button starts at x = 530.
    const gx::Rect close(_visible.size.width - kButtonSize - 20, _visible.size.height - kButtonSize - 20, kButtonSize,
                         kButtonSize);
    gx::Node* button = panel(_fullScreenNode.get(), kButton, close, "HostCloseButton");
    text(button, "X", 48, {kButtonSize / 2, kButtonSize / 2}, kWhite);
    // Touches arrive in world coordinates, so the panel's own origin is added to the button's
    // place inside it.
    _closeRect = gx::Rect(close.origin + _visible.origin, close.size);
}

void HostOverlays::updateCountdown(const HostScreen& screen) {
    if (!_countdownLabel) return;
    // Rounds up, so 4.2 seconds show as 5 and the number stays at 1 until the time has run out.
    // The small subtraction absorbs float error: 5.00005 shows 5, not 6.
    const int seconds = static_cast<int>(std::ceil(screen.fullScreen.secondsLeft - 1e-4f));
    // The text is set again only when the whole number changes, not on every call.
    if (seconds == _countdown) return;
    _countdown = seconds;
    _countdownLabel->setString(std::to_string(seconds));
}

void HostOverlays::showModal(const HostScreen& screen) {
    const auto& modal = screen.modal;
    _modal = modal;
    removeNode(_modalNode);
    _okRect = gx::Rect();
    if (!screen.hasModal()) return;
    _modalNode = panel(_root.get(), kDim, _visible, "HostModal");
    _modalNode->setLocalZOrder(2);
    // The box grows by one line height per line. With three lines it is 352 high, the title sits
    // at 302 and the lines at 228, 184 and 140. The last line comes out at 140 for any number of
    // lines, clear of the OK button, whose top is at 94.
    const float height = 220 + kLineHeight * static_cast<float>(modal.lines.size());
    const gx::Rect box((_visible.size.width - kBoxWidth) / 2, (_visible.size.height - height) / 2, kBoxWidth, height);
    gx::Node* boxNode = panel(_modalNode.get(), kBox, box, "HostBox");
    float y = height - 50;
    text(boxNode, modal.title, 36, {kBoxWidth / 2, y}, kInk, kBoxWidth - 40);
    y -= 30;
    for (const auto& line : modal.lines) {
        y -= kLineHeight;
        text(boxNode, line, 26, {kBoxWidth / 2, y}, kInk, kBoxWidth - 40);
    }
    const gx::Rect ok((kBoxWidth - 180) / 2, 24, 180, 70);
    gx::Node* button = panel(boxNode, kButton, ok, "HostOkButton");
    text(button, "OK", 32, {90, 35}, kWhite);
    // The button lies in the box and the box in the dimmed panel, so the origins of both and of
    // the visible area add up to its world position.
    _okRect = gx::Rect(ok.origin + box.origin + _visible.origin, ok.size);
}

// Works by name in two passes, both against the old list: the first removes the nodes of views
// that changed or went, the second builds what is new or changed. Removal has to come first,
// because a rebuilt node carries the same name as the one it replaces.
void HostOverlays::showNativeViews(const HostScreen& screen) {
    if (screen.nativeViews == _nativeViews) return;
    // Views that changed or went are removed; changed and new visible ones are built again.
    for (const auto& old : _nativeViews) {
        auto now = std::find_if(screen.nativeViews.begin(), screen.nativeViews.end(),
                                [&](const HostScreen::NativeView& v) { return v.name == old.name; });
        if (now == screen.nativeViews.end() || !(*now == old)) _root->removeChildByName("HostNativeAd:" + old.name);
    }
    for (const auto& view : screen.nativeViews) {
        auto before = std::find_if(_nativeViews.begin(), _nativeViews.end(),
                                   [&](const HostScreen::NativeView& v) { return v.name == view.name; });
        // A view that has just become invisible was already removed by the first pass, so it is
        // enough not to build it.
        if ((before != _nativeViews.end() && *before == view) || !view.visible) continue;
        gx::Node* node = panel(_root.get(), kBox, view.panel, "HostNativeAd:" + view.name);
        const gx::Size size = view.panel.size;
        // Parts come in the layout's space, measured from the panel's corner.
        picture(node, view.iconPath, view.icon);
        picture(node, view.imagePath, view.image);
        text(node, view.headline, 24, {size.width / 2, size.height - 20}, kInk, size.width - 20);
        text(node, view.body, 18, {size.width / 2, size.height / 2}, kInk, size.width - 20);
        // A layout without a button gives it no width, and the panel then has no call to action.
        if (view.button.size.width > 0) {
            gx::Node* button = panel(node, kButton, view.button);
            text(button, view.callToAction, 22, {view.button.size.width / 2, view.button.size.height / 2}, kWhite);
        }
    }
    // Replaced last, since both passes need the previous list. The touch handlers read the same
    // list, so it has to match what is on screen.
    _nativeViews = screen.nativeViews;
}

void HostOverlays::showToasts(const HostScreen& screen) {
    _toasts.clear();
    for (const auto& toast : screen.toasts) _toasts.push_back(toast.text);
    removeNode(_toastsNode);
    if (screen.toasts.empty()) return;
    _toastsNode = gx::Node::create();
    _toastsNode->setName("HostToasts");
    _root->addChild(_toastsNode.get(), 4);
    // Starts above the place of a bottom banner whether or not one is showing. From an origin of 0
    // the toasts begin at 160, 240 and 320, each 64 high with a gap of 16. No touch area is
    // recorded for them, so a tap on a toast goes to whatever lies beneath.
    float y = _visible.origin.y + kBannerHeight + 60;
    for (const auto& toast : screen.toasts) {
        const gx::Rect pill(_visible.origin.x + 60, y, _visible.size.width - 120, 64);
        gx::Node* node = panel(_toastsNode.get(), kToast, pill, "HostToast");
        text(node, toast.text, 26, {pill.size.width / 2, 32}, kWhite, pill.size.width - 30);
        y += 80;
    }
}

void HostOverlays::showSettings(const HostScreen& screen) {
    _settings = screen.settings;
    removeNode(_settingsNode);
    // The targets must go with their nodes; a leftover one would let a tap press a row that is no
    // longer there.
    _settingTargets.clear();
    _settingsCloseRect = gx::Rect();
    if (!screen.settings.open) return;
    const auto& rows = screen.settings.rows;
    _settingsNode = panel(_root.get(), kDim, _visible, "HostSettings");
    _settingsNode->setLocalZOrder(kSettingsZ);
    // Leaves 20 units on either side in a narrow view: a visible width of 600 gives a box of 560.
    const float width = std::min(kSettingsWidth, _visible.size.width - 40);
    // Four rows give 110 + 304 + 120 = 534. The middle of the first row is then at 386 and that of
    // the last at 158, whose lower edge at 120 meets the Close button's band.
    const float height = kTitleBand + kRowHeight * static_cast<float>(rows.size()) + kCloseBand;
    const gx::Rect box((_visible.size.width - width) / 2, (_visible.size.height - height) / 2, width, height);
    gx::Node* boxNode = panel(_settingsNode.get(), kBox, box, "HostSettingsBox");
    text(boxNode, "Settings", 40, {width / 2, height - kTitleBand / 2}, kInk);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows from the top; y is the row's middle.
        const float y = height - kTitleBand - kRowHeight * (static_cast<float>(i) + 0.5f);
        // Drawn before the label and the buttons, so the highlight lies behind them.
        if (screen.settings.focus == i)
            panel(boxNode, kFocus, {10, y - kRowHeight / 2 + 4, width - 20, kRowHeight - 8});
        gx::Label* label = text(boxNode, rows[i].label, 28, {30, y}, kInk);
        // Anchored at its left edge, so labels of different lengths line up at x = 30.
        if (label) label->setAnchorPoint({0.f, 0.5f});
        addSettingButtons(boxNode, rows[i], i, y);
    }
    const gx::Rect close((width - 180) / 2, (kCloseBand - 70) / 2, 180, 70);
    // A focus past the last row stands for the Close button: with four rows, that is 4 or more.
    if (screen.settings.focus >= rows.size())
        panel(boxNode, kFocus, {close.origin.x - 8, close.origin.y - 8, close.size.width + 16, close.size.height + 16});
    _settingsCloseRect = worldRect(button(boxNode, "HostSettingsClose", "Close", close));
}

// The box must already hang in the overlay tree at its final position, because worldRect converts
// through the parents at the moment of the call.
void HostOverlays::addSettingButtons(gx::Node* box, const SettingsRow& row, size_t index, float y) {
    const float right = box->getContentSize().width - 30;
    const std::string name = "HostSetting_" + row.id;
    if (row.kind != SettingsRow::Kind::Level) {
        const gx::Rect r(right - kValueButton.width, y - kValueButton.height / 2, kValueButton.width,
                         kValueButton.height);
        _settingTargets.push_back({worldRect(button(box, name, row.value, r, row.enabled)), index, 0});
        return;
    }
    // "-", the level, "+" in the same width as a value button.
    const gx::Rect up(right - kStepButton, y - kStepButton / 2, kStepButton, kStepButton);
    // In a box 640 wide the right edge is 610, so the minus button spans 400 to 456 and the plus
    // button 554 to 610, with the level centred between them at 505.
    const gx::Rect down(right - kValueButton.width, up.origin.y, kStepButton, kStepButton);
    _settingTargets.push_back({worldRect(button(box, name + "_down", "\u2212", down, row.enabled)), index, -1});
    _settingTargets.push_back({worldRect(button(box, name + "_up", "+", up, row.enabled)), index, 1});
    text(box, row.value, 26, {(down.getMaxX() + up.getMinX()) / 2, y}, kInk);
}

void HostOverlays::showSettingsButton(const HostScreen& screen) {
    _settingsButton = screen.settingsButton;
    removeNode(_gearNode);
    _gearRect = gx::Rect();
    if (!screen.settingsButton) return;
    // The lower right corner: in a visible width of 640 the button starts at x = 576. Being a
    // direct child of the root, it needs no conversion for touches.
    _gearRect =
        gx::Rect(_visible.getMaxX() - kGearSize - kGearMargin, _visible.getMinY() + kGearMargin, kGearSize, kGearSize);
    _gearNode = panel(_root.get(), kGear, _gearRect, "HostSettingsButton");
    _gearNode->setLocalZOrder(kGearZ);
    text(_gearNode.get(), "\u2699", 40, {kGearSize / 2, kGearSize / 2}, kWhite);
}

// Decides whether the overlays claim the touch; the action itself waits for onTouchEnded. Open
// settings, a full-screen ad or a message box claim the whole screen, while the banner and the
// native ads claim just their own area and let the game have the rest.
bool HostOverlays::onTouchBegan(gx::Point location) {
    // Before the first present there is nothing on screen and no host to call.
    if (!_host) return false;
    if (_gearRect.containsPoint(location) || _settings.open) return true;
    if (_fullScreenKind != HostScreen::FullScreenKind::None || _modal.kind != HostScreen::ModalKind::None)
        return true;  // nothing below sees the touch
    if (_bannerRect.containsPoint(location)) return true;
    for (const auto& view : _nativeViews)
        if (view.visible && view.panel.containsPoint(location)) return true;
    return false;
}

// The host's actions present the screen again, which may change what is shown here: each
// branch returns right after its action.
void HostOverlays::onTouchEnded(gx::Point start, gx::Point end) {
    if (!_host) return;
    // Pressing on a button and sliding off it, or the reverse, does nothing.
    auto tapped = [&](const gx::Rect& r) { return r.containsPoint(start) && r.containsPoint(end); };
    // Tested before the open settings, so the same button can close them.
    if (tapped(_gearRect)) {
        _host->toggleSettings();
        return;
    }
    if (_settings.open) {
        for (const SettingTarget& target : _settingTargets) {
            if (!tapped(target.rect)) continue;
            // Copied out first: pressing a setting may rebuild the settings, which clears the list
            // that target refers into.
            const size_t row = target.row;
            const int step = target.step;
            _host->pressSetting(row, step);
            return;
        }
        if (tapped(_settingsCloseRect)) _host->closeSettings();
        // Returns even when nothing was hit, so a tap beside the settings does not act on an ad or
        // a box underneath. The two branches below do the same for theirs.
        return;
    }
    if (_fullScreenKind != HostScreen::FullScreenKind::None) {
        if (tapped(_closeRect)) _host->closeFullScreen();
        return;
    }
    if (_modal.kind != HostScreen::ModalKind::None) {
        if (tapped(_okRect)) _host->dismissModal();
        return;
    }
    if (tapped(_bannerRect)) {
        _host->tapBanner();
        return;
    }
    for (const auto& view : _nativeViews) {
        if (view.visible && tapped(view.panel)) {
            // A copy, because the host's answer may replace _nativeViews and with it the view this
            // name belongs to.
            const std::string name = view.name;
            _host->tapNativeAd(name);
            return;
        }
    }
}

}  // namespace host
