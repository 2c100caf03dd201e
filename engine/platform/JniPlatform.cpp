/*
 * Forwards an address to the Java part through one lookup and call, giving false when either
 * fails.
 */
#include "engine/platform/JniPlatform.h"

#include "engine/platform/JniHelper.h"

namespace gx {

bool openURL(const std::string& url) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kPlatformClass, kOpenUrlMethod, kOpenUrlSignature)) return false;
    return JniHelper::callStaticBooleanMethod(info, {url});
}

}  // namespace gx
