// JNI helper: static Java methods looked up by class (path with "/" separators), method name
// and JNI signature, and called with string, int and bool arguments for a void, bool or string
// result. Two back ends, chosen once, at the first lookup:
//   - the Java VM, when the code runs inside one (the library was loaded by a VM, which called
//     JNI_OnLoad; on the phone always). Threads are attached on demand and detached when they
//     end; every local reference the helper makes is released before it returns.
//   - the desktop host otherwise: a peer registered with setHost that stands in for the Java
//     part of the application. Without a registered host nothing is found.
// A method that cannot be found yields the caller's documented empty result; a Java exception
// thrown by a call is cleared and logged ("jni: ..."), and the call yields the empty result.
// Depends on base (log) only.
#pragma once

#include <jni.h>

#include <string>
#include <variant>
#include <vector>

namespace gx {

// An argument or a result: nothing (void), bool ("Z"), int ("I") or string ("Ljava/lang/String;").
using JniValue = std::variant<std::monostate, bool, int, std::string>;

// The desktop stand-in for the Java part, registered with JniHelper::setHost.
class JniHost {
public:
    virtual ~JniHost() = default;
    // True when the host answers this static method.
    virtual bool hasStaticMethod(const std::string& className, const std::string& methodName,
                                 const std::string& signature) = 0;
    // Runs a method that hasStaticMethod accepted; the arguments match the signature. Returns a
    // value of the signature's result type (monostate for void); another type reads as empty.
    virtual JniValue callStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, const std::vector<JniValue>& args) = 0;
};

// One static method found by JniHelper::getStaticMethodInfo. Move-only; releases the class
// reference it holds when destroyed. Use it on the thread that looked it up.
class JniMethodInfo {
public:
    JniMethodInfo() = default;
    ~JniMethodInfo();
    JniMethodInfo(JniMethodInfo&& other) noexcept;
    JniMethodInfo& operator=(JniMethodInfo&& other) noexcept;
    JniMethodInfo(const JniMethodInfo&) = delete;
    JniMethodInfo& operator=(const JniMethodInfo&) = delete;

    bool isValid() const { return _valid; }
    const std::string& getClassName() const { return _className; }
    const std::string& getMethodName() const { return _methodName; }
    const std::string& getSignature() const { return _signature; }

    // The Java VM back end's handles (null with the host).
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

private:
    friend class JniHelper;
    void clear();

    bool _valid = false;
    std::string _className;
    std::string _methodName;
    std::string _signature;
};

class JniHelper {
public:
    enum class Backend { JavaVm, Host };

    // The back end in use, fixed by the first call of this or of a lookup.
    static Backend getBackend();

    // The VM the code runs in (JNI_OnLoad sets it); null when there is none.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's JNI environment, attaching the thread to the VM when needed; null
    // without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // The desktop host (not owned; null to remove it). Used only by the host back end.
    static void setHost(JniHost* host);
    static JniHost* getHost();

    // Finds the static method. False (info left invalid, one logged line) when the class or the
    // method is missing or the signature is not one of the supported forms.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    // Calls it. The arguments must match the signature (a broken contract asserts and calls
    // nothing); a failed call returns false or "".
    static void callStaticVoidMethod(const JniMethodInfo& info, const std::vector<JniValue>& args = {});
    static bool callStaticBooleanMethod(const JniMethodInfo& info, const std::vector<JniValue>& args = {});
    static std::string callStaticStringMethod(const JniMethodInfo& info, const std::vector<JniValue>& args = {});

    // The text of a Java string as UTF-8 ("" for null). With the VM the UTF-16 text is
    // converted here: an unpaired surrogate becomes U+FFFD, so the result is always valid
    // UTF-8 and nothing past the string is read. With the host, `s` is a JniHostString.
    static std::string jstringToString(JNIEnv* env, jstring s);

    // UTF-8 to UTF-16 and back; malformed input becomes U+FFFD, never read past its end.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const char16_t* text, size_t length);

    // Back to the state at start: no host, back end not chosen (tests of the desktop build).
    static void resetForTests();
};

// A Java string made by the desktop host for the game's native entries, which take a jstring.
// Valid while the object lives.
class JniHostString {
public:
    explicit JniHostString(std::string text);
    JniHostString(const JniHostString&) = delete;
    JniHostString& operator=(const JniHostString&) = delete;

    jstring get() const { return reinterpret_cast<jstring>(const_cast<JniHostString*>(this)); }
    const std::string& text() const { return _text; }
    // The object behind a jstring made by get(), or null when `s` is something else.
    static const JniHostString* from(jstring s);

private:
    static constexpr unsigned kMagic = 0x4a6e5374;  // marks objects of this class
    unsigned _magic = kMagic;
    std::string _text;
};

}  // namespace gx
