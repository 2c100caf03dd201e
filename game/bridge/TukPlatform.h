// TukPlatform: questions answered at once by the Java part of the application (is an ad ready,
// is another game installed, is the network up, the device id) through direct static calls of
// the JNI helper, the local notification, and the two store-page actions. When the Java class or
// method is missing every query answers false or "" and nothing is called.
#pragma once

#include <string>

class TukPlatform {
public:
    // The singleton, created on first use (which seeds rand with the time); destroyed by
    // GameServices.
    static TukPlatform* getInstance();
    virtual ~TukPlatform() = default;

    // The Java utilities class (JavaBridge.h).
    static bool isAppInstalled(const std::string& packageName);
    static bool isRewardAdReady();
    static bool isLoggedInFacebook();
    static bool isNetworkAvailable();
    static std::string getDeviceId();
    // The Java ads class.
    static bool isIntersAdReady();
    // The Java notification class: the text shown once `delaySeconds` have passed.
    static void showNotification(const std::string& text, int delaySeconds, int id);
    // Opens the store page of the game itself, or of another package.
    static void rate();
    static void openOtherApp(const std::string& packageName);

private:
    friend class GameServices;
    TukPlatform();
    static void destroyInstance();
    static TukPlatform* m_sIntance;
};
