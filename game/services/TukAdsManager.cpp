#include "services/TukAdsManager.h"

#include <rapidjson/document.h>

#include "bridge/NDKHelper.h"
#include "bridge/TukPlatform.h"
#include "contract/JavaBridge.h"
#include "foundation/Config.h"

TukAdsManager* TukAdsManager::m_sInstance = nullptr;

namespace {

// Unit ids of this many characters or fewer disable their request.
constexpr size_t kUnusableIdLength = 4;
// An id passed by a caller replaces the configured one only when longer than this.
constexpr size_t kConfiguredIdLength = 9;

// An id of 4 characters is refused, one of 5 is accepted.
bool usable(const std::string& id) { return id.size() > kUnusableIdLength; }

const std::string& chosenId(const std::string& given, const std::string& configured) {
    // A given id of 9 characters or fewer yields the configured one; from 10 characters on the
    // given id wins.
    return given.size() > kConfiguredIdLength ? given : configured;
}

gx::Value oneString(const char* key, const std::string& value) {
    gx::ValueMap params;
    params[key] = value;
    return gx::Value(std::move(params));
}

}  // namespace

TukAdsManager::TukAdsManager()
    : admobBannerId(Config::ADMOB_BANNER_ID),
      admobIntersId(Config::ADMOB_INTERSTITIAL_ID),
      admobRewardId(Config::ADMOB_REWARD_AD_ID),
      admobNativeId(Config::ADMOB_NATIVE_ID),
      mopubBannerId(Config::MOPUB_BANNER_ID),
      mopubIntersId(Config::MOPUB_INTERSTITIAL_ID),
      // A build without usable Admob interstitial and video ids falls back to Mopub.
      admobEnable(!(Config::ADMOB_INTERSTITIAL_ID.size() <= kConfiguredIdLength &&
                    Config::ADMOB_REWARD_AD_ID.size() <= kConfiguredIdLength)),
      adsNetworkIdSent(false) {}

TukAdsManager* TukAdsManager::getInstance() {
    if (!m_sInstance) {
        m_sInstance = new TukAdsManager();
        // Called after the pointer is stored, so the ids go out exactly once for each instance,
        // ahead of the caller's first request.
        m_sInstance->setUpAdsNetworkId();
    }
    return m_sInstance;
}

void TukAdsManager::destroyInstance() {
    delete m_sInstance;
    m_sInstance = nullptr;
}

void TukAdsManager::setUpAdsNetworkId() {
    gx::ValueMap params;
    params["AdmobBannerId"] = admobBannerId;
    params["AdmobIntersId"] = admobIntersId;
    params["AdmobRewardId"] = admobRewardId;
    params["AdmobNativeId"] = admobNativeId;
    params["MopubBannerId"] = mopubBannerId;
    params["MopubIntersId"] = mopubIntersId;
    params["BannerPosition"] = Config::ADS_BANNER_POSITION;
    sendMessageWithParams(JavaBridge::Sent::kSetUpAdsNetworkId, gx::Value(std::move(params)));
    adsNetworkIdSent = true;
}

void TukAdsManager::ensureIdsSent() {
    // Does nothing once getInstance has sent the ids; it keeps the order of ids before requests
    // for every guarded call.
    if (!adsNetworkIdSent) setUpAdsNetworkId();
}

void TukAdsManager::handleAppData(const char* json) {
    rapidjson::Document document;
    document.Parse(json ? json : "");
}

void TukAdsManager::setBannerVisible(bool visible) {
    if (visible)
        showBanner();
    else
        hideBanner();
}

void TukAdsManager::showBanner() {
    if (admobEnable)
        showAdmobBanner();
    else
        showMopubBanner();
}

void TukAdsManager::hideBanner() {
    if (admobEnable)
        hideAdmobBanner();
    else
        hideMopubBanner();
}

void TukAdsManager::loadBanner() {
    if (admobEnable)
        loadAdmobBanner();
    else
        loadMopubBanner();
}

void TukAdsManager::loadInterstitial(const std::string& id) {
    if (admobEnable)
        loadAdmobInters(id);
    else
        loadMopubInters(id);
}

void TukAdsManager::showInterstitial(const std::function<void()>& callback) {
    if (callback) {
        intersCallback = callback;
        ++intersRequest;
        NDKHelper::addSelector(
            kGroup, JavaBridge::Received::kInterstitialDidDismissScreenComplete,
            [this](gx::Node* node, const gx::Value& value) { interstitialDidDismissScreenComplete(node, value); },
            nullptr);
    }
    if (admobEnable)
        showAdmobInters();
    else
        showMopubInters();
}

void TukAdsManager::interstitialDidDismissScreenComplete(gx::Node*, const gx::Value&) {
    const unsigned request = intersRequest;
    // A copy: the callback may store a new one.
    if (std::function<void()> callback = intersCallback) callback();
    if (request != intersRequest) return;  // the callback asked for the next interstitial
    intersCallback = nullptr;
    NDKHelper::removeSelectorInGroup(kGroup, JavaBridge::Received::kInterstitialDidDismissScreenComplete);
}

void TukAdsManager::loadRewardAd(const std::string&) {
    if (admobEnable)
        sendMessageWithParams(JavaBridge::Sent::kLoadAdmobReward, gx::Value());
    else
        sendMessageWithParams(JavaBridge::Sent::kLoadMopubReward, oneString("rewardId", Config::MOPUB_REWARD_AD_ID));
}

bool TukAdsManager::isRewardAdReady() {
    const bool ready = TukPlatform::isRewardAdReady();
    // The query has a side effect: each call that finds no video also requests one, so a later
    // call can succeed.
    if (!ready) loadRewardAd("");
    return ready;
}

void TukAdsManager::showRewardAd(const std::function<void(bool, int)>& callback) {
    ++rewardRequest;
    NDKHelper::addSelector(
        kGroup, JavaBridge::Received::kShowRewardAdComplete,
        [this](gx::Node* node, const gx::Value& value) { showRewardAdComplete(node, value); }, nullptr);
    rewardCallback = callback;
    if (admobEnable)
        sendMessageWithParams(JavaBridge::Sent::kShowAdmobReward, gx::Value());
    else
        sendMessageWithParams(JavaBridge::Sent::kShowMopubReward, oneString("rewardId", Config::MOPUB_REWARD_AD_ID));
}

void TukAdsManager::showRewardAdComplete(gx::Node*, const gx::Value& value) {
    const unsigned request = rewardRequest;
    if (value.getType() == gx::Value::Type::Map) {
        const gx::ValueMap& params = value.asValueMap();
        auto complete = params.find("isComplete");
        auto reward = params.find("rewardValue");
        const bool isComplete = complete != params.end() && complete->second.asBool();
        const int rewardValue = reward != params.end() ? reward->second.asInt() : 0;
        if (std::function<void(bool, int)> callback = rewardCallback) callback(isComplete, rewardValue);
    }
    loadRewardAd("");
    if (request != rewardRequest) return;  // the callback asked for another video
    rewardCallback = nullptr;
    NDKHelper::removeSelectorInGroup(kGroup, JavaBridge::Received::kShowRewardAdComplete);
}

// Kept as a second name for the reward video: it shares the callback, the counter and the
// registration with showRewardAd.
void TukAdsManager::showVungleAds(const std::function<void(bool, int)>& callback) { showRewardAd(callback); }

bool TukAdsManager::isVungleAdsPlayed() { return isRewardAdReady(); }

void TukAdsManager::showChartBoostHome() { sendMessageWithParams(JavaBridge::Sent::kShowChartBoostHome, gx::Value()); }

#define TUK_GUARDED_REQUEST(function, memberId, message) \
    void TukAdsManager::function() {                     \
        if (!usable(memberId)) return;                   \
        ensureIdsSent();                                 \
        sendMessageWithParams(message, gx::Value());     \
    }

TUK_GUARDED_REQUEST(loadAdmobBanner, admobBannerId, JavaBridge::Sent::kLoadAdmobBanner)
TUK_GUARDED_REQUEST(showAdmobBanner, admobBannerId, JavaBridge::Sent::kShowAdmobBanner)
TUK_GUARDED_REQUEST(hideAdmobBanner, admobBannerId, JavaBridge::Sent::kHideAdmobBanner)
TUK_GUARDED_REQUEST(loadMopubBanner, mopubBannerId, JavaBridge::Sent::kLoadMopubBanner)
TUK_GUARDED_REQUEST(showMopubBanner, mopubBannerId, JavaBridge::Sent::kShowMopubBanner)
TUK_GUARDED_REQUEST(hideMopubBanner, mopubBannerId, JavaBridge::Sent::kHideMopubBanner)
TUK_GUARDED_REQUEST(showAdmobInters, admobIntersId, JavaBridge::Sent::kShowAdmobInters)
TUK_GUARDED_REQUEST(showMopubInters, mopubIntersId, JavaBridge::Sent::kShowMopubInters)

void TukAdsManager::loadAdmobInters(const std::string& id) {
    if (!usable(admobIntersId)) return;
    ensureIdsSent();
    sendMessageWithParams(JavaBridge::Sent::kLoadAdmobInters, oneString("intersId", chosenId(id, admobIntersId)));
}

void TukAdsManager::loadMopubInters(const std::string& id) {
    if (!usable(mopubIntersId)) return;
    ensureIdsSent();
    sendMessageWithParams(JavaBridge::Sent::kLoadMopubInters, oneString("intersId", chosenId(id, mopubIntersId)));
}
