#include "bridge/TukPlatform.h"

#include <cstdlib>
#include <ctime>

#include "engine/platform/JniHelper.h"
#include "engine/platform/JniPlatform.h"
#include "foundation/Config.h"

TukPlatform* TukPlatform::m_sIntance = nullptr;

namespace {

bool callBool(const char* className, const char* method, const char* signature,
              const std::vector<gx::JniValue>& args = {}) {
    gx::JniMethodInfo info;
    if (!gx::JniHelper::getStaticMethodInfo(info, className, method, signature)) return false;
    return gx::JniHelper::callStaticBooleanMethod(info, args);
}

// "market://details?id=%s" of the package.
std::string storePage(const std::string& packageName) { return "market://details?id=" + packageName; }

}  // namespace

TukPlatform::TukPlatform() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

TukPlatform* TukPlatform::getInstance() {
    if (!m_sIntance) m_sIntance = new TukPlatform();
    return m_sIntance;
}

void TukPlatform::destroyInstance() {
    delete m_sIntance;
    m_sIntance = nullptr;
}

bool TukPlatform::isAppInstalled(const std::string& packageName) {
    return callBool(kUtilsClass, "isAppInstalled", "(Ljava/lang/String;)Z", {packageName});
}

bool TukPlatform::isRewardAdReady() { return callBool(kUtilsClass, "isRewardAdReady", "()Z"); }

bool TukPlatform::isLoggedInFacebook() { return callBool(kUtilsClass, "isLoggedIn", "()Z"); }

bool TukPlatform::isNetworkAvailable() { return callBool(kUtilsClass, "isNetworkAvailable", "()Z"); }

std::string TukPlatform::getDeviceId() {
    gx::JniMethodInfo info;
    if (!gx::JniHelper::getStaticMethodInfo(info, kUtilsClass, "getDeviceId", "()Ljava/lang/String;")) return {};
    return gx::JniHelper::callStaticStringMethod(info);
}

bool TukPlatform::isIntersAdReady() { return callBool(kAdsClass, "isIntersReady", "()Z"); }

void TukPlatform::showNotification(const std::string& text, int delaySeconds, int id) {
    gx::JniMethodInfo info;
    if (!gx::JniHelper::getStaticMethodInfo(info, kNotificationClass, "showNotification", "(Ljava/lang/String;II)V"))
        return;
    gx::JniHelper::callStaticVoidMethod(info, {text, delaySeconds, id});
}

void TukPlatform::rate() { gx::openURL(storePage(Config::GAME_PACKAGE_NAME)); }

void TukPlatform::openOtherApp(const std::string& packageName) { gx::openURL(storePage(packageName)); }
