// The JNI helper's Java VM back end: used when the code runs inside a VM, which hands itself
// over in JNI_OnLoad. Threads that are not yet attached are attached on first use and
// detached when they end. Every local reference made here is released before returning, and
// every pending exception is cleared, so callers never see one.
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniInternal.h"

namespace gx {

namespace {

// The class loader current when the library was loaded; classes of the application are found
// through it from threads whose own lookup sees only the system classes.
jobject applicationClassLoader = nullptr;
// A method ID is not a reference and needs no release, unlike the loader, which has to be held by
// a global one. Both are set while the library loads and only read afterwards.
jmethodID loadClassMethod = nullptr;

// Detaches a thread that this back end attached when the thread ends.
struct ThreadAttachment {
    // Stays null on a thread that was attached already, so such a thread is never detached from
    // here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment attachment;

// True when an exception was pending; it is cleared.
bool clearException(JNIEnv* env) {
    // Most JNI functions must not be called while an exception is pending, so this runs after each
    // step that can throw and before the next one.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes zero and
// characters above U+FFFF differently. The caller owns the local reference; null means the string
// could not be made.
jstring newJavaString(JNIEnv* env, const std::string& text) {
    std::u16string utf16 = JniHelper::utf8ToUtf16(text);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (clearException(env)) return nullptr;
    return s;
}

// Runs on the thread that loads the library. If a step fails, the loader stays null and findClass
// relies on FindClass alone.
void captureClassLoader(JNIEnv* env) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (clearException(env) || !threadClass) return;
    jmethodID currentThread = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jmethodID getLoader = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!clearException(env) && currentThread && getLoader && loaderClass) {
        jobject thread = env->CallStaticObjectMethod(threadClass, currentThread);
        // After an exception the returned reference means nothing, so it is treated as null and
        // not used further.
        if (clearException(env)) thread = nullptr;
        jobject loader = thread ? env->CallObjectMethod(thread, getLoader) : nullptr;
        if (clearException(env)) loader = nullptr;
        loadClassMethod = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // The local reference dies when JNI_OnLoad returns; the global one keeps the loader usable
        // later and from other threads.
        if (!clearException(env) && loader && loadClassMethod) applicationClassLoader = env->NewGlobalRef(loader);
        if (loader) env->DeleteLocalRef(loader);
        if (thread) env->DeleteLocalRef(thread);
    }
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(threadClass);
}

jclass findClass(JNIEnv* env, const char* className) {
    jclass found = env->FindClass(className);
    // The failed search leaves an exception pending, which has to be cleared before the loader can
    // be tried. The class is returned as a local reference that the caller must release.
    if (!clearException(env) && found) return found;
    if (!applicationClassLoader || !loadClassMethod) return nullptr;
    // loadClass takes the name with dots where FindClass takes slashes: "a/b/C" becomes "a.b.C".
    std::string dotted = className;
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = newJavaString(env, dotted);
    if (!name) return nullptr;
    auto* loaded = static_cast<jclass>(env->CallObjectMethod(applicationClassLoader, loadClassMethod, name));
    // Deleting a local reference is among the few calls allowed with an exception pending, so it
    // can come before the check.
    env->DeleteLocalRef(name);
    if (clearException(env)) return nullptr;
    return loaded;
}

}  // namespace

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; another status, such as an unsupported
    // version, ends here.
    if (status != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("jni: could not attach the thread to the Java VM");
        return nullptr;
    }
    // Recorded only after this code attached the thread, which makes the thread-local destructor
    // detach it at thread end.
    attachment.vm = vm;
    return env;
}

namespace jni {

// Fills `info` only on success. The class reference then belongs to it and is released through
// vmRelease by its clear().
bool vmLookup(JniMethodInfo& info, const char* className, const char* methodName, const char* signature) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return false;
    jclass classID = findClass(env, className);
    if (!classID) return false;
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    // Looking up a static method can run the class's static initialiser, so the exception may be
    // something other than a missing method.
    if (clearException(env) || !methodID) {
        env->DeleteLocalRef(classID);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

JniValue vmCall(const JniMethodInfo& info, const Signature& signature, const std::vector<JniValue>& args) {
    JNIEnv* env = info.env;
    if (!env || !info.classID || !info.methodID) return {};
    // One union per argument, filled through the field for its type. The types were matched to the
    // signature before the call, since the VM would not check them here.
    std::vector<jvalue> values(args.size());
    // Local references to delete at the end. An attached native thread does not return to Java, so
    // without this they would pile up until it detaches.
    std::vector<jobject> made;
    bool ok = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (const auto* b = std::get_if<bool>(&args[i])) {
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else if (const auto* n = std::get_if<int>(&args[i])) {
            values[i].i = *n;
        } else if (const auto* s = std::get_if<std::string>(&args[i])) {
            jstring js = newJavaString(env, *s);
            // The loop goes on after a failure; the call is then skipped, but the strings already
            // made are still released below.
            if (!js) ok = false;
            values[i].l = js;
            made.push_back(js);
        }
    }
    JniValue result;
    if (ok) {
        switch (signature.result) {
            case Type::Void:
                env->CallStaticVoidMethodA(info.classID, info.methodID, values.data());
                break;
            case Type::Bool: {
                jboolean r = env->CallStaticBooleanMethodA(info.classID, info.methodID, values.data());
                result = r != JNI_FALSE;
                break;
            }
            case Type::Int:
                result = static_cast<int>(env->CallStaticIntMethodA(info.classID, info.methodID, values.data()));
                break;
            case Type::String: {
                auto* r = static_cast<jstring>(env->CallStaticObjectMethodA(info.classID, info.methodID, values.data()));
                // With an exception pending the string must not be read. It is only tested here,
                // not cleared, so that the common check below can log it.
                if (!env->ExceptionCheck()) result = vmStringToUtf8(env, r);
                if (r) env->DeleteLocalRef(r);
                break;
            }
        }
        if (clearException(env)) {
            log("jni: %s.%s %s threw; its result is ignored", info.getClassName().c_str(),
                info.getMethodName().c_str(), info.getSignature().c_str());
            // A value returned by a call that threw is undefined, so the one stored above is
            // thrown away.
            result = JniValue();
        }
    } else {
        log("jni: could not make the arguments of %s.%s", info.getClassName().c_str(), info.getMethodName().c_str());
    }
    for (jobject object : made)
        if (object) env->DeleteLocalRef(object);
    return result;
}

// This is a local reference, valid only on the thread that made the lookup.
void vmRelease(JNIEnv* env, jclass classID) { env->DeleteLocalRef(classID); }

std::string vmStringToUtf8(JNIEnv* env, jstring s) {
    if (!s) return {};
    // Counted in UTF-16 units, not in characters or bytes, which is also what GetStringRegion
    // expects.
    jsize length = env->GetStringLength(s);
    std::u16string utf16(static_cast<size_t>(length), u'\0');
    // Copies the text into our own buffer, so there is nothing to hand back to the VM.
    if (length > 0) env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    if (clearException(env)) return {};
    return JniHelper::utf16ToUtf8(utf16.data(), utf16.size());
}

}  // namespace jni

}  // namespace gx

// The VM calls this when it loads the library: from then on the code runs inside a Java VM.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // Has to precede the first use of the helper, as the back end is chosen by whether a VM is
    // known.
    gx::JniHelper::setJavaVM(vm);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) gx::captureClassLoader(env);
    // Tells the VM which JNI version the library needs; it matches the version asked of GetEnv.
    return JNI_VERSION_1_6;
}
