// The native message bridge to the Java part of the application. Outgoing: a named message
// with a variant parameter, encoded as one JSON object ("calling_method_name",
// "calling_method_params") and handed to the bridge class's static Java method
// (JavaBridge::kReceiveCppMessage). Incoming: the Java part calls the exported native entry with such an object;
// it is dispatched to the callback registered under its name. JSON is handled with jansson.
// Everything runs on the engine thread; the registry has no lock.
#pragma once

#include <jansson.h>
#include <jni.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace gx {
class Node;
}

// A bridge callback: the registration's target node and the message's parameters.
using NDKCallback = std::function<void(gx::Node*, const gx::Value&)>;

// One registration.
class NDKCallbackNode {
public:
    NDKCallbackNode(const char* group, const char* name, NDKCallback selector, gx::Node* target);

    std::string getGroup() const { return group; }
    std::string getName() const { return name; }
    NDKCallback getSelector() const { return selector; }
    gx::Node* getTarget() const { return target; }

private:
    std::string group;
    std::string name;
    NDKCallback selector;
    gx::Node* target;  // not owned; passed back to the selector
};

class NDKHelper {
public:
    // Registers the callback; replaces a registration with the same group and name (the old
    // one's place is taken by the last registration, the new one goes to the end).
    static void addSelector(const char* group, const char* name, NDKCallback selector, gx::Node* target);
    // Removes that registration, if any, the last registration taking its place.
    static void removeSelectorInGroup(const char* group, const char* name);
    // Removes every registration of the group.
    static void removeSelectorsInGroup(const char* group);
    // Empties the registry.
    static void reset();

    // A new JSON value (the caller owns the reference), or null for a value with no JSON form:
    // null, unsigned, float, int-keyed maps and text that is not valid UTF-8. Members and
    // elements without a JSON form are left out.
    static json_t* getJsonFromValue(const gx::Value& value);
    // The variant value of a JSON value (null pointer: the null value); integers keep their
    // low 32 bits.
    static gx::Value getValueFromJson(json_t* json);
    // Runs the first registration named `name` (a JSON string) with the converted parameters.
    static void handleMessage(json_t* name, json_t* params);

    // The registry, in registration order as changed by the removals.
    static std::vector<NDKCallbackNode> selectorList;
};

// Sends one message to the Java part; nothing for an empty name or without the Java class.
// A null `params` sends no "calling_method_params".
void sendMessageWithParams(const std::string& name, const gx::Value& params);

// The entry through which the Java part delivers its messages, on the engine thread.
extern "C" JNIEXPORT void JNICALL Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env,
                                                                                                    jclass clazz,
                                                                                                    jstring json);
