// The JNI helper's front: choosing the back end, signature checks, the host back end and the
// UTF-8/UTF-16 conversions. The Java VM back end is in JniJavaVm.cpp.
#include "engine/platform/JniHelper.h"

#include <atomic>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/JniInternal.h"

namespace gx {

namespace {

std::atomic<JavaVM*> javaVm{nullptr};
// -1 while not chosen, else the Backend value.
std::atomic<int> chosenBackend{-1};
// Looked up again at each call instead of being stored in a JniMethodInfo, so replacing or
// removing the host also affects infos found earlier.
JniHost* desktopHost = nullptr;

constexpr char16_t kReplacement = 0xFFFD;

bool argumentMatches(const JniValue& value, jni::Type type) {
    switch (type) {
        case jni::Type::Bool: return std::holds_alternative<bool>(value);
        case jni::Type::Int: return std::holds_alternative<int>(value);
        case jni::Type::String: return std::holds_alternative<std::string>(value);
        case jni::Type::Void: return false;
    }
    return false;
}

// The parsed signature when the call is well formed for a result of `expected`.
bool checkCall(const JniMethodInfo& info, const std::vector<JniValue>& args, jni::Type expected,
               jni::Signature& signature) {
    // An info from a failed lookup is refused without an assert, so a caller may skip the check of
    // the lookup and just get the empty result.
    if (!info.isValid()) return false;
    // The count is compared before the loop, which keeps signature.args[i] in range. For
    // "(Ljava/lang/String;I)Z" the arguments {"a", 3} pass with expected Bool; {"a"} fails on the
    // count and {"a", true} on the second type.
    bool ok = jni::parseSignature(info.getSignature(), signature) && signature.result == expected &&
              signature.args.size() == args.size();
    for (size_t i = 0; ok && i < args.size(); ++i) ok = argumentMatches(args[i], signature.args[i]);
    GX_ASSERT(ok, "JNI call: arguments or result type do not match the method's signature");
    return ok;
}

JniValue hostCall(const JniMethodInfo& info, const std::vector<JniValue>& args) {
    // The host may have been removed since the lookup; the empty value then reads as false or ""
    // in the typed calls.
    if (!desktopHost) return {};
    return desktopHost->callStaticMethod(info.getClassName(), info.getMethodName(), info.getSignature(), args);
}

// The three typed calls all pass through here. The signature parsed by the check is handed on to
// vmCall, which picks the JNI function from its result type.
JniValue call(const JniMethodInfo& info, const std::vector<JniValue>& args, jni::Type expected) {
    jni::Signature signature;
    if (!checkCall(info, args, expected, signature)) return {};
    if (JniHelper::getBackend() == JniHelper::Backend::JavaVm) return jni::vmCall(info, signature, args);
    return hostCall(info, args);
}

}  // namespace

namespace jni {

// One cursor, i, walks the text and readType moves it only past a code it accepts. "(IZ)V" gives
// args Int and Bool, then result Void with i at 5, the length. After a false return `out` may hold
// the arguments read so far.
bool parseSignature(const std::string& text, Signature& out) {
    static const std::string kString = "Ljava/lang/String;";
    out = Signature{};
    size_t i = 0;
    auto readType = [&](bool allowVoid, Type& type) {
        if (i >= text.size()) return false;
        switch (text[i]) {
            case 'Z': type = Type::Bool; ++i; return true;
            case 'I': type = Type::Int; ++i; return true;
            case 'V':
                if (!allowVoid) return false;
                type = Type::Void;
                ++i;
                return true;
            case 'L':
                // The whole class name must follow, so any other class, an array or a cut-off name
                // is refused.
                if (text.compare(i, kString.size(), kString) != 0) return false;
                type = Type::String;
                i += kString.size();
                return true;
            default: return false;
        }
    };
    if (text.empty() || text[i++] != '(') return false;
    while (i < text.size() && text[i] != ')') {
        Type type;
        if (!readType(false, type)) return false;
        out.args.push_back(type);
    }
    // The loop also stops at the end of the text, as for "(I", where no closing parenthesis was
    // met.
    if (i >= text.size()) return false;
    ++i;  // ')'
    // Exactly one result code may follow: "()" has none and "()VV" leaves a character over, so
    // both fail.
    return readType(true, out.result) && i == text.size();
}

}  // namespace jni

JniMethodInfo::~JniMethodInfo() { clear(); }

// The member initialisers have already run, so the clear() inside the assignment finds null
// handles and releases nothing.
JniMethodInfo::JniMethodInfo(JniMethodInfo&& other) noexcept { *this = std::move(other); }

JniMethodInfo& JniMethodInfo::operator=(JniMethodInfo&& other) noexcept {
    if (this != &other) {
        // The reference held so far must go before its handle is overwritten, or it would leak.
        clear();
        // The source is left with null handles and invalid, so its destructor does not release the
        // reference a second time.
        env = std::exchange(other.env, nullptr);
        classID = std::exchange(other.classID, nullptr);
        methodID = std::exchange(other.methodID, nullptr);
        _valid = std::exchange(other._valid, false);
        _className = std::move(other._className);
        _methodName = std::move(other._methodName);
        _signature = std::move(other._signature);
    }
    return *this;
}

// Drops the handles and the valid flag but keeps the names. Nulling the handles makes a repeated
// call harmless; with the host they are null from the start and nothing is released.
void JniMethodInfo::clear() {
    if (env && classID) jni::vmRelease(env, classID);
    env = nullptr;
    classID = nullptr;
    methodID = nullptr;
    _valid = false;
}

JniHelper::Backend JniHelper::getBackend() {
    int chosen = chosenBackend.load();
    if (chosen < 0) {
        int wanted = static_cast<int>(javaVm.load() ? Backend::JavaVm : Backend::Host);
        // Succeeds only while the value is still -1. When two threads choose at once the first one
        // wins, and the load below gives both the same answer. A VM set after this point no longer
        // changes the choice.
        chosenBackend.compare_exchange_strong(chosen, wanted);
        chosen = chosenBackend.load();
    }
    return static_cast<Backend>(chosen);
}

void JniHelper::setJavaVM(JavaVM* vm) { javaVm.store(vm); }

JavaVM* JniHelper::getJavaVM() { return javaVm.load(); }

void JniHelper::setHost(JniHost* host) { desktopHost = host; }

JniHost* JniHelper::getHost() { return desktopHost; }

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    // Releases what an earlier lookup left in `info`, so a failed lookup cannot leave the old
    // method callable.
    info = JniMethodInfo();
    if (!className || !methodName || !signature) return false;
    jni::Signature parsed;
    // Checked before either back end is asked, so both accept the same forms: "(J)V" is refused
    // even if the class has such a method.
    if (!jni::parseSignature(signature, parsed)) {
        log("jni: unsupported signature %s of %s.%s", signature, className, methodName);
        return false;
    }
    bool found = false;
    if (getBackend() == Backend::JavaVm) {
        found = jni::vmLookup(info, className, methodName, signature);
    } else {
        found = desktopHost && desktopHost->hasStaticMethod(className, methodName, signature);
    }
    if (!found) {
        info = JniMethodInfo();
        log("jni: no static method %s.%s %s", className, methodName, signature);
        return false;
    }
    // Set only after the back end has found the method. The VM lookup fills just the handles; the
    // names kept here serve the host call and the log lines.
    info._valid = true;
    info._className = className;
    info._methodName = methodName;
    info._signature = signature;
    return true;
}

void JniHelper::callStaticVoidMethod(const JniMethodInfo& info, const std::vector<JniValue>& args) {
    call(info, args, jni::Type::Void);
}

bool JniHelper::callStaticBooleanMethod(const JniMethodInfo& info, const std::vector<JniValue>& args) {
    JniValue result = call(info, args, jni::Type::Bool);
    // Null when the call yielded no bool, so false can mean either that the method returned false
    // or that the call failed.
    const bool* value = std::get_if<bool>(&result);
    return value && *value;
}

std::string JniHelper::callStaticStringMethod(const JniMethodInfo& info, const std::vector<JniValue>& args) {
    JniValue result = call(info, args, jni::Type::String);
    std::string* value = std::get_if<std::string>(&result);
    return value ? std::move(*value) : std::string();
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring s) {
    if (!s) return {};
    // What `s` points to depends on the back end: a VM reference here, a JniHostString below.
    // `env` matters only for the VM.
    if (getBackend() == Backend::JavaVm) return env ? jni::vmStringToUtf8(env, s) : std::string();
    const JniHostString* hostString = JniHostString::from(s);
    GX_ASSERT(hostString, "a jstring given to the desktop back end must be a JniHostString");
    return hostString ? hostString->text() : std::string();
}

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for the whole result, as no character takes more UTF-16 units than UTF-8 bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c;
        const size_t length = decodeUtf8(text, i, c);
        // A length of 0 marks malformed input. Skipping a single byte guarantees progress and lets
        // decoding resume at the next byte.
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves of 10. U+1F600 leaves 0xF600, whose
            // halves 0x3D and 0x200 give the pair D83D DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // Looks at the next unit only when there is one, so a high surrogate at the very end
        // counts as unpaired. D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is already used up.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // a surrogate without its partner
        }
        appendUtf8(out, c);
    }
    return out;
}

// The VM pointer stays as it is, so the next choice of back end still takes it into account.
void JniHelper::resetForTests() {
    desktopHost = nullptr;
    chosenBackend.store(-1);
}

JniHostString::JniHostString(std::string text) : _text(std::move(text)) {}

// Tells the host's strings by the mark stored in the object. It reads through the pointer, so `s`
// must be null or point to a readable object; jstringToString calls it only with the host back
// end.
const JniHostString* JniHostString::from(jstring s) {
    const auto* object = reinterpret_cast<const JniHostString*>(s);
    return object && object->_magic == kMagic ? object : nullptr;
}

}  // namespace gx
