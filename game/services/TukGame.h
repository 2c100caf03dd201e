// TukGame: the remote configuration. Once per launch it fetches the JSON document of this
// application from the configuration server, hands it to the ad manager and to the
// cross-promotion catalogue, keeps the few switches of its "customjson" member for the screens,
// and stores a compressed copy of the last good document under "vpnmlyfamfq", so that a launch
// without network applies the last known configuration. Engine thread only; the HTTP client
// calls back on the engine thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <rapidjson/fwd.h>

namespace gx {
class HttpClient;
class HttpResponse;
}  // namespace gx

class TukGame {
public:
    // The singleton; the first call sends the log switch to the Java part and builds the request
    // address from serverBaseUrl(), Config::API_KEY and Config::RERUROVERU_ID.
    static TukGame* getInstance();
    virtual ~TukGame() = default;

    // Sends the configuration request (GET, tag kRequestTag); the answer reaches
    // onHttpRequestCompleted on a later frame.
    void requestData();
    void onHttpRequestCompleted(gx::HttpClient* client, gx::HttpResponse* response);
    // Applies one document; false, and nothing changed, when it does not parse as a JSON object.
    bool handleData(const std::string& text);

    // Last HTTP status: 0 before any answer, -1 when the transfer failed, -1008 when no response.
    int getResponseCode() const { return responseCode; }
    bool isRewardReview() const { return rewardReview; }
    bool isAppflyer() const { return appflyer; }
    bool isRewardMoreGameNative() const { return rewardMoreGameNative; }
    // How often the screens show an interstitial; -1 when not configured.
    int getNumberShowInters() const { return numberShowInters; }
    const std::string& getRequestUrl() const { return requestUrl; }

    // Parses a remote document into `document`: true when the whole text is one JSON value
    // nested at most kMaxDepth deep, with no NUL byte. Iterative, so that no text can exhaust the stack;
    // deeper documents are refused because the readers after this one parse recursively.
    static bool parseDocument(const char* text, std::size_t length, rapidjson::Document& document);

    static constexpr const char* kRequestTag = "tuk_moregame_data";
    static constexpr int kNoResponse = -1008;
    static constexpr int kMaxDepth = 256;

protected:
    TukGame();

private:
    friend class GameServices;
    // Forgets the singleton; completions of its requests that arrive later are dropped.
    static void destroyInstance();

    int responseCode = 0;
    bool rewardReview = false;
    bool appflyer = false;
    bool rewardMoreGameNative = false;
    int numberShowInters = -1;
    std::string requestUrl;
    // Held only by this object: completions check it, so none reaches a destroyed instance.
    std::shared_ptr<char> lifetime = std::make_shared<char>();

    static TukGame* m_sIntance;
};
