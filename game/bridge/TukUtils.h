// TukUtils: the small services of the in-house library: the alert and rate dialogs, sharing and
// invitations (requests to the Java part through the message bridge), the platform queries it
// passes on to TukPlatform, and the compression that keeps the remote configuration on the
// device: base64 of zlib (RFC 1950) at level 9, and back.
#pragma once

#include <string>

#include "bridge/NDKHelper.h"

class TukUtils {
public:
    // The singleton, created on first use (which seeds rand with the time); destroyed by
    // GameServices.
    static TukUtils* getInstance();
    virtual ~TukUtils() = default;

    // Asks the Java part to show an alert ("alert") or the rate dialog ("rateAlert").
    void alert(const std::string& title, const std::string& message);
    void rateAlert(const std::string& title, const std::string& message);
    // Opens the game's store page.
    void rateGame();

    // base64(zlib(text, level 9)); any size round-trips. "" when zlib fails (never for a
    // successful stream, whose base64 is never empty).
    std::string compress(const std::string& text);
    // The text compress() made of it; "" for anything that is not base64 of a whole zlib stream.
    std::string deCompress(const std::string& text);

    // Saves a screenshot of the current frame as `fileName` in the writable folder and shares
    // it with the text ("shareIntend"); nothing is sent when the capture fails.
    void shareThisScreen(const std::string& text, const std::string& fileName);
    void shareThisScreenFinished(bool succeeded, const std::string& path);
    // Shares the resource picture, copied into the share folder once, with the text.
    void shareImage(const std::string& text, const std::string& imageName);
    void shareTwitter(const std::string& text, const std::string& imageName, const std::string& link);
    void shareFacebook();
    // Registers `callback` for the answer "facebookSendRequestSuccess", then sends the request.
    void inviteFacebook(const NDKCallback& callback);
    void deleteAllLocalData();
    bool isNetworkAvailable();
    std::string getDeviceId();
    // Part of the library's interface; nothing to do on this platform.
    void exitAlert();
    void setMyDeviceId(const std::string& id);

    // zlib at `level`; "" with one log line when zlib fails (a level outside -1..9, or no
    // memory). Never throws, and never returns part of a stream.
    static std::string zLib_compress_string(const std::string& text, int level);
    // The inflated bytes; "" for empty, truncated or corrupt input (never partial data).
    static std::string zLib_decompress_string(const std::string& bytes);
    // RFC 4648 base64, "=" padding, no line breaks.
    static std::string base64_compress_string(const std::string& bytes);
    // Reads up to the first "=" or character outside the alphabet; a final group of 2 or 3
    // characters gives 1 or 2 bytes.
    static std::string base64_decompress_string(const std::string& text);

private:
    friend class GameServices;
    TukUtils();
    static void destroyInstance();
    static TukUtils* m_sIntance;

    std::string shareText;  // the text shared once the screenshot is saved
};
