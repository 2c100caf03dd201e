// Sections: construction and the frame step; the direct queries; receiving and answering
// messages; banners and full-screen ads; native ads; alerts and leaderboard views; the settings
// and the keys; logging, sharing and the leaderboard messages.
#include "host/DesktopHost.h"
#include "contract/JavaBridge.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/JniPlatform.h"
#include "engine/render/Image.h"
#include "host/BridgeLog.h"

namespace host {

namespace {

// Time comparisons allow for the rounding of summed frame times (60 x 1/60 s is a second).
constexpr float kEpsilon = 1e-4f;

constexpr const char* kStorePrefix = "market://details?id=";

// The start of a text for a log line.
std::string excerpt(const std::string& text) {
    // The limit counts bytes, so a longer text comes out as 203 bytes with the dots. It keeps a
    // huge message from flooding the log.
    constexpr size_t kMax = 200;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

// A missing member, or one that is not an object, becomes a default value, so readRect can take a
// reference and the callers need no null checks.
JsonValue rect(const JsonValue* value) { return value && value->isObject() ? *value : JsonValue(); }

gx::Rect readRect(const JsonValue& value) {
    return gx::Rect(static_cast<float>(value.getNumber("x")), static_cast<float>(value.getNumber("y")),
                    static_cast<float>(value.getNumber("width")), static_cast<float>(value.getNumber("height")));
}

// Lets the stored settings resolve the ad switches inside the constructor's initializer list, so
// that _options already holds the final values when _settingsMenu is built from it.
HostOptions withAdSwitches(HostOptions options, HostSettings& stored) {
    stored.resolveAdSwitches(options);
    return options;
}

// Turns an ad name from the game into part of a file name: "my ad/1" becomes "my_ad_1", and an
// empty name becomes "ad". The cast to unsigned char is needed because isalnum is undefined for
// negative char values.
std::string fileSafe(const std::string& name) {
    std::string out;
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out.empty() ? "ad" : out;
}

}  // namespace

// ---- construction and the frame step

bool DesktopHost::isBridgeLogWhole() const { return _channel->log == nullptr || _channel->log->isWhole(); }

// Members are initialized in the order the class declares them, not in the order written here.
// _stored must therefore stay declared before _options, and both before _settingsMenu, since each
// initializer uses the earlier members.
DesktopHost::DesktopHost(HostOptions options, NativeCallHandler nativeEntry)
    : _stored(HostSettings::inFolder(gx::FileLookup::getInstance().getWritablePath())),
      _options(withAdSwitches(std::move(options), _stored)),
      _settingsMenu(_stored, _options),
      _channel(std::make_shared<Channel>()) {
    _channel->nativeEntry = nativeEntry;
    _screen.settingsButton = !_options.headless;
    // The log goes into the channel only if its file opened. A null log thus means no logging, and
    // the code that writes to it checks just that pointer.
    if (!_options.bridgeLogPath.empty()) {
        auto log = std::make_shared<BridgeLog>();
        if (log->open(_options.bridgeLogPath)) _channel->log = std::move(log);
    }
    // Maps a message name to its handler; receive looks names up here. The two networks share
    // their load and hide handlers, because one state serves both, but have separate show
    // handlers, because the screen records which network asked. A message missing from this table
    // is logged as unknown.
    _handlers = {
        {JavaBridge::Sent::kSetUpAdsNetworkId, &DesktopHost::onSetUpAdsNetworkId},
        {JavaBridge::Sent::kLoadAdmobBanner, &DesktopHost::onLoadBanner},
        {JavaBridge::Sent::kLoadMopubBanner, &DesktopHost::onLoadBanner},
        {JavaBridge::Sent::kShowAdmobBanner, &DesktopHost::onShowAdmobBanner},
        {JavaBridge::Sent::kShowMopubBanner, &DesktopHost::onShowMopubBanner},
        {JavaBridge::Sent::kHideAdmobBanner, &DesktopHost::onHideBanner},
        {JavaBridge::Sent::kHideMopubBanner, &DesktopHost::onHideBanner},
        {JavaBridge::Sent::kLoadAdmobInters, &DesktopHost::onLoadInterstitial},
        {JavaBridge::Sent::kLoadMopubInters, &DesktopHost::onLoadInterstitial},
        {JavaBridge::Sent::kShowAdmobInters, &DesktopHost::onShowAdmobInterstitial},
        {JavaBridge::Sent::kShowMopubInters, &DesktopHost::onShowMopubInterstitial},
        {JavaBridge::Sent::kLoadAdmobReward, &DesktopHost::onLoadReward},
        {JavaBridge::Sent::kLoadMopubReward, &DesktopHost::onLoadReward},
        {JavaBridge::Sent::kShowAdmobReward, &DesktopHost::onShowAdmobReward},
        {JavaBridge::Sent::kShowMopubReward, &DesktopHost::onShowMopubReward},
        {JavaBridge::Sent::kShowChartBoostHome, &DesktopHost::onShowHouseAd},
        {JavaBridge::Sent::kLoadAdmobNative, &DesktopHost::onLoadAdmobNative},
        {JavaBridge::Sent::kLoadFacebookNative, &DesktopHost::onLoadFacebookNative},
        {JavaBridge::Sent::kCreateNativeAd, &DesktopHost::onCreateNativeAd},
        {JavaBridge::Sent::kSetNativeAdVisible, &DesktopHost::onSetNativeAdVisible},
        {JavaBridge::Sent::kAlert, &DesktopHost::onAlert},
        {JavaBridge::Sent::kRateAlert, &DesktopHost::onRateAlert},
        {JavaBridge::Sent::kMyLog, &DesktopHost::onMyLog},
        {JavaBridge::Sent::kSetUp, &DesktopHost::onSetUp},
        {JavaBridge::Sent::kShareIntend, &DesktopHost::onShare},
        {JavaBridge::Sent::kShareTwitter, &DesktopHost::onShare},
        {JavaBridge::Sent::kShareFacebook, &DesktopHost::onShareFacebook},
        {JavaBridge::Sent::kFacebookSendRequest, &DesktopHost::onInvite},
        {JavaBridge::Sent::kDeleteAllLocalData, &DesktopHost::onDeleteAllLocalData},
        {JavaBridge::Sent::kConnect, &DesktopHost::onConnect},
        {JavaBridge::Sent::kSubmitScore, &DesktopHost::onSubmitScore},
        {JavaBridge::Sent::kUnlockAchievement, &DesktopHost::onUnlockAchievement},
        {JavaBridge::Sent::kShowLeaderBoard, &DesktopHost::onShowLeaderBoard},
        {JavaBridge::Sent::kShowAchievement, &DesktopHost::onShowAchievement},
    };
}

// Clears the global host only if it is still this one. A host installed later by someone else must
// not be unhooked when this one goes away.
DesktopHost::~DesktopHost() {
    if (_installed && gx::JniHelper::getHost() == this) gx::JniHelper::setHost(nullptr);
}

void DesktopHost::install() {
    gx::JniHelper::setHost(this);
    _installed = true;
}

void DesktopHost::setPresenter(std::unique_ptr<HostPresenter> presenter) { _presenter = std::move(presenter); }

// Creates the leaderboard on first use, so a run that never touches scores or achievements never
// constructs it.
HostLeaderboard& DesktopHost::getLeaderboard() {
    if (!_leaderboard)
        _leaderboard = std::make_unique<HostLeaderboard>(gx::FileLookup::getInstance().getWritablePath() +
                                                         "host_leaderboard.json");
    return *_leaderboard;
}

// One frame step: run the timers that are due, advance the full-screen ad, the alert and the
// toasts, then present the result. The timers run first, so an ad opened by a timer already counts
// this frame's dt as elapsed time.
void DesktopHost::update(float dt) {
    _time += dt;
    // Timers in order of their time; work may add timers.
    for (;;) {
        // min_element returns the first of equal elements, and new timers are appended, so timers
        // due at the same moment run in the order they were added.
        auto due = std::min_element(_timers.begin(), _timers.end(),
                                    [](const Timer& a, const Timer& b) { return a.at < b.at; });
        if (due == _timers.end() || due->at > _time + kEpsilon) break;
        // The work is moved out and its timer erased before the call. The work may call after,
        // which can reallocate _timers and invalidate the iterator. A timer it adds with no delay
        // is found by this same loop and runs in the same update.
        std::function<void()> work = std::move(due->work);
        _timers.erase(due);
        work();
    }

    auto& full = _screen.fullScreen;
    if (_screen.hasFullScreen()) {
        full.elapsed += dt;
        // A rewarded video ends by itself under Complete, when its full length has passed, or
        // under Early, at the early close time. Otherwise it stays up with secondsLeft at 0 until
        // closeFullScreen is called.
        if (full.kind == HostScreen::FullScreenKind::RewardedVideo) {
            full.secondsLeft = std::max(0.f, kVideoSeconds - full.elapsed);
            if (_options.rewardEnd == HostOptions::RewardEnd::Complete && full.elapsed + kEpsilon >= kVideoSeconds)
                finishFullScreen(true);
            else if (_options.rewardEnd == HostOptions::RewardEnd::Early &&
                     full.elapsed + kEpsilon >= kEarlyCloseSeconds)
                finishFullScreen(false);
        } else if (_options.headless && full.elapsed + kEpsilon >= kHeadlessCloseSeconds) {
            // With no window nobody can press the close button, so the other kinds of ad close
            // themselves. The false has no effect here, as it is read only for rewarded videos.
            finishFullScreen(false);
        }
    }
    // Without a window, alerts also go away by themselves. Queued alerts start with elapsed at 0,
    // so the next one gets its own full time on screen.
    if (_screen.hasModal()) {
        _screen.modal.elapsed += dt;
        if (_options.headless && _screen.modal.elapsed + kEpsilon >= kHeadlessCloseSeconds) showNextModal();
    }
    for (auto& t : _screen.toasts) t.secondsLeft -= dt;
    std::erase_if(_screen.toasts, [](const HostScreen::Toast& t) { return t.secondsLeft <= kEpsilon; });
    _settingsMenu.keepEffectsVolume();
    present();
    if (_presenter) _presenter->drawWhileStopped();
}

// Hands the current screen state to the presenter, if there is one. Actions taken between frames
// call this too, so their effect shows without waiting for the next update.
void DesktopHost::present() {
    // The rows show switches that change outside the host too (the C key's colour aid).
    if (_screen.settings.open) _screen.settings.rows = _settingsMenu.rows();
    if (_presenter) _presenter->present(_screen, *this);
}

// Tells the application when it is covered or uncovered. The hooks run only on a change: opening
// the settings over an ad does not fire onBackground again, and closing the ad beneath open
// settings does not yet fire onForeground. Call this after every change to the full-screen ad or
// to settings.open. Alerts do not count as background.
void DesktopHost::updateBackground() {
    const bool away = _screen.hasFullScreen() || _screen.settings.open;
    if (away == _inBackground) return;
    _inBackground = away;
    const std::function<void()>& hook = away ? onBackground : onForeground;
    if (hook) hook();
}

// The delay is measured on _time, which moves only in update, so timers stand still while no
// frames run. A delay of 0 asked for between two updates runs in the next one.
void DesktopHost::after(float seconds, std::function<void()> work) {
    _timers.push_back({_time + seconds, std::move(work)});
}

void DesktopHost::toast(const std::string& text) { _screen.toasts.push_back({text, kToastSeconds}); }

// ---- the direct queries

bool DesktopHost::hasStaticMethod(const std::string& className, const std::string& methodName,
                                  const std::string& signature) {
    // Class, name and signature must all match exactly, as in a JNI lookup. The engine's own
    // open-URL method is not in the bridge's table, so it is tested separately.
    auto is = [&](const JavaBridge::Method& m) {
        return className == m.className && methodName == m.name && signature == m.signature;
    };
    return std::any_of(std::begin(JavaBridge::kMethods), std::end(JavaBridge::kMethods), is) ||
           (className == gx::kPlatformClass && methodName == gx::kOpenUrlMethod && signature == gx::kOpenUrlSignature);
}

// Serves the game's static Java calls. Calls to the bridge class carry one JSON message and go to
// receive; the others are direct queries, answered at once from the options and the host's state.
// Past that first test the query is chosen by method name alone.
gx::JniValue DesktopHost::callStaticMethod(const std::string& className, const std::string& methodName,
                                           const std::string& signature, const std::vector<gx::JniValue>& args) {
    // An argument that is missing or of another type reads as an empty string, and in number below
    // as 0, so a short argument list cannot cause an out-of-range access.
    auto text = [&](size_t i) -> std::string {
        const auto* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
        return s ? *s : std::string();
    };
    auto number = [&](size_t i) -> int {
        const auto* n = i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
        return n ? *n : 0;
    };
    // Returns before the "call" log entry at the end, because receive writes the message to the
    // log itself as "out".
    if (className == JavaBridge::kBridgeClass) {
        receive(text(0));
        return {};
    }

    gx::JniValue result;
    if (methodName == JavaBridge::kIsAppInstalled.name) {
        const auto& installed = _options.installedPackages;
        result = std::find(installed.begin(), installed.end(), text(0)) != installed.end();
    } else if (methodName == JavaBridge::kIsRewardAdReady.name) {
        result = isRewardReady();
    } else if (methodName == JavaBridge::kIsLoggedIn.name) {
        result = _options.loggedIn;
    } else if (methodName == JavaBridge::kIsNetworkAvailable.name) {
        result = _options.networkAvailable;
    } else if (methodName == JavaBridge::kGetDeviceId.name) {
        result = deviceId();
    } else if (methodName == JavaBridge::kIsIntersReady.name) {
        result = isInterstitialReady();
    } else if (methodName == JavaBridge::kShowNotification.name) {
        const std::string message = text(0);
        const int id = number(2);
        // Timers cannot be cancelled, so a newer notification with the same id makes the older one
        // stale by its serial. If id 7 is scheduled for 10 s with serial 1 and then for 20 s with
        // serial 2, the first timer finds 2 instead of 1 and does nothing; the second one shows
        // its text.
        const unsigned serial = ++_nextSerial;
        _notificationSerials[id] = serial;
        // The second argument is the delay in seconds; a negative one counts as 0 and shows the
        // notification in the next update.
        after(static_cast<float>(std::max(0, number(1))), [this, message, id, serial] {
            if (_notificationSerials[id] != serial) return;  // replaced by a newer one
            _notificationSerials.erase(id);
            gx::log("host: notification %d: %s", id, message.c_str());
            toast("Notification: " + message);
        });
    } else if (methodName == gx::kOpenUrlMethod) {
        const std::string url = text(0);
        gx::log("host: open %s", url.c_str());
        // rfind with position 0 tests only the start of the text, so this is a prefix check. For a
        // store address the toast shows just the part after the prefix.
        toast(url.rfind(kStorePrefix, 0) == 0
                  ? "Store page: " + url.substr(std::char_traits<char>::length(kStorePrefix))
                  : "Open: " + url);
        // No browser is started: the address is logged and shown as a toast, and the game is told
        // that it was opened.
        result = true;
    }

    // The query is logged after it ran, so that its result can go on the same line. A result that
    // is neither a boolean nor a string is written as null, as for showNotification, which sets
    // none.
    if (_channel->log) {
        std::string resultJson = "null";
        if (const auto* b = std::get_if<bool>(&result))
            resultJson = *b ? "true" : "false";
        else if (const auto* s = std::get_if<std::string>(&result))
            resultJson = quoteJson(*s);
        _channel->log->call(className, methodName, signature, resultJson);
    }
    return result;
}

// An id given in the options wins. Otherwise the first 16 characters of the machine id give a
// value that stays the same from run to run, and a machine without a long enough id falls back to
// the plain "desktop".
std::string DesktopHost::deviceId() const {
    if (!_options.deviceId.empty()) return _options.deviceId;
    std::string machine;
    if (gx::readWholeFile("/etc/machine-id", machine) && machine.size() >= 16)
        return "desktop-" + machine.substr(0, 16);
    return "desktop";
}

// ---- receiving and answering messages

void DesktopHost::receive(const std::string& text) {
    // Logged before parsing, so the bridge log also holds messages that are then rejected as
    // malformed.
    if (_channel->log) _channel->log->message("out", text);
    JsonValue root;
    std::string error;
    if (!parseJson(text, root, error)) {
        gx::log("host: malformed message (%s): %s", error.c_str(), excerpt(text).c_str());
        return;
    }
    const JsonValue* name = root.find("calling_method_name");
    if (!name || !name->isString()) {
        gx::log("host: a message without a method name: %s", excerpt(text).c_str());
        return;
    }
    // Stands in for missing parameters, so handlers and onMessage receive a valid reference. It is
    // static, so the reference stays valid after this call returns.
    static const JsonValue kNone;
    const JsonValue* params = root.find("calling_method_params");
    // The observer runs before the handler is looked up, so it also sees messages the host does
    // not know, and it sees each message before any of its effects.
    if (onMessage) onMessage(name->asString(), params ? *params : kNone);
    auto handler = _handlers.find(name->asString());
    if (handler == _handlers.end()) {
        gx::log("host: unknown message %s", excerpt(name->asString()).c_str());
        return;
    }
    (this->*handler->second)(params ? *params : kNone);
}

// Sends an answer to the game in the same two-member form that receive reads. Null parameters are
// left out entirely rather than written as null. The text is built here, and the task passed to
// the engine thread owns its copy.
void DesktopHost::answer(const std::string& name, JsonValue params) {
    JsonValue message = JsonValue::object();
    message.set("calling_method_name", JsonValue::string(name));
    if (params.kind() != JsonValue::Kind::Null) message.set("calling_method_params", std::move(params));
    std::string text = writeJson(message);
    // The channel, not the host: the answer may run after the host is gone.
    gx::Director::getInstance()->runOnEngineThread([channel = _channel, text = std::move(text)] {
        // Logged at delivery, so the frame number is the one in which the game gets the answer.
        // With no native entry the answer still appears in the log.
        if (channel->log) channel->log->message("in", text);
        if (!channel->nativeEntry) return;
        // The Java string is a named local so that it outlives the native call. The entry gets
        // null for its first two arguments, so it must not use them.
        gx::JniHostString javaString(text);
        channel->nativeEntry(nullptr, nullptr, javaString.get());
    });
}

// ---- banners and full-screen ads

void DesktopHost::onSetUpAdsNetworkId(const JsonValue& params) {
    // Reads a fixed list of keys; other members of the message are ignored. These are the unit ids
    // as the game sent them.
    for (const char* key :
         {"AdmobBannerId", "AdmobIntersId", "AdmobRewardId", "AdmobNativeId", "MopubBannerId", "MopubIntersId"})
        _unitIds[key] = params.getString(key);
    // Without a position the banner goes to the bottom, and only the exact text "Top" moves it up.
    // Setting banner.top here also moves a banner that is already visible.
    _bannerPosition = params.getString("BannerPosition", "Bottom");
    _screen.banner.top = _bannerPosition == "Top";
}

void DesktopHost::onLoadBanner(const JsonValue&) {
    // Banners load with the unit ids and are shown on request; a load asks for nothing more.
    if (!_options.adsReady) gx::log("host: no banner to load (--host-ads none)");
}

void DesktopHost::onShowAdmobBanner(const JsonValue&) { showBanner("Admob"); }

void DesktopHost::onShowMopubBanner(const JsonValue&) { showBanner("Mopub"); }

// Needs no earlier load message; with ads switched off, the request is ignored and the banner's
// state stays as it was.
void DesktopHost::showBanner(const std::string& network) {
    if (!_options.adsReady) return;
    _screen.banner.visible = true;
    _screen.banner.top = _bannerPosition == "Top";
    _screen.banner.network = network;
}

void DesktopHost::onHideBanner(const JsonValue&) { _screen.banner.visible = false; }

// Moves an ad slot from None to Loading, and after kLoadSeconds to Ready. Showing the ad puts it
// back to None, so each showing needs a new load. The timer keeps a reference to state, so pass
// only something that lives as long as the host, such as its members.
void DesktopHost::startLoad(AdState& state, const char* what, bool shown) {
    if (!_options.adsReady) {
        gx::log("host: no %s to load (--host-ads none)", what);
        return;
    }
    if (!shown) {
        gx::log("host: no %s to load (the host's settings do not show them)", what);
        return;
    }
    // A load while one is running or ready is ignored. Otherwise its extra timer could fire after
    // the first ad had been shown and mark the slot Ready without a new load.
    if (state != AdState::None) return;
    state = AdState::Loading;
    after(kLoadSeconds, [&state] { state = AdState::Ready; });
}

void DesktopHost::onLoadInterstitial(const JsonValue&) {
    startLoad(_interstitial, "interstitial", _settingsMenu.showsInterstitials());
}

void DesktopHost::onShowAdmobInterstitial(const JsonValue&) { showInterstitial("Admob"); }

void DesktopHost::onShowMopubInterstitial(const JsonValue&) { showInterstitial("Mopub"); }

void DesktopHost::showInterstitial(const std::string& network) {
    if (!isInterstitialReady()) {
        gx::log("host: no interstitial is ready; nothing shown");
        return;
    }
    // The ad is used up at the request, not when it opens a frame later, so a second show request
    // in the same frame finds nothing ready.
    _interstitial = AdState::None;
    openFullScreen(HostScreen::FullScreenKind::Interstitial, network);
}

void DesktopHost::onLoadReward(const JsonValue&) {
    startLoad(_reward, "rewarded video", _settingsMenu.showsRewardedVideos());
}

void DesktopHost::onShowAdmobReward(const JsonValue&) { showReward("Admob"); }

void DesktopHost::onShowMopubReward(const JsonValue&) { showReward("Mopub"); }

void DesktopHost::showReward(const std::string& network) {
    if (!isRewardReady()) {
        gx::log("host: no rewarded video is ready; nothing shown");
        return;
    }
    // Cleared before opening for the same reason as the interstitial: one load pays for one
    // showing, and the game must ask for the next video itself.
    _reward = AdState::None;
    openFullScreen(HostScreen::FullScreenKind::RewardedVideo, network);
}

// A house ad has no load step and no ready state, so adsReady is the only condition. Closing it
// sends the game no answer.
void DesktopHost::onShowHouseAd(const JsonValue&) {
    if (!_options.adsReady) {
        gx::log("host: no house ad (--host-ads none)");
        return;
    }
    openFullScreen(HostScreen::FullScreenKind::HouseAd, "house");
}

// The ad opens at the next frame, as on a phone, so that the application goes to the
// background outside the game's own call.
void DesktopHost::openFullScreen(HostScreen::FullScreenKind kind, const std::string& network) {
    after(0.f, [this, kind, network] {
        // Checked when the ad opens, not when it is requested. Two requests in one frame would
        // both find the screen free; here the first opens and the second is dropped.
        if (_screen.hasFullScreen()) {
            gx::log("host: a full-screen ad is already up; the %s ad is dropped", network.c_str());
            return;
        }
        _screen.fullScreen = HostScreen::FullScreen{
            kind, network, 0.f, kind == HostScreen::FullScreenKind::RewardedVideo ? kVideoSeconds : 0.f};
        updateBackground();
    });
}

// Takes the ad down and reports the outcome. The kind is copied first because the reset wipes it.
// The screen is cleared and the foreground hook runs before the answer is queued, so the
// application is back before the game hears that the ad ended, unless the settings still cover it.
void DesktopHost::finishFullScreen(bool watchedToEnd) {
    const auto kind = _screen.fullScreen.kind;
    _screen.fullScreen = HostScreen::FullScreen{};
    updateBackground();
    if (kind == HostScreen::FullScreenKind::Interstitial) {
        answer(JavaBridge::Received::kInterstitialDidDismissScreenComplete, JsonValue());
    } else if (kind == HostScreen::FullScreenKind::RewardedVideo) {
        JsonValue result = JsonValue::object();
        result.set("isComplete", JsonValue::boolean(watchedToEnd));
        // A video closed early still gets an answer, with isComplete false and a reward of 0, so a
        // game waiting for the result can carry on.
        result.set("rewardValue", JsonValue::integer(watchedToEnd ? _options.rewardValue : 0));
        answer(JavaBridge::Received::kShowRewardAdComplete, std::move(result));
    }
}

// Closing by hand. A rewarded video counts as watched only if its whole length has passed; closed
// sooner, it gives no reward.
void DesktopHost::closeFullScreen() {
    if (!_screen.hasFullScreen()) return;
    const auto& full = _screen.fullScreen;
    finishFullScreen(full.kind == HostScreen::FullScreenKind::RewardedVideo &&
                     full.elapsed + kEpsilon >= kVideoSeconds);
    present();
}

void DesktopHost::tapBanner() {
    if (!_screen.banner.visible) return;
    toast("Banner ad opened");
    present();
}

// ---- native ads

void DesktopHost::onLoadAdmobNative(const JsonValue& params) { loadNative(params.getString("name")); }

// The other network's request carries no name; its ad is the one the game places by default.
void DesktopHost::onLoadFacebookNative(const JsonValue&) { loadNative("default"); }

// Delivers a native ad after the load time. The ad is kept in _nativeAds under its name, where
// onCreateNativeAd looks it up; nothing is shown until then. Loading a name again replaces the
// stored ad, while a view already on screen keeps its own copy.
void DesktopHost::loadNative(const std::string& name) {
    if (!_options.adsReady) {
        gx::log("host: no native ad (--host-ads none)");
        return;
    }
    after(kLoadSeconds, [this, name] {
        HostScreen::NativeView ad;
        ad.name = name;
        ad.headline = "Gyrolume on the desktop";
        ad.body = "A native ad served by the desktop host.";
        ad.callToAction = "Open";
        // The pictures are written before the answer, since the answer carries their paths and the
        // game may open them at once. A picture that cannot be written gives an empty path, and
        // the answer is still sent.
        ad.iconPath = writeNativePicture(name, "icon", 96, 96);
        ad.imagePath = writeNativePicture(name, "image", 320, 160);
        JsonValue data = JsonValue::object();
        data.set("headline", JsonValue::string(ad.headline));
        data.set("body", JsonValue::string(ad.body));
        data.set("callToAction", JsonValue::string(ad.callToAction));
        data.set("iconPath", JsonValue::string(ad.iconPath));
        data.set("imagePath", JsonValue::string(ad.imagePath));
        // The move must come after data is filled, as it empties the strings of ad.
        _nativeAds[name] = std::move(ad);
        JsonValue result = JsonValue::object();
        result.set("name", JsonValue::string(name));
        result.set("nativeAdData", std::move(data));
        answer(JavaBridge::Received::kLoadNativeSuccess, std::move(result));
    });
}

std::string DesktopHost::writeNativePicture(const std::string& name, const char* part, int width, int height) {
    // A diagonal gradient in the host's colours with a light frame, so it is plainly an ad.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            const bool frame = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
            // t is the mean of the x and y progress, from 0 to at most 254. In a 96 x 96 icon the
            // pixel (3, 3) gives 7 for both, so t is 7 and the colour is 63, 92, 161. The largest
            // sums are 187, 174 and 223, so the casts to a byte never overflow.
            const int t = (x * 255 / width + y * 255 / height) / 2;
            p[0] = frame ? 240 : static_cast<uint8_t>(60 + t / 2);
            p[1] = frame ? 240 : static_cast<uint8_t>(90 + t / 3);
            p[2] = frame ? 240 : static_cast<uint8_t>(160 + t / 4);
            p[3] = 255;
        }
    }
    std::string path =
        gx::FileLookup::getInstance().getWritablePath() + "host_native_" + fileSafe(name) + "_" + part + ".png";
    gx::Image image;
    if (!image.initWithRGBA(std::move(pixels), width, height) || !image.saveToFile(path)) {
        gx::log("host: cannot write the native ad picture %s", path.c_str());
        return "";
    }
    return path;
}

// Places a delivered ad on the screen. Each name has at most one view: creating it again only
// moves the existing view, which keeps its contents and its visibility.
void DesktopHost::onCreateNativeAd(const JsonValue& params) {
    const std::string name = params.getString("name");
    auto ad = _nativeAds.find(name);
    if (ad == _nativeAds.end()) {
        gx::log("host: createNativeAd for \"%s\", which was never delivered", excerpt(name).c_str());
        return;
    }
    auto view = std::find_if(_screen.nativeViews.begin(), _screen.nativeViews.end(),
                             [&](const HostScreen::NativeView& v) { return v.name == name; });
    if (view == _screen.nativeViews.end()) {
        _screen.nativeViews.push_back(ad->second);
        // push_back may reallocate the vector, so the old iterator is replaced by one to the new
        // last element.
        view = _screen.nativeViews.end() - 1;
        view->visible = true;
    }
    // "adsize" is measured from the top-left of the visible area, y down: back to world space.
    auto* director = gx::Director::getInstance();
    const gx::Point origin = director->getVisibleOrigin();
    const float winHeight = director->getWinSize().height;
    const gx::Rect size = readRect(rect(params.find("adsize")));
    // Flips y and finds the panel's lower edge. With a window height of 800, an origin of (0, 40)
    // and an adsize of x 10, y 20, 300 x 100, the panel's y is 800 - 20 - 100 - 40 = 640 and its x
    // is 10.
    view->panel = gx::Rect(size.origin.x + origin.x, winHeight - size.origin.y - size.size.height - origin.y,
                           size.size.width, size.size.height);
    // These three rectangles are stored as the game sent them; only the panel is converted.
    view->icon = readRect(rect(params.find("icon")));
    view->image = readRect(rect(params.find("image")));
    view->button = readRect(rect(params.find("callToAction")));
}

// The message is applied to all views, whatever their names. A view created afterwards starts
// visible regardless.
void DesktopHost::onSetNativeAdVisible(const JsonValue& params) {
    const bool visible = params.getBool("visible");
    for (auto& view : _screen.nativeViews) view.visible = visible;
}

void DesktopHost::tapNativeAd(const std::string& name) {
    for (const auto& view : _screen.nativeViews)
        if (view.name == name && view.visible) toast("Native ad opened: " + view.headline);
    present();
}

// ---- alerts and leaderboard views

void DesktopHost::pushModal(HostScreen::ModalKind kind, std::string title, std::vector<std::string> lines) {
    // Alerts are shown one at a time, in the order they arrive. A new one goes through the queue
    // even when nothing is up, so showNextModal is the one place that puts an alert on the screen.
    _modals.push_back(HostScreen::Modal{kind, std::move(title), std::move(lines), 0.f});
    if (!_screen.hasModal()) showNextModal();
}

// Replaces the current alert with the next in the queue, or clears it when none is waiting.
// Without that reset the last alert would stay up for good.
void DesktopHost::showNextModal() {
    if (_modals.empty()) {
        _screen.modal = HostScreen::Modal{};
        return;
    }
    _screen.modal = std::move(_modals.front());
    _modals.pop_front();
}

void DesktopHost::dismissModal() {
    if (!_screen.hasModal()) return;
    showNextModal();
    present();
}

void DesktopHost::onAlert(const JsonValue& params) {
    pushModal(HostScreen::ModalKind::Alert, params.getString("title"), {params.getString("message")});
}

void DesktopHost::onRateAlert(const JsonValue& params) {
    pushModal(HostScreen::ModalKind::RateAlert, params.getString("title"), {params.getString("message")});
}

void DesktopHost::onShowLeaderBoard(const JsonValue& params) {
    const std::string board = params.getString("leaderBoardName");
    const auto& scores = getLeaderboard().scores();
    std::vector<std::string> lines;
    // "All" asks for the list of every board with its best score; any other name asks for that one
    // board. Both cases add a line when there is no score, so the view is never empty.
    if (board == "All") {
        for (const auto& [name, best] : scores) lines.push_back(name + ": " + std::to_string(best));
        if (lines.empty()) lines.push_back("No scores yet");
    } else {
        auto it = scores.find(board);
        lines.push_back(it == scores.end() ? "No score yet" : "Best: " + std::to_string(it->second));
    }
    pushModal(HostScreen::ModalKind::Leaderboard, board == "All" ? "Leaderboards" : board, std::move(lines));
}

void DesktopHost::onShowAchievement(const JsonValue&) {
    // A copy of the list, so the placeholder line added below does not end up in the leaderboard's
    // own data.
    std::vector<std::string> lines = getLeaderboard().achievements();
    if (lines.empty()) lines.push_back("None unlocked yet");
    pushModal(HostScreen::ModalKind::Achievements, "Achievements", std::move(lines));
}

// ---- the settings and the keys

void DesktopHost::setSettingsLinks(SettingsLinks links) { _settingsMenu.setLinks(std::move(links)); }

// Opens the menu with the first row in focus. The call to present also fills in the rows, which
// moveSettingsFocus and confirm need in order to tell a row from the Close button.
void DesktopHost::openSettings() {
    if (_screen.settings.open) return;
    _screen.settings.open = true;
    _screen.settings.focus = 0;
    updateBackground();
    present();
}

void DesktopHost::closeSettings() {
    if (!_screen.settings.open) return;
    // Resets the whole settings state, not just the open flag, so no old rows or focus remain for
    // the next opening.
    _screen.settings = HostScreen::Settings{};
    updateBackground();
    present();
}

void DesktopHost::toggleSettings() {
    if (_screen.settings.open)
        closeSettings();
    else
        openSettings();
}

// Passes the press to the menu and then presents, which reads the rows again so that the new value
// is visible at once.
void DesktopHost::pressSetting(size_t row, int step) {
    if (!_screen.settings.open) return;
    _settingsMenu.press(row, step);
    present();
}

void DesktopHost::moveSettingsFocus(int rows) {
    auto& settings = _screen.settings;
    if (!settings.open) return;
    // The Close button after the rows.
    const int places = static_cast<int>(settings.rows.size()) + 1;
    // Wraps in both directions. The remainder of a negative number is negative in C++, hence the
    // added places. With 5 rows there are 6 places: from focus 0 a step of -1 gives (-1 + 6) % 6 =
    // 5, the Close button, and a step of 1 from there gives 0.
    settings.focus = static_cast<size_t>(((static_cast<int>(settings.focus) + rows) % places + places) % places);
    present();
}

void DesktopHost::adjustSetting(int step) {
    const auto& settings = _screen.settings;
    // The focus equals rows.size() on the Close button, so this test also keeps the index below in
    // range. Rows that are not levels ignore the step and change only through pressSetting.
    if (!settings.open || settings.focus >= settings.rows.size()) return;
    if (settings.rows[settings.focus].kind == SettingsRow::Kind::Level) pressSetting(settings.focus, step);
}

// Closes one layer per call, in the order settings, ad, alert. False means that nothing was open,
// so the caller can give the key its ordinary meaning.
bool DesktopHost::back() {
    if (_screen.settings.open) {
        closeSettings();
    } else if (_screen.hasFullScreen()) {
        closeFullScreen();
    } else if (_screen.hasModal()) {
        dismissModal();
    } else {
        return false;
    }
    return true;
}

bool DesktopHost::confirm() {
    const auto& settings = _screen.settings;
    if (settings.open) {
        // Pressing a row passes a step of 0, unlike the signed steps of adjustSetting. The place
        // after the last row is the Close button.
        if (settings.focus < settings.rows.size())
            pressSetting(settings.focus, 0);
        else
            closeSettings();
        return true;
    }
    // A full-screen ad's one button is its close, an alert's is its OK.
    return back();
}

// ---- logging, sharing and the leaderboard messages

void DesktopHost::onMyLog(const JsonValue& params) {
    if (!_loggingEnabled) return;
    // Looked up with find rather than getString so that a missing or non-string message shows up
    // in the log as such instead of as an empty line.
    const JsonValue* message = params.find("logMessage");
    gx::logText("host: [" + params.getString("logType", "?") + "] " +
                (message && message->isString() ? message->asString() : std::string("(no logMessage)")));
}

// Switches only the game's own myLog lines; the host's messages are still logged. Without
// "isEnabled" logging is turned on.
void DesktopHost::onSetUp(const JsonValue& params) {
    _loggingEnabled = params.getBool("isEnabled", true);
    gx::log("host: [setUp] logging %s", _loggingEnabled ? "on" : "off");
}

// Sharing is only simulated: nothing leaves the machine. The log gets a shortened text, the toast
// the whole one.
void DesktopHost::onShare(const JsonValue& params) {
    const std::string text = params.getString("text");
    gx::log("host: share \"%s\" with the picture %s", excerpt(text).c_str(), params.getString("image").c_str());
    toast("Shared: " + text);
}

void DesktopHost::onShareFacebook(const JsonValue& params) {
    const std::string url = params.getString("url");
    gx::log("host: share the address %s", url.c_str());
    toast("Shared: " + url);
}

void DesktopHost::onInvite(const JsonValue& params) {
    const std::string message = params.getString("message");
    gx::log("host: invitation \"%s\": %s", params.getString("title").c_str(), excerpt(message).c_str());
    toast("Invitation sent: " + message);
}

void DesktopHost::onDeleteAllLocalData(const JsonValue&) {
    gx::log("host: delete all local data");
    toast("Local data deleted");
}

// Changes no state: the login query is answered from the options, whether or not this message
// came.
void DesktopHost::onConnect(const JsonValue&) { gx::log("host: signed in to the local leaderboard"); }

void DesktopHost::onSubmitScore(const JsonValue& params) {
    const std::string board = params.getString("leaderBoardName");
    const JsonValue* score = params.find("score");
    // The score must be a JSON integer. A score sent as a string, such as "100", is refused with a
    // log line rather than converted, and so is a missing one.
    if (board.empty() || !score || score->kind() != JsonValue::Kind::Integer) {
        gx::log("host: submitScore without a board name or an integer score");
        return;
    }
    getLeaderboard().submit(board, score->asInteger());
    gx::log("host: score %lld submitted to %s", static_cast<long long>(score->asInteger()), board.c_str());
}

void DesktopHost::onUnlockAchievement(const JsonValue& params) {
    const std::string name = params.getString("achievementName");
    if (name.empty()) {
        gx::log("host: unlockAchievement without a name");
        return;
    }
    // The toast depends on what unlock returns; when it returns false the message has no visible
    // effect.
    if (getLeaderboard().unlock(name)) toast("Achievement unlocked: " + name);
}

}  // namespace host
