/*
 * Converts between the engine's variant values and jansson trees in both directions, and routes
 * incoming messages through one static list of callbacks. An outgoing message is built as a JSON
 * object, dumped to text and passed to a static Java method. An incoming text is parsed, its name
 * is compared with the list in order, and the first match is called with the converted parameters.
 * Both conversions recurse into maps and arrays. A callback may change the list while its own
 * message is being dispatched, which shapes how the dispatch loop copies and leaves.
 */
#include "bridge/NDKHelper.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "contract/JavaBridge.h"
#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"

std::vector<NDKCallbackNode> NDKHelper::selectorList;

namespace {

// Tag of the incoming texts in the log.
constexpr const char* kLogTag = "NDKHelper: ";

// Removes the entry at `index` by moving the last one into its place.
void swapRemove(std::vector<NDKCallbackNode>& list, size_t index) {
    // The test avoids moving the last element onto itself. Removing index 1 from [a, b, c, d]
    // gives [a, d, c], so the order of the remaining entries is not kept.
    if (index + 1 != list.size()) list[index] = std::move(list.back());
    list.pop_back();
}

// Releases a JSON reference at the end of a scope.
struct JsonRef {
    // Owned reference; null when building or parsing produced nothing.
    json_t* json;
    ~JsonRef() {
        if (json) json_decref(json);
    }
};

}  // namespace

// A std::string cannot be built from a null pointer, so null is stored as "". Null and ""
// therefore denote the same group or name.
NDKCallbackNode::NDKCallbackNode(const char* group, const char* name, NDKCallback selector, gx::Node* target)
    : group(group ? group : ""), name(name ? name : ""), selector(std::move(selector)), target(target) {}

void NDKHelper::addSelector(const char* group, const char* name, NDKCallback selector, gx::Node* target) {
    // Removing first keeps a group and name pair unique. The same name can still be registered
    // under several groups.
    removeSelectorInGroup(group, name);
    selectorList.emplace_back(group, name, std::move(selector), target);
}

void NDKHelper::removeSelectorInGroup(const char* group, const char* name) {
    const std::string g = group ? group : "";
    const std::string n = name ? name : "";
    for (size_t i = 0; i < selectorList.size(); ++i) {
        if (selectorList[i].getName() == n && selectorList[i].getGroup() == g) {
            swapRemove(selectorList, i);
            return;
        }
    }
}

void NDKHelper::removeSelectorsInGroup(const char* group) {
    const std::string g = group ? group : "";
    // The index advances only when nothing was removed. Removing x from groups [x, y, x] gives [x,
    // y] and then [y], both at index 0, before the index moves on.
    for (size_t i = 0; i < selectorList.size();) {
        if (selectorList[i].getGroup() == g)
            swapRemove(selectorList, i);  // look at the moved one next
        else
            ++i;
    }
}

void NDKHelper::reset() { selectorList.clear(); }

json_t* NDKHelper::getJsonFromValue(const gx::Value& value) {
    using Type = gx::Value::Type;
    switch (value.getType()) {
        case Type::Map: {
            json_t* object = json_object();
            for (const auto& [key, member] : value.asValueMap()) {
                json_t* converted = getJsonFromValue(member);
                // Takes the reference; refuses (and releases it) for a key that is not UTF-8.
                if (converted) json_object_setn_new(object, key.data(), key.size(), converted);
            }
            return object;
        }
        case Type::Vector: {
            json_t* array = json_array();
            for (const auto& element : value.asValueVector()) {
                // Skipping an element shifts the later ones: an int 1, a null and an int 2 become
                // [1, 2], so positions need not match the source vector.
                if (json_t* converted = getJsonFromValue(element)) json_array_append_new(array, converted);
            }
            return array;
        }
        case Type::Bool: return json_boolean(value.asBool());
        case Type::Int: return json_integer(static_cast<json_int_t>(value.asInt()));
        case Type::Double: return json_real(value.asDouble());  // null for NaN and infinities
        case Type::String: {
            const std::string text = value.asString();
            // The explicit length keeps zero bytes inside the text, where a C string would end
            // early.
            return json_stringn(text.data(), text.size());  // null when not valid UTF-8
        }
        case Type::Null:
        case Type::Unsigned:
        case Type::Float:
        case Type::IntKeyMap: return nullptr;
    }
    return nullptr;
}

gx::Value NDKHelper::getValueFromJson(json_t* json) {
    // Lets a message without parameters through: the lookup of the missing member gives a null
    // pointer, and the callback receives the null value.
    if (!json) return gx::Value();
    switch (json_typeof(json)) {
        case JSON_OBJECT: {
            gx::ValueMap map;
            const char* key;
            size_t keyLength;
            json_t* member;
            json_object_keylen_foreach(json, key, keyLength, member) {
                map[std::string(key, keyLength)] = getValueFromJson(member);
            }
            return gx::Value(std::move(map));
        }
        case JSON_ARRAY: {
            gx::ValueVector vector;
            vector.reserve(json_array_size(json));
            size_t index;
            json_t* element;
            // JSON nulls stay in the vector as null values, so here positions are preserved,
            // unlike in the opposite direction.
            json_array_foreach(json, index, element) { vector.push_back(getValueFromJson(element)); }
            return gx::Value(std::move(vector));
        }
        case JSON_TRUE: return gx::Value(true);
        case JSON_FALSE: return gx::Value(false);
        // The cast through uint32_t wraps instead of clamping: 4294967295 becomes -1 and
        // 4294967296 becomes 0.
        case JSON_INTEGER: return gx::Value(static_cast<int>(static_cast<uint32_t>(json_integer_value(json))));
        case JSON_REAL: return gx::Value(json_real_value(json));
        case JSON_STRING: return gx::Value(std::string(json_string_value(json), json_string_length(json)));
        case JSON_NULL: return gx::Value();
    }
    return gx::Value();
}

// The group plays no part in the match. When two groups hold the same name, only the one nearer
// the front runs, and a removal can change which one that is.
void NDKHelper::handleMessage(json_t* name, json_t* params) {
    if (!name || !json_is_string(name)) return;
    const std::string methodName(json_string_value(name), json_string_length(name));
    for (const auto& registration : selectorList) {
        if (registration.getName() != methodName) continue;
        // Copies: the selector may change the registry (most remove themselves).
        NDKCallback selector = registration.getSelector();
        gx::Node* target = registration.getTarget();
        gx::Value value = getValueFromJson(params);
        gx::log("function name %s", methodName.c_str());
        // Calling an empty std::function would throw, hence the test. From this call on
        // `registration` may dangle, because the selector can move or erase list entries.
        if (selector) selector(target, value);
        gx::log("chua rash %s", methodName.c_str());
        // Leaving here also keeps the loop from advancing an iterator that the selector may have
        // invalidated.
        return;
    }
}

void sendMessageWithParams(const std::string& name, const gx::Value& params) {
    if (name.empty()) return;
    // The scope owns the message, so the early returns below release it too.
    JsonRef message{json_object()};
    json_object_set_new(message.json, "calling_method_name", json_stringn(name.data(), name.size()));
    if (!params.isNull()) {
        if (json_t* converted = NDKHelper::getJsonFromValue(params))
            json_object_set_new(message.json, "calling_method_params", converted);
    }
    gx::JniMethodInfo method;
    if (!gx::JniHelper::getStaticMethodInfo(method, JavaBridge::kReceiveCppMessage.className,
                                            JavaBridge::kReceiveCppMessage.name,
                                            JavaBridge::kReceiveCppMessage.signature))
        return;
    char* text = json_dumps(message.json, JSON_COMPACT | JSON_ENSURE_ASCII);
    if (!text) return;
    std::string encoded(text);
    free(text);
    gx::JniHelper::callStaticVoidMethod(method, {encoded});
}

extern "C" JNIEXPORT void JNICALL Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass,
                                                                                                    jstring json) {
    // Nothing may unwind into the Java VM: a throwing selector costs a log line, not the process.
    gx::runGuarded("NDKHelper", [env, json] {
        const std::string text = gx::JniHelper::jstringToString(env, json);
        json_error_t error;
        // The tree must outlive the dispatch, since json_object_get returns borrowed references
        // into it. An array at the top level also parses, but has no members, so handleMessage
        // sees a null name and ignores it.
        JsonRef root{json_loadb(text.data(), text.size(), 0, &error)};
        if (!root.json) {
            std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
            return;
        }
        gx::logText(kLogTag + text);
        NDKHelper::handleMessage(json_object_get(root.json, "calling_method_name"),
                                 json_object_get(root.json, "calling_method_params"));
    });
}
