// The native side of the Java VM contract test: one native method of jvmtest.BridgeContract
// that runs an operation of the game's bridge, platform queries or ad manager and returns a
// text the Java side checks. Built with the game's code into a shared library the VM loads.
#include <jni.h>

#include <string>

#include "bridge/NDKHelper.h"
#include "bridge/TukPlatform.h"
#include "bridge/Tuklog.h"
#include "engine/platform/JniHelper.h"
#include "engine/services/EngineServices.h"
#include "services/TukAdsManager.h"

namespace {

// Both texts outlive a single native call, so the Java side can start something in one call and
// read what came of it in a later one. The reward result stays until the next reward replaces it;
// the selector calls are emptied when taken.
std::string rewardResult = "none";
std::string selectorCalls;

std::string encode(const gx::Value& value) {
    json_t* json = NDKHelper::getJsonFromValue(value);
    if (!json) return "null";
    // Sorted keys make the text independent of map order, so Java can compare it literally.
    // JSON_ENCODE_ANY is needed because a bare number or string may be the whole value, which
    // Jansson otherwise refuses to write.
    char* text = json_dumps(json, JSON_COMPACT | JSON_SORT_KEYS | JSON_ENCODE_ANY);
    std::string out = text ? text : "";
    // The dumped text comes from malloc and the JSON value is an owned reference, so each is
    // released in its own way after the copy.
    free(text);
    json_decref(json);
    return out;
}

const char* yesNo(bool b) { return b ? "true" : "false"; }

// Makes the library's engine services on the VM's first call; they are kept while the VM runs,
// which unloads no library.
void startEngine() {
    static const gx::EngineServices* const services = new gx::EngineServices();
    (void)services;
}

// Runs the operation named by op. Those with nothing to report return an empty text, and an
// unknown name comes back as a readable message, so a misspelt operation shows up in the Java
// check.
std::string run(const std::string& op, const std::string& arg) {
    if (op == "backend") return gx::JniHelper::getBackend() == gx::JniHelper::Backend::JavaVm ? "vm" : "host";
    if (op == "log") {
        Tuklog::d("%s", arg.c_str());
        return "";
    }
    if (op == "isAppInstalled") return yesNo(TukPlatform::isAppInstalled(arg));
    if (op == "isRewardAdReady") return yesNo(TukPlatform::isRewardAdReady());
    if (op == "isIntersAdReady") return yesNo(TukPlatform::isIntersAdReady());
    if (op == "isLoggedInFacebook") return yesNo(TukPlatform::isLoggedInFacebook());
    if (op == "isNetworkAvailable") return yesNo(TukPlatform::isNetworkAvailable());
    if (op == "getDeviceId") return TukPlatform::getDeviceId();
    if (op == "showNotification") {
        TukPlatform::showNotification(arg, 30, 4);
        return "";
    }
    if (op == "rate") {
        TukPlatform::rate();
        return "";
    }
    if (op == "openOtherApp") {
        TukPlatform::openOtherApp(arg);
        return "";
    }
    if (op == "showRewardAd") {
        // Only stores the outcome, for example "true,5"; the rewardResult operation reads it.
        TukAdsManager::getInstance()->showRewardAd([](bool complete, int value) {
            rewardResult = std::string(yesNo(complete)) + "," + std::to_string(value);
        });
        return "";
    }
    if (op == "rewardResult") return rewardResult;
    if (op == "sendMixed") {
        gx::ValueMap params;
        params["f"] = 1.5f;
        params["d"] = 0.5;
        params["n"] = -7;
        // A two-byte and a four-byte character, then a byte that is not UTF-8 at all, to exercise
        // the text conversion on the way to Java.
        params["s"] = "\xC3\xA9\xF0\x9F\x98\x80";
        params["bad"] = "\xFF";
        params["v"] = gx::ValueVector{gx::Value(true), gx::Value(2.5f)};
        sendMessageWithParams("mixed", gx::Value(std::move(params)));
        return "";
    }
    if (op == "register") {
        // The name is captured by copy because arg is gone once this call returns, while the
        // selector runs later. Calls are joined by line breaks, as in "first:1", then
        // "second:null".
        NDKHelper::addSelector("JvmTest", arg.c_str(), [name = arg](gx::Node*, const gx::Value& value) {
            selectorCalls += (selectorCalls.empty() ? "" : "\n") + name + ":" + encode(value);
        }, nullptr);
        return "";
    }
    if (op == "takeCalls") {
        std::string out;
        // The swap hands over the record and leaves it empty, so each take returns only the calls
        // since the last one.
        out.swap(selectorCalls);
        return out;
    }
    return "unknown operation " + op;
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_jvmtest_BridgeContract_call(JNIEnv* env, jclass, jstring op, jstring arg) {
    startEngine();
    const std::string result =
        run(gx::JniHelper::jstringToString(env, op), gx::JniHelper::jstringToString(env, arg));
    const std::u16string utf16 = gx::JniHelper::utf8ToUtf16(result);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}
