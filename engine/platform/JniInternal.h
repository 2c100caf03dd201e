// Internals of the JNI helper shared by its two back ends; other modules use JniHelper.h.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/JniHelper.h"

namespace gx::jni {

enum class Type { Void, Bool, Int, String };

// A signature of the supported forms: "(" argument codes ")" result code, where an argument is
// Z, I or Ljava/lang/String; and the result one of those or V.
struct Signature {
    std::vector<Type> args;
    Type result = Type::Void;
};
bool parseSignature(const std::string& text, Signature& out);

// The Java VM back end (JniJavaVm.cpp).
bool vmLookup(JniMethodInfo& info, const char* className, const char* methodName, const char* signature);
JniValue vmCall(const JniMethodInfo& info, const Signature& signature, const std::vector<JniValue>& args);
void vmRelease(JNIEnv* env, jclass classID);
std::string vmStringToUtf8(JNIEnv* env, jstring s);

}  // namespace gx::jni
