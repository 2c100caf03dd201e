// The bridge's registry, its JSON mappings and its native entry, driven directly (no Java part:
// the JNI helper finds nothing, as when the Java classes are absent).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "bridge/TukPlatform.h"
#include "contract/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"

namespace {

// Goes through the native entry itself, so parsing, logging, lookup and exception handling all
// take part. The host string must stay alive until the entry returns.
void deliver(const std::string& text) {
    gx::JniHostString javaString(text);
    Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(nullptr, nullptr, javaString.get());
}

// The registrations from front to back as "group/name". The order matters because an incoming name
// goes to the first match.
std::vector<std::string> registry() {
    std::vector<std::string> out;
    for (const auto& r : NDKHelper::selectorList) out.push_back(r.getGroup() + "/" + r.getName());
    return out;
}

// The selector list is static, and recorded callbacks hold a pointer to the fixture. It is emptied
// before each test for a known start and afterwards so that no callback outlives its fixture.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override { NDKHelper::reset(); }
    void TearDown() override { NDKHelper::reset(); }

    // Registers a selector under (group, name) that records what it is called with.
    void record(const char* group, const char* name) {
        NDKHelper::addSelector(
            group, name,
            [this, tag = std::string(group) + "/" + name](gx::Node*, const gx::Value& v) {
                calls.push_back(tag);
                values.push_back(v);
            },
            nullptr);
    }

    // `calls` and `values` grow together: entries with the same index come from the same call.
    std::vector<std::string> calls;
    std::vector<gx::Value> values;
};

TEST_F(Bridge, ReRegisteringReplacesAndRemovalMovesTheLastRegistrationIntoThePlace) {
    record("A", "a");
    record("A", "b");
    record("B", "c");
    record("A", "d");
    int replaced = 0;
    NDKHelper::addSelector(
        "A", "b", [&](gx::Node*, const gx::Value&) { ++replaced; }, nullptr);
    // Re-registering removes the old entry and then appends the new one. From a, b, c, d the last
    // entry, d, moves into b's place, giving a, d, c, and the new b goes to the end.
    EXPECT_EQ(registry(), (std::vector<std::string>{"A/a", "A/d", "B/c", "A/b"}));
    deliver(R"({"calling_method_name":"b"})");
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(calls.empty()) << "the old callback is gone";

    NDKHelper::removeSelectorInGroup("A", "a");
    // Again the last entry fills the gap: from a, d, c, b the removal of a moves b to the front.
    EXPECT_EQ(registry(), (std::vector<std::string>{"A/b", "A/d", "B/c"}));
    NDKHelper::removeSelectorInGroup("B", "a");  // no such pair: nothing changes
    EXPECT_EQ(registry().size(), 3u);
    NDKHelper::removeSelectorsInGroup("A");
    EXPECT_EQ(registry(), std::vector<std::string>{"B/c"});
}

// A message carries a name but no group, so two groups can hold the same name. Position in the
// list decides, and the second one is reached only once the first is removed.
TEST_F(Bridge, AnIncomingNameRunsOnlyTheRegistrationNearestTheFront) {
    record("TukAdsManager", "loadNativeSuccess");
    record("Other", "loadNativeSuccess");
    deliver(R"({"calling_method_name":"loadNativeSuccess"})");
    EXPECT_EQ(calls, std::vector<std::string>{"TukAdsManager/loadNativeSuccess"});
    NDKHelper::removeSelectorInGroup("TukAdsManager", "loadNativeSuccess");
    deliver(R"({"calling_method_name":"loadNativeSuccess"})");
    EXPECT_EQ(calls.back(), "Other/loadNativeSuccess");
    deliver(R"({"calling_method_name":"nobodyListens"})");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Bridge, ASelectorMayRemoveItselfAndRegisterAnother) {
    NDKHelper::addSelector(
        "G", "once",
        [&](gx::Node*, const gx::Value&) {
            // The callback goes on using its captured fixture pointer after removing its own
            // registration, so the helper must keep the callable alive until it returns. The list
            // also changes during the dispatch, yet the newly added "next" must not run for this
            // message.
            NDKHelper::removeSelectorInGroup("G", "once");
            record("G", "next");
            calls.push_back("once");
        },
        nullptr);
    deliver(R"({"calling_method_name":"once"})");
    EXPECT_EQ(calls, std::vector<std::string>{"once"});
    EXPECT_EQ(registry(), std::vector<std::string>{"G/next"});
}

TEST_F(Bridge, IncomingParametersBecomeValues) {
    gx::ValueMap nested;
    nested["n"] = 5;
    struct Case {
        const char* params;  // null: no member
        gx::Value expected;
    };
    // Integers are cut to their low 32 bits and read as signed: 4294967295 is all ones, hence -1,
    // and -2147483649 wraps round to 2147483647. A number written with a point or an exponent
    // becomes a double, even when it is whole. A missing member and an explicit null both give a
    // null value.
    const std::vector<Case> cases = {
        {R"({"n":8589934597})", gx::Value(nested)},  // 2^33 + 5 keeps its low 32 bits
        {"4294967295", gx::Value(-1)},
        {"-2147483649", gx::Value(2147483647)},
        {"2.5", gx::Value(2.5)},
        {"1e2", gx::Value(100.0)},
        {R"("caf\u00e9 \ud83c\udfa1")", gx::Value("caf\xC3\xA9 \xF0\x9F\x8E\xA1")},
        {R"([1,"s",null,true,false])",
         gx::Value(gx::ValueVector{gx::Value(1), gx::Value("s"), gx::Value(), gx::Value(true), gx::Value(false)})},
        {"null", gx::Value()},
        {nullptr, gx::Value()},
    };
    record("G", "probe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params ? c.params : "no parameters");
        values.clear();
        std::string text = R"({"calling_method_name":"probe")";
        if (c.params) text += std::string(R"(,"calling_method_params":)") + c.params;
        deliver(text + "}");
        ASSERT_EQ(values.size(), 1u);
        EXPECT_TRUE(values[0] == c.expected);
        // The type is checked on its own, since 1e2 must arrive as a double and not as the integer
        // 100.
        EXPECT_EQ(values[0].getType(), c.expected.getType());
    }
}

// Gives "(none)" for a value without a JSON form. Keys are sorted so the text does not depend on
// the map's order, and JSON_ENCODE_ANY lets a bare string or number be written at the top level.
// The text from json_dumps is allocated and has to be freed here.
std::string encoded(const gx::Value& value) {
    json_t* json = NDKHelper::getJsonFromValue(value);
    if (!json) return "(none)";
    char* text = json_dumps(json, JSON_COMPACT | JSON_SORT_KEYS | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
    std::string out = text;
    free(text);
    json_decref(json);
    return out;
}

TEST_F(Bridge, OutgoingValuesMapToJsonAndThoseWithoutAFormAreLeftOut) {
    // An entry without a form is dropped by itself and its neighbours stay: floats, unsigned
    // numbers, nulls, maps with integer keys, and keys or texts that are not valid UTF-8. In a
    // list the later elements move up, so of four elements only [1,"x"] is left.
    gx::ValueMap map;
    map["float"] = 1.5f;
    map["double"] = 2.5;
    map["unsigned"] = 7u;
    map["int"] = -3;
    map["bool"] = true;
    map["null"] = gx::Value();
    map["intKeys"] = gx::ValueIntMap{{1, gx::Value(1)}};
    map["bad\xFFkey"] = 1;
    map["badText"] = "\xC3";
    map["text"] = "\xC3\xA9";
    map["list"] = gx::ValueVector{gx::Value(1), gx::Value(0.5f), gx::Value("\xFF"), gx::Value("x")};
    const std::pair<gx::Value, std::string> cases[] = {
        {gx::Value(map), R"({"bool":true,"double":2.5,"int":-3,"list":[1,"x"],"text":"\u00E9"})"},
        {gx::Value(0.5f), "(none)"},
        {gx::Value(), "(none)"},
        {gx::Value(3u), "(none)"},
        {gx::Value(std::numeric_limits<double>::quiet_NaN()), "(none)"},
        {gx::Value(std::string("a\0b", 3)), R"("a\u0000b")"},
        {gx::Value(gx::ValueVector{}), "[]"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(encoded(value), expected);
}

TEST_F(Bridge, BadIncomingTextPrintsTheParseErrorOrDoesNothingNeverCrashes) {
    struct Case {
        const char* what;
        std::string text;
        bool errorLine;
    };
    // Opening brackets alone, far deeper than the parser allows. The text below nests 2000 arrays
    // inside one object, which it still accepts.
    const std::string deepArrays = std::string(100000, '[');
    std::string deepButAllowed = R"({"calling_method_name":"other","calling_method_params":)";
    deepButAllowed += std::string(2000, '[') + std::string(2000, ']') + "}";
    const Case cases[] = {
        {"not JSON", "not json", true},
        {"empty", "", true},
        {"a bare string", R"("probe")", true},
        {"truncated", R"({"calling_method_name":"probe")", true},
        {"not UTF-8", "{\"calling_method_name\":\"pr\xFFobe\"}", true},
        {"an escaped NUL", R"({"calling_method_name":"probe","calling_method_params":"a\u0000b"})", true},
        {"nested past the parser's limit", deepArrays, true},
        {"an array", R"(["probe"])", false},
        {"no name", R"({"calling_method_params":{}})", false},
        {"a name that is not a string", R"({"calling_method_name":["probe"]})", false},
        {"deep parameters of another name", deepButAllowed, false},
    };
    record("G", "probe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gx::LogCapture quiet;
        // Parse errors are printed to stderr and not to the log, so they are captured here.
        // Capturing has to end within the round, before the next one starts it again.
        testing::internal::CaptureStderr();
        deliver(c.text);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.errorLine) {
            EXPECT_EQ(err.rfind("error: on line ", 0), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        } else {
            EXPECT_EQ(err, "");
        }
        // Holds for every case although "probe" is registered: malformed text must not reach a
        // selector, even when the name in it can be read. Nothing is registered under "other" yet.
        EXPECT_TRUE(calls.empty());
    }
    // Parameters nested as deep as the parser allows reach a selector whole.
    record("G", "other");
    deliver(deepButAllowed);
    ASSERT_EQ(values.size(), 1u);
    int depth = 0;
    for (const gx::Value* v = &values[0]; v->getType() == gx::Value::Type::Vector && !v->asValueVector().empty();
         v = &v->asValueVector()[0])
        ++depth;
    // The loop counts the arrays that contain another one. The innermost of the 2000 is empty and
    // is not counted.
    EXPECT_EQ(depth, 1999);
}

TEST_F(Bridge, ReceivedTextIsLoggedAsDataAroundTheSelectorRun) {
    record("G", "probe");
    // The parameter is full of printf conversions. It must reach both the selector and the log
    // unchanged, so received text may be logged only as an argument, never as the format.
    const std::string text = R"({"calling_method_name":"probe","calling_method_params":"%s%n%x"})";
    gx::LogCapture capture;
    deliver(text);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].asString(), "%s%n%x");
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"NDKHelper: " + text, "function name probe", "chua rash probe"}));
}

// A C++ exception must not leave the native entry, whose caller is Java. The thrown integer is not
// a std::exception and needs a catch of its own. A failing selector stays registered and later
// messages are still served.
TEST_F(Bridge, ASelectorThatThrowsCostsOneLineAndTheEntryGoesOnServing) {
    NDKHelper::addSelector(
        "G", "standard", [](gx::Node*, const gx::Value& v) { throw std::runtime_error("bad answer " + v.asString()); },
        nullptr);
    NDKHelper::addSelector(
        "G", "other", [](gx::Node*, const gx::Value&) { throw 7; }, nullptr);
    record("G", "probe");
    gx::LogCapture capture;
    EXPECT_NO_THROW(deliver(R"({"calling_method_name":"standard","calling_method_params":"x"})"));
    EXPECT_NO_THROW(deliver(R"({"calling_method_name":"other"})"));
    deliver(R"({"calling_method_name":"probe","calling_method_params":1})");
    EXPECT_TRUE(capture.contains("NDKHelper: uncaught exception: bad answer x"));
    EXPECT_TRUE(capture.contains("NDKHelper: uncaught exception of a type other than std::exception"));
    EXPECT_EQ(calls, std::vector<std::string>{"G/probe"});
    EXPECT_EQ(registry(), (std::vector<std::string>{"G/standard", "G/other", "G/probe"}));
}

TEST_F(Bridge, WithoutTheJavaClassesQueriesAnswerFalseOrEmptyAndSendingDoesNothing) {
    // Precondition of the test: with a host set, the calls below could find the Java methods.
    ASSERT_EQ(gx::JniHelper::getHost(), nullptr);
    gx::LogCapture capture;
    EXPECT_FALSE(TukPlatform::isAppInstalled("com.example"));
    EXPECT_FALSE(TukPlatform::isRewardAdReady());
    EXPECT_FALSE(TukPlatform::isLoggedInFacebook());
    EXPECT_FALSE(TukPlatform::isNetworkAvailable());
    EXPECT_FALSE(TukPlatform::isIntersAdReady());
    EXPECT_EQ(TukPlatform::getDeviceId(), "");
    TukPlatform::showNotification("text", 1, 1);
    TukPlatform::rate();
    sendMessageWithParams("myLog", gx::Value(1));
    // A method that cannot be found is logged with its class, name and signature before the call
    // falls back to false or empty, so a mismatch with the Java side shows up here.
    EXPECT_TRUE(capture.contains(std::string("jni: no static method ") + JavaBridge::kIsAppInstalled.className + "." +
                                 JavaBridge::kIsAppInstalled.name + " " + JavaBridge::kIsAppInstalled.signature));
    EXPECT_TRUE(capture.contains(std::string("jni: no static method ") + JavaBridge::kBridgeClass + "." +
                                 JavaBridge::kReceiveCppMessage.name));
}

}  // namespace
