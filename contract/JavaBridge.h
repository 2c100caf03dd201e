// The contract between the game's native part and the Java part of the application, which the
// desktop host stands in for: the Java classes, the static methods the game calls on them with
// their JNI signatures, and the names of the messages the two sides send each other through the
// bridge class. The game calls and sends by these names, the host answers by them and the tests
// take them from here: a new query touches this header, its caller and its answerer.
#pragma once

namespace JavaBridge {

// A static method of a Java class, as the JNI helper looks it up.
struct Method {
    const char* className;
    const char* name;
    const char* signature;
};

inline constexpr const char* kBridgeClass = "com/tukgame/ndkwrapper/AndroidNDKHelper";
inline constexpr const char* kUtilsClass = "com/tukgame/lib/TukUtils";
inline constexpr const char* kAdsClass = "com/tukgame/lib/TukAdsManager";
inline constexpr const char* kNotificationClass = "com/tukgame/lib/TukNotification";

// The bridge's way into Java: one JSON object {"calling_method_name", "calling_method_params"}.
inline constexpr Method kReceiveCppMessage{kBridgeClass, "ReceiveCppMessage", "(Ljava/lang/String;)V"};

// The questions answered at once.
inline constexpr Method kIsAppInstalled{kUtilsClass, "isAppInstalled", "(Ljava/lang/String;)Z"};
inline constexpr Method kIsRewardAdReady{kUtilsClass, "isRewardAdReady", "()Z"};
inline constexpr Method kIsLoggedIn{kUtilsClass, "isLoggedIn", "()Z"};
inline constexpr Method kIsNetworkAvailable{kUtilsClass, "isNetworkAvailable", "()Z"};
inline constexpr Method kGetDeviceId{kUtilsClass, "getDeviceId", "()Ljava/lang/String;"};
inline constexpr Method kIsIntersReady{kAdsClass, "isIntersReady", "()Z"};
// The text shown once its delay in seconds has passed, under its id.
inline constexpr Method kShowNotification{kNotificationClass, "showNotification", "(Ljava/lang/String;II)V"};

// Every method the Java part provides.
inline constexpr Method kMethods[] = {kReceiveCppMessage,  kIsAppInstalled, kIsRewardAdReady, kIsLoggedIn,
                                      kIsNetworkAvailable, kGetDeviceId,    kIsIntersReady,   kShowNotification};

// The messages the game sends ("calling_method_name").
namespace Sent {
inline constexpr const char* kSetUpAdsNetworkId = "setUpAdsNetworkId";
inline constexpr const char* kLoadAdmobBanner = "loadAdmobBanner";
inline constexpr const char* kLoadMopubBanner = "loadMopubBanner";
inline constexpr const char* kShowAdmobBanner = "showAdmobBanner";
inline constexpr const char* kShowMopubBanner = "showMopubBanner";
inline constexpr const char* kHideAdmobBanner = "hideAdmobBanner";
inline constexpr const char* kHideMopubBanner = "hideMopubBanner";
inline constexpr const char* kLoadAdmobInters = "loadAdmobInters";
inline constexpr const char* kLoadMopubInters = "loadMopubInters";
inline constexpr const char* kShowAdmobInters = "showAdmobInters";
inline constexpr const char* kShowMopubInters = "showMopubInters";
inline constexpr const char* kLoadAdmobReward = "loadAdmobReward";
inline constexpr const char* kLoadMopubReward = "loadMopubReward";
inline constexpr const char* kShowAdmobReward = "showAdmobReward";
inline constexpr const char* kShowMopubReward = "showMopubReward";
inline constexpr const char* kShowChartBoostHome = "showChartBoostHome";
inline constexpr const char* kLoadAdmobNative = "loadAdmobNative";
inline constexpr const char* kLoadFacebookNative = "loadFacebookNative";
inline constexpr const char* kCreateNativeAd = "createNativeAd";
inline constexpr const char* kSetNativeAdVisible = "setNativeAdVisible";
inline constexpr const char* kAlert = "alert";
inline constexpr const char* kRateAlert = "rateAlert";
inline constexpr const char* kMyLog = "myLog";
inline constexpr const char* kSetUp = "setUp";
inline constexpr const char* kShareIntend = "shareIntend";
inline constexpr const char* kShareTwitter = "shareTwitter";
inline constexpr const char* kShareFacebook = "shareFacebook";
inline constexpr const char* kFacebookSendRequest = "facebookSendRequest";
inline constexpr const char* kDeleteAllLocalData = "deleteAllLocalData";
inline constexpr const char* kConnect = "connect";
inline constexpr const char* kSubmitScore = "submitScore";
inline constexpr const char* kUnlockAchievement = "unlockAchievement";
inline constexpr const char* kShowLeaderBoard = "showLeaderBoard";
inline constexpr const char* kShowAchievement = "showAchievement";
}  // namespace Sent

// The messages the Java part sends the game when something it started has happened.
namespace Received {
inline constexpr const char* kInterstitialDidDismissScreenComplete = "interstitialDidDismissScreenComplete";
inline constexpr const char* kShowRewardAdComplete = "showRewardAdComplete";
inline constexpr const char* kLoadNativeSuccess = "loadNativeSuccess";
inline constexpr const char* kFacebookSendRequestSuccess = "facebookSendRequestSuccess";
}  // namespace Received

}  // namespace JavaBridge
