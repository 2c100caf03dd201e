/*
 * Answers platform questions by looking up a static Java method and calling it through JNI, with
 * the yes/no questions sharing one helper. Lookups are repeated on each call and no answer is
 * kept. The store actions open a market link instead of calling the bridge class.
 */
#include "bridge/TukPlatform.h"

#include <cstdlib>
#include <ctime>

#include "contract/JavaBridge.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniPlatform.h"
#include "foundation/Config.h"

// Owned; null before the first getInstance() and again after destroyInstance().
TukPlatform* TukPlatform::m_sIntance = nullptr;

namespace {

bool lookUp(gx::JniMethodInfo& info, const JavaBridge::Method& method) {
    return gx::JniHelper::getStaticMethodInfo(info, method.className, method.name, method.signature);
}

bool callBool(const JavaBridge::Method& method, const std::vector<gx::JniValue>& args = {}) {
    gx::JniMethodInfo info;
    // False thus means either "no" or "could not ask"; callers cannot tell the two apart.
    if (!lookUp(info, method)) return false;
    return gx::JniHelper::callStaticBooleanMethod(info, args);
}

// "market://details?id=%s" of the package.
std::string storePage(const std::string& packageName) { return "market://details?id=" + packageName; }

}  // namespace

// The rand sequence is shared by the whole process, so creating this object restarts it, as
// creating TukUtils does.
TukPlatform::TukPlatform() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

TukPlatform* TukPlatform::getInstance() {
    if (!m_sIntance) m_sIntance = new TukPlatform();
    return m_sIntance;
}

void TukPlatform::destroyInstance() {
    delete m_sIntance;
    // Clearing the pointer lets a later getInstance() build a new object instead of returning the
    // deleted one.
    m_sIntance = nullptr;
}

bool TukPlatform::isAppInstalled(const std::string& packageName) {
    return callBool(JavaBridge::kIsAppInstalled, {packageName});
}

bool TukPlatform::isRewardAdReady() { return callBool(JavaBridge::kIsRewardAdReady); }

bool TukPlatform::isLoggedInFacebook() { return callBool(JavaBridge::kIsLoggedIn); }

bool TukPlatform::isNetworkAvailable() { return callBool(JavaBridge::kIsNetworkAvailable); }

std::string TukPlatform::getDeviceId() {
    gx::JniMethodInfo info;
    if (!lookUp(info, JavaBridge::kGetDeviceId)) return {};
    return gx::JniHelper::callStaticStringMethod(info);
}

bool TukPlatform::isIntersAdReady() { return callBool(JavaBridge::kIsIntersReady); }

void TukPlatform::showNotification(const std::string& text, int delaySeconds, int id) {
    gx::JniMethodInfo info;
    if (!lookUp(info, JavaBridge::kShowNotification)) return;
    // The argument order has to follow the Java method's signature: text, delay, id.
    gx::JniHelper::callStaticVoidMethod(info, {text, delaySeconds, id});
}

void TukPlatform::rate() { gx::openURL(storePage(Config::GAME_PACKAGE_NAME)); }

void TukPlatform::openOtherApp(const std::string& packageName) { gx::openURL(storePage(packageName)); }
