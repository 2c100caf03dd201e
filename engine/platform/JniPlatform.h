// Platform operations that the Java part of the application carries out for the engine, called
// through the JNI helper (on the desktop the host answers them). The Java part provides the
// static methods of kPlatformClass named below.
#pragma once

#include <string>

namespace gx {

// The engine's own Java class.
inline constexpr const char* kPlatformClass = "org/gyrolume/gx/GxPlatform";
// "openURL" "(Ljava/lang/String;)Z": asks the system to open the address (the store application
// for "market://" addresses). True when it was handed over.
inline constexpr const char* kOpenUrlMethod = "openURL";
inline constexpr const char* kOpenUrlSignature = "(Ljava/lang/String;)Z";

// Opens the address; false when the Java part lacks the method or refuses it.
bool openURL(const std::string& url);

}  // namespace gx
