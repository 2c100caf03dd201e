#include "services/TukGame.h"

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstring>

#include "bridge/TukUtils.h"
#include "bridge/Tuklog.h"
#include "engine/platform/HttpClient.h"
#include "foundation/Config.h"
#include "foundation/Kit.h"
#include "foundation/ServerAddress.h"
#include "foundation/StoredKeys.h"
#include "services/TukAdsManager.h"
#include "services/TukReruRoveru.h"

TukGame* TukGame::m_sIntance = nullptr;

namespace {

// Builds the document from the reader's events and fails the parse once arrays and objects nest
// deeper than the limit.
class DepthLimitedBuilder {
public:
    using Ch = char;
    DepthLimitedBuilder(rapidjson::Document& document, int maxDepth) : _document(document), _depthLeft(maxDepth) {}

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned u) { return _document.Uint(u); }
    bool Int64(int64_t i) { return _document.Int64(i); }
    bool Uint64(uint64_t u) { return _document.Uint64(u); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const Ch* s, rapidjson::SizeType n, bool copy) { return _document.RawNumber(s, n, copy); }
    bool String(const Ch* s, rapidjson::SizeType n, bool copy) { return _document.String(s, n, copy); }
    bool Key(const Ch* s, rapidjson::SizeType n, bool copy) { return _document.Key(s, n, copy); }
    // The budget drops before the document sees the event: with a limit of 256, the 256th open
    // container brings it to 0 and passes, the 257th brings it to -1, and returning false makes
    // the reader stop with an error.
    bool StartObject() { return --_depthLeft >= 0 && _document.StartObject(); }
    // Closing gives the level back, so only nesting counts and siblings do not add up: [[],[]]
    // needs a depth of 2, not 3.
    bool EndObject(rapidjson::SizeType members) {
        ++_depthLeft;
        return _document.EndObject(members);
    }
    bool StartArray() { return --_depthLeft >= 0 && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        ++_depthLeft;
        return _document.EndArray(elements);
    }

private:
    rapidjson::Document& _document;
    int _depthLeft;
};

// Whether the object has the member with a value that is not of the type `is` tests for.
bool hasWronglyTyped(const rapidjson::Value& object, const char* name, bool (rapidjson::Value::*is)() const) {
    auto member = object.FindMember(name);
    return member != object.MemberEnd() && !(member->value.*is)();
}

// Whether a member the game reads is there with the wrong type: such a document is applied as
// far as it goes but is no copy to fall back on.
bool hasWronglyTypedMembers(const rapidjson::Value& root) {
    if (hasWronglyTyped(root, "otherapp", &rapidjson::Value::IsArray)) return true;
    if (hasWronglyTyped(root, "customjson", &rapidjson::Value::IsObject)) return true;
    auto custom = root.FindMember("customjson");
    if (custom == root.MemberEnd()) return false;
    const rapidjson::Value& switches = custom->value;
    for (const char* name : {"isRewardReview", "isAppflyer", "isRewardMoreGameNative", "isUseAdmob"})
        if (hasWronglyTyped(switches, name, &rapidjson::Value::IsBool)) return true;
    return hasWronglyTyped(switches, "numberShowInters", &rapidjson::Value::IsInt);
}

// A missing member or one of another type, such as 1 or "true", leaves the field as it was, so a
// document changes only the switches it really carries.
void applyBool(const rapidjson::Value& object, const char* name, bool& field) {
    auto member = object.FindMember(name);
    if (member != object.MemberEnd() && member->value.IsBool()) field = member->value.GetBool();
}

}  // namespace

bool TukGame::parseDocument(const char* text, std::size_t length, rapidjson::Document& document) {
    // Populate takes the built value over only when the generator returns true, so after a refusal
    // the caller finds null here, not older content.
    document.SetNull();
    // A NUL would end the text early for the readers that take it as a C string.
    if (std::memchr(text, '\0', length)) return false;
    bool parsed = false;
    auto generate = [&](rapidjson::Document& target) {
        rapidjson::MemoryStream bytes(text, length);
        // This wrapper skips a UTF-8 byte order mark, which the reader would otherwise refuse as
        // an invalid value.
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes);
        DepthLimitedBuilder builder(target, kMaxDepth);
        rapidjson::Reader reader;
        // Text after the first value is an error as well, so "{} x" is refused. The result goes
        // into `parsed` because Populate returns the document, not the success.
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(input, builder).IsError();
        return parsed;
    };
    document.Populate(generate);
    return parsed;
}

// "%sgetdata/api_key=%s&id=%s": no "?" between the path and the key.
TukGame::TukGame()
    : requestUrl(serverBaseUrl() + "getdata/api_key=" + Config::API_KEY + "&id=" + Config::RERUROVERU_ID) {}

TukGame* TukGame::getInstance() {
    if (!m_sIntance) {
        Tuklog::setEnabled(Config::SHOW_LOG);
        m_sIntance = new TukGame();
    }
    return m_sIntance;
}

void TukGame::destroyInstance() {
    delete m_sIntance;
    m_sIntance = nullptr;
}

void TukGame::requestData() {
    std::weak_ptr<char> alive = lifetime;
    gx::HttpRequest request(requestUrl, kRequestTag, [this, alive](gx::HttpClient* client, gx::HttpResponse* response) {
        if (!alive.expired()) onHttpRequestCompleted(client, response);
    });
    gx::HttpClient::getInstance().send(request);
}

void TukGame::onHttpRequestCompleted(gx::HttpClient*, gx::HttpResponse* response) {
    if (!response) {
        responseCode = kNoResponse;
        return;
    }
    const std::string& tag = response->getTag();
    if (!tag.empty()) Tuklog::i("%s completed", tag.c_str());
    responseCode = static_cast<int>(response->getResponseCode());
    Tuklog::i("response code: %ld", response->getResponseCode());
    if (response->isSucceed()) {
        if (tag != kRequestTag || handleData(response->getResponseDataString())) return;
        Tuklog::e("the answer is no configuration document; the last stored one stands in");
    } else {
        Tuklog::e("response failed error buffer: %s", response->getErrorBuffer().c_str());
    }
    // The last good document stands in; a missing or corrupt copy reads as "" and changes nothing.
    handleData(TukUtils::getInstance()->deCompress(Kit::loadString(StoredKeys::kRemoteConfigCopy, "")));
}

bool TukGame::handleData(const std::string& text) {
    rapidjson::Document document;
    if (!parseDocument(text.data(), text.size(), document) || !document.IsObject()) return false;
    Tuklog::i("Http Test, dump data: %s", text.c_str());
    TukAdsManager::getInstance()->handleAppData(text.c_str());
    TukReruRoveru::getInstance()->handleAppData(text.c_str());

    // Through a const reference: comparing rapidjson's mutable member iterators is ambiguous in C++20.
    const rapidjson::Value& root = document;
    auto custom = root.FindMember("customjson");
    if (custom != root.MemberEnd() && custom->value.IsObject()) {
        const rapidjson::Value& switches = custom->value;
        applyBool(switches, "isRewardReview", rewardReview);
        applyBool(switches, "isAppflyer", appflyer);
        applyBool(switches, "isRewardMoreGameNative", rewardMoreGameNative);
        auto inters = switches.FindMember("numberShowInters");
        if (inters != switches.MemberEnd() && inters->value.IsInt()) numberShowInters = inters->value.GetInt();
        auto admob = switches.FindMember("isUseAdmob");
        if (admob != switches.MemberEnd() && admob->value.IsBool())
            TukAdsManager::getInstance()->setAdmobEnable(admob->value.GetBool());
    }
    if (hasWronglyTypedMembers(root)) {
        Tuklog::e("the configuration has members of the wrong type; the last stored one is kept");
        return true;
    }
    // A copy that could not be compressed is not stored: the last good one stays.
    const std::string copy = TukUtils::getInstance()->compress(text);
    if (!copy.empty()) Kit::saveString(StoredKeys::kRemoteConfigCopy, copy);
    return true;
}
