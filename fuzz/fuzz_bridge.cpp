// The bridge's native entry: arbitrary text as a message from the Java part, delivered while the
// game's own callbacks (reward video, interstitial, native ad, invitation) wait for their answers.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "bridge/NDKHelper.h"
#include "bridge/TukUtils.h"
#include "engine/platform/JniHelper.h"
#include "services/TukAdsManager.h"

namespace {

// Puts every callback the game registers for an answer in place, as after the requests.
void awaitEveryAnswer() {
    TukAdsManager* ads = TukAdsManager::getInstance();
    ads->showRewardAd([](bool, int) {});
    ads->showInterstitial([] {});
    ads->loadNativeAd("", "fuzz");
    TukUtils::getInstance()->inviteFacebook([](gx::Node*, const gx::Value&) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    awaitEveryAnswer();
    gx::JniHostString message(gxfuzz::textOf(data, size));
    Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(nullptr, nullptr, message.get());
    TukAdsManager::getInstance()->isNativeAdAvailable("fuzz");
    return 0;
}
