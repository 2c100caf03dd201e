// DesktopHost: the desktop stand-in for the Java part of the application. It is a peer of the
// game, never a caller of game classes: it receives every bridge message as the exact JSON
// text the game sends, reads it with its own parser, answers through the game's native entry
// with JSON text, and answers the direct platform queries by class, method and signature (it
// is the JNI helper's desktop back end once installed).
//
// What it does with the messages: ad unit ids and the banner strip; interstitials, rewarded
// videos and the house ad shown full screen (they take the input, send the application to the
// background while up and back to the foreground when closed); native ads (answers with texts
// and picture files it writes, then draws the view over the rectangles it is sent); alerts;
// a local leaderboard and achievements in the writable folder; logging to standard error;
// shares, invitations, store pages and URLs as toasts.
//
// Its own settings overlay (HostSettingsMenu) holds the game's sound switch, the effects volume,
// full screen, the colour aid, whether the stand-in interstitials and rewarded videos show (when
// they do not, the host answers that none is ready) and the first-game hints. While it is open it
// takes the input and the application is in the background, as behind a full-screen ad. Its
// choices are kept in HostSettings, a file of the host's own in the writable folder.
//
// Time is counted in the seconds handed to update(), which the application calls once per frame
// of its own loop (also while the director's frame loop is stopped), so headless runs are
// deterministic. Answers are queued for the engine thread (Director::runOnEngineThread) and so
// reach the game at the start of a later running frame, never inside the call that sent the
// request. What is on screen is the HostScreen model; a HostPresenter shows it (the node
// overlays of HostOverlays.h, or nothing).
#pragma once

#include <jni.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/JniHelper.h"
#include "host/HostJson.h"
#include "host/HostLeaderboard.h"
#include "host/HostOptions.h"
#include "host/HostSettings.h"
#include "host/HostSettingsMenu.h"

namespace host {

class BridgeLog;
class DesktopHost;

// What the host shows over the game. Rectangles are in world space (design units, y up).
struct HostScreen {
    enum class FullScreenKind { None, Interstitial, RewardedVideo, HouseAd };
    enum class ModalKind { None, Alert, RateAlert, Leaderboard, Achievements };

    struct Banner {
        bool visible = false;
        bool top = false;  // "BannerPosition" "Top"; anything else is the bottom
        std::string network;
        bool operator==(const Banner&) const = default;
    };
    struct FullScreen {
        FullScreenKind kind = FullScreenKind::None;
        std::string network;
        float elapsed = 0;      // seconds it has been up
        float secondsLeft = 0;  // of a video's countdown
    };
    struct Modal {
        ModalKind kind = ModalKind::None;
        std::string title;
        std::vector<std::string> lines;
        float elapsed = 0;
    };
    struct NativeView {
        std::string name;
        bool visible = true;
        gx::Rect panel;
        // Parts relative to the panel's lower-left corner; an empty size when not sent.
        gx::Rect icon, image, button;
        std::string headline, body, callToAction, iconPath, imagePath;
        bool operator==(const NativeView&) const = default;
    };
    struct Toast {
        std::string text;
        float secondsLeft = 0;
    };
    struct Settings {
        bool open = false;
        std::vector<SettingsRow> rows;
        // The row the keys act on; rows.size() is the Close button.
        size_t focus = 0;
        bool operator==(const Settings&) const = default;
    };

    Banner banner;
    FullScreen fullScreen;
    Modal modal;  // the front of the queue of alerts and views
    std::vector<NativeView> nativeViews;
    std::vector<Toast> toasts;
    Settings settings;
    // Whether the button that opens the settings shows: where the overlays wait for the player.
    bool settingsButton = false;

    bool hasFullScreen() const { return fullScreen.kind != FullScreenKind::None; }
    bool hasModal() const { return modal.kind != ModalKind::None; }
    // Whether an overlay that takes every touch is up.
    bool takesInput() const { return hasFullScreen() || hasModal() || settings.open; }
};

// Shows the host's screen. present() is called at the end of every update and after each
// change made by a user action; drawWhileStopped() once per update after it.
class HostPresenter {
public:
    virtual ~HostPresenter() = default;
    virtual void present(const HostScreen& screen, DesktopHost& host) = 0;
    // While the director's frame loop is stopped (the application in the background behind a
    // full-screen ad) the director draws nothing; the presenter draws the frame itself.
    virtual void drawWhileStopped() {}
};

class DesktopHost : public gx::JniHost {
public:
    // The game's native entry for incoming messages.
    using NativeCallHandler = void (*)(JNIEnv*, jclass, jstring);

    // Seconds: an ad loads, a video plays, an early video closes, a headless overlay closes
    // itself, a toast stays.
    static constexpr float kLoadSeconds = 0.5f;
    static constexpr float kVideoSeconds = 5.f;
    static constexpr float kEarlyCloseSeconds = 1.f;
    static constexpr float kHeadlessCloseSeconds = 1.f;
    static constexpr float kToastSeconds = 2.f;

    DesktopHost(HostOptions options, NativeCallHandler nativeEntry);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Makes this the JNI helper's desktop back end (until destroyed).
    void install();
    // Advances the host by one frame of `dt` seconds.
    void update(float dt);
    // Not owned by the application: the host keeps it. Null shows nothing.
    void setPresenter(std::unique_ptr<HostPresenter> presenter);

    // Called when a full-screen ad or the settings open, and when the last of them closes (the
    // application connects them to its background and foreground handling).
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    // Called for every well-formed message received, with its name and parameters (an absent
    // "calling_method_params" reads as null).
    std::function<void(const std::string& name, const JsonValue& params)> onMessage;

    // The user's actions on the overlays (also used by tests and scripts).
    // Closes the full-screen ad that is up (a video closed before its end is not complete).
    void closeFullScreen();
    // The OK of an alert, the close of a leaderboard view.
    void dismissModal();
    void tapBanner();
    void tapNativeAd(const std::string& name);
    // The settings overlay: opened by its button, F1 or a controller's Back, closed by its Close,
    // Esc or the same again. The focus starts on the first row.
    void openSettings();
    void closeSettings();
    void toggleSettings();
    // Presses the row's button; `step` -1 and 1 are a level's "-" and "+".
    void pressSetting(size_t row, int step);
    // The arrow keys on the settings: the focus moves by rows (round the ends); a focused level
    // moves by `step`.
    void moveSettingsFocus(int rows);
    void adjustSetting(int step);
    // The keys on the overlay on top (the settings, then a full-screen ad, then an alert or
    // view): Esc closes it as its close button does, Enter presses its focused button, its close
    // button or its OK. False when no overlay takes the input.
    bool back();
    bool confirm();
    bool takesInput() const { return _screen.takesInput(); }
    // What the settings change outside the host; a row whose link is empty shows as not enabled.
    void setSettingsLinks(SettingsLinks links);

    const HostScreen& getScreen() const { return _screen; }
    const HostOptions& getOptions() const { return _options; }
    // False once a line of the --bridge-log could not be written.
    bool isBridgeLogWhole() const;
    // Loaded, and of a kind the settings show.
    bool isInterstitialReady() const { return _settingsMenu.showsInterstitials() && _interstitial == AdState::Ready; }
    bool isRewardReady() const { return _settingsMenu.showsRewardedVideos() && _reward == AdState::Ready; }
    HostLeaderboard& getLeaderboard();

    // gx::JniHost
    bool hasStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature) override;
    gx::JniValue callStaticMethod(const std::string& className, const std::string& methodName,
                                  const std::string& signature, const std::vector<gx::JniValue>& args) override;

private:
    enum class AdState { None, Loading, Ready };
    using Handler = void (DesktopHost::*)(const JsonValue& params);
    struct Timer {
        float at;
        std::function<void()> work;
    };
    // Shared with the answers waiting in the engine thread's queue, which may outlive the host.
    struct Channel {
        NativeCallHandler nativeEntry = nullptr;
        std::shared_ptr<BridgeLog> log;
    };

    void receive(const std::string& text);
    void answer(const std::string& name, JsonValue params);
    void after(float seconds, std::function<void()> work);
    void toast(const std::string& text);
    void openFullScreen(HostScreen::FullScreenKind kind, const std::string& network);
    void finishFullScreen(bool watchedToEnd);
    void pushModal(HostScreen::ModalKind kind, std::string title, std::vector<std::string> lines);
    void showNextModal();
    // Loads unless ads are off, or `shown` (the settings' switch for that kind) is.
    void startLoad(AdState& state, const char* what, bool shown);
    void present();
    // Sends the application to the background while a full-screen ad or the settings are up.
    void updateBackground();
    std::string deviceId() const;
    std::string writeNativePicture(const std::string& name, const char* part, int width, int height);

    void onSetUpAdsNetworkId(const JsonValue& params);
    void onLoadBanner(const JsonValue& params);
    void onShowAdmobBanner(const JsonValue& params);
    void onShowMopubBanner(const JsonValue& params);
    void onHideBanner(const JsonValue& params);
    void onLoadInterstitial(const JsonValue& params);
    void onShowAdmobInterstitial(const JsonValue& params);
    void onShowMopubInterstitial(const JsonValue& params);
    void onLoadReward(const JsonValue& params);
    void onShowAdmobReward(const JsonValue& params);
    void onShowMopubReward(const JsonValue& params);
    void onShowHouseAd(const JsonValue& params);
    void onLoadAdmobNative(const JsonValue& params);
    void onLoadFacebookNative(const JsonValue& params);
    void onCreateNativeAd(const JsonValue& params);
    void onSetNativeAdVisible(const JsonValue& params);
    void onAlert(const JsonValue& params);
    void onRateAlert(const JsonValue& params);
    void onMyLog(const JsonValue& params);
    void onSetUp(const JsonValue& params);
    void onShare(const JsonValue& params);
    void onShareFacebook(const JsonValue& params);
    void onInvite(const JsonValue& params);
    void onDeleteAllLocalData(const JsonValue& params);
    void onConnect(const JsonValue& params);
    void onSubmitScore(const JsonValue& params);
    void onUnlockAchievement(const JsonValue& params);
    void onShowLeaderBoard(const JsonValue& params);
    void onShowAchievement(const JsonValue& params);
    void showBanner(const std::string& network);
    void showInterstitial(const std::string& network);
    void showReward(const std::string& network);
    void loadNative(const std::string& name);

    HostSettings _stored;
    HostOptions _options;  // the ad switches resolved
    HostSettingsMenu _settingsMenu;
    std::shared_ptr<Channel> _channel;
    std::unordered_map<std::string, Handler> _handlers;
    std::unique_ptr<HostPresenter> _presenter;
    std::unique_ptr<HostLeaderboard> _leaderboard;
    bool _installed = false;

    float _time = 0;  // seconds of update() so far
    std::vector<Timer> _timers;
    HostScreen _screen;
    bool _inBackground = false;
    std::deque<HostScreen::Modal> _modals;
    AdState _interstitial = AdState::None;
    AdState _reward = AdState::None;
    bool _loggingEnabled = true;
    std::string _bannerPosition = "Bottom";
    std::unordered_map<std::string, std::string> _unitIds;
    // Native ads answered so far, by name: their texts and picture files.
    std::unordered_map<std::string, HostScreen::NativeView> _nativeAds;
    // Pending notifications by id (a newer one with the same id replaces it).
    std::unordered_map<int, unsigned> _notificationSerials;
    unsigned _nextSerial = 0;
};

}  // namespace host
