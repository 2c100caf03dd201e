// TukAdsManager: the one object through which the game asks for ads: banner, interstitials and
// rewarded videos from one of two networks (Admob, or Mopub when admobEnable is off), the
// home-screen house ad, and native ads (TukAdsManagerNative.cpp). Every request is a message
// of the native bridge; answers come back to selectors of the group "TukAdsManager" that live
// for one request. Engine thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Property.h"
#include "engine/base/Value.h"
#include "services/TukNativeAdData.h"

namespace gx {
class Node;
}

class TukAdsManager {
public:
    // The singleton; the first call makes it and sends the unit ids ("setUpAdsNetworkId").
    static TukAdsManager* getInstance();
    virtual ~TukAdsManager() = default;

    // Sends the six unit ids and the banner position, and notes that they were sent.
    void setUpAdsNetworkId();
    // The remote configuration's document; parsed and not kept.
    void handleAppData(const char* json);

    // Banner of the current network; nothing while its unit id has 4 characters or fewer.
    void setBannerVisible(bool visible);
    void showBanner();
    void hideBanner();
    void loadBanner();

    // Interstitial of the current network. `id` replaces the configured unit only when longer
    // than 9 characters (pass "" for the configured one).
    void loadInterstitial(const std::string& id);
    // Shows it; a non-empty callback runs once the Java part reports it closed (an empty one
    // keeps an older pending callback).
    void showInterstitial(const std::function<void()>& callback);
    void interstitialDidDismissScreenComplete(gx::Node* node, const gx::Value& value);

    // Rewarded video of the current network; `id` is not used.
    void loadRewardAd(const std::string& id);
    // Asks the platform; when no video is ready, starts a load. Returns the answer.
    bool isRewardAdReady();
    // Plays one; the callback gets (watched to the end, reward value) when the video ends. A
    // newer call replaces a pending callback.
    void showRewardAd(const std::function<void(bool, int)>& callback);
    void showRewardAdComplete(gx::Node* node, const gx::Value& value);
    void showVungleAds(const std::function<void(bool, int)>& callback);
    bool isVungleAdsPlayed();

    void showChartBoostHome();

    void loadAdmobBanner();
    void showAdmobBanner();
    void hideAdmobBanner();
    void loadMopubBanner();
    void showMopubBanner();
    void hideMopubBanner();
    void loadAdmobInters(const std::string& id);
    void loadMopubInters(const std::string& id);
    void showAdmobInters();
    void showMopubInters();

    // Native ads: loaded under a name, then placed over a layout node (see the .cpp).
    void loadNativeAd(const std::string& id, const std::string& name);
    void loadAdmobNative(const std::string& id, const std::string& name);
    void loadFacebookNative();
    void loadNativeSuccess(gx::Node* node, const gx::Value& value);
    bool isNativeAdAvailable(const std::string& name);
    // Fills the node's "headline", "body", "callToAction", "icon" and "image" children and sends
    // the geometry ("createNativeAd"); false when the ad is missing or the node is null.
    bool setNativeAdPositionWithNode(gx::Node* node, const std::string& name, float scale);
    void setNativeAdVisible(bool visible);
    // The stored ad of that name, or null.
    const TukNativeAdData* getNativeAd(const std::string& name) const;

    static constexpr const char* kGroup = "TukAdsManager";

    GX_PROPERTY_REF(std::string, admobBannerId, AdmobBannerId)
    GX_PROPERTY_REF(std::string, admobIntersId, AdmobIntersId)
    GX_PROPERTY_REF(std::string, admobRewardId, AdmobRewardId)
    GX_PROPERTY_REF(std::string, admobNativeId, AdmobNativeId)
    GX_PROPERTY_REF(std::string, mopubBannerId, MopubBannerId)
    GX_PROPERTY_REF(std::string, mopubIntersId, MopubIntersId)
    // true: Admob serves banner, interstitial and video; false: Mopub.
    GX_PROPERTY(bool, admobEnable, AdmobEnable)
    GX_PROPERTY(bool, adsNetworkIdSent, AdsNetworkIdSent)

protected:
    std::map<std::string, std::unique_ptr<TukNativeAdData>> nativeAds;
    std::function<void()> intersCallback;
    std::function<void(bool, int)> rewardCallback;

private:
    friend class GameServices;
    TukAdsManager();
    static void destroyInstance();
    // Sends the ids first when they have not been sent yet.
    void ensureIdsSent();

    // Grow with every registration, so that a handler whose callback made a new request of
    // the same kind leaves that request pending.
    unsigned intersRequest = 0;
    unsigned rewardRequest = 0;

    static TukAdsManager* m_sInstance;
};
