/*
 * Builds parameter maps for requests to the Java part and sends them over the message bridge, and
 * packs text by deflating it and then encoding it in base64, undoing the steps in reverse order.
 * Pictures are shared by file path, so a screenshot or resource is written to disk before its
 * message goes out. The screenshot's text waits in a member between the capture and the sending
 * step.
 */
#include "bridge/TukUtils.h"

#include <cstdlib>
#include <ctime>

#include "bridge/TukPlatform.h"
#include "contract/JavaBridge.h"
#include "engine/base/Codec.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "foundation/Config.h"

TukUtils* TukUtils::m_sIntance = nullptr;

namespace {

gx::Value titled(const std::string& title, const std::string& message) {
    gx::ValueMap params;
    params["title"] = title;
    params["message"] = message;
    return gx::Value(std::move(params));
}

// "image" carries a file path, not picture data.
gx::Value imageAndText(const std::string& image, const std::string& text) {
    gx::ValueMap params;
    params["image"] = image;
    params["text"] = text;
    return gx::Value(std::move(params));
}

// Shared pictures go where other applications can read them: the shared storage on the phone,
// the writable folder on the desktop.
std::string shareFolder() {
#ifdef __ANDROID__
    return "/sdcard/";
#else
    return gx::FileLookup::getInstance().getWritablePath();
#endif
}

// The picture's path in the share folder, copied there from the resources when missing.
std::string sharedPicture(const std::string& imageName) {
    // The same name serves as the resource to load and as the file name in the share folder. A
    // file already there is used as it is, so a changed picture needs a new name to be copied
    // again.
    std::string path = shareFolder() + imageName;
    if (!gx::FileLookup::getInstance().isFileExist(path)) {
        gx::Image image;
        if (image.initWithFile(imageName)) image.saveToFile(path);
    }
    return path;
}

}  // namespace

TukUtils::TukUtils() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

TukUtils* TukUtils::getInstance() {
    if (!m_sIntance) m_sIntance = new TukUtils();
    return m_sIntance;
}

void TukUtils::destroyInstance() {
    delete m_sIntance;
    // Must be cleared with the delete, or getInstance() would hand out the destroyed object.
    m_sIntance = nullptr;
}

void TukUtils::alert(const std::string& title, const std::string& message) {
    sendMessageWithParams(JavaBridge::Sent::kAlert, titled(title, message));
}

void TukUtils::rateAlert(const std::string& title, const std::string& message) {
    sendMessageWithParams(JavaBridge::Sent::kRateAlert, titled(title, message));
}

void TukUtils::rateGame() { TukPlatform::rate(); }

std::string TukUtils::compress(const std::string& text) {
    // Base64 turns the binary stream into plain text. Even empty text gives a result: its zlib
    // stream is 8 bytes, which become 12 characters. An empty string can therefore signal failure.
    return base64_compress_string(zLib_compress_string(text, Z_BEST_COMPRESSION));
}

std::string TukUtils::deCompress(const std::string& text) {
    // Base64 decoding reports no errors; it just stops early. The damage shows up in the inflate
    // step, which rejects an incomplete stream.
    return zLib_decompress_string(base64_decompress_string(text));
}

void TukUtils::shareThisScreen(const std::string& text, const std::string& fileName) {
    // Has to be set before the finishing step, which reads the text from the member and not from
    // an argument.
    shareText = text;
    const std::string path = gx::FileLookup::getInstance().getWritablePath() + fileName;
    // The capture result is passed straight on, so the message is sent before this method returns.
    shareThisScreenFinished(gx::captureScreen(path), path);
}

void TukUtils::shareThisScreenFinished(bool succeeded, const std::string& path) {
    if (succeeded) sendMessageWithParams(JavaBridge::Sent::kShareIntend, imageAndText(path, shareText));
}

void TukUtils::shareImage(const std::string& text, const std::string& imageName) {
    sendMessageWithParams(JavaBridge::Sent::kShareIntend, imageAndText(sharedPicture(imageName), text));
}

void TukUtils::shareTwitter(const std::string& text, const std::string& imageName, const std::string& link) {
    // The link is appended without a separator; any space between them must come with `text`.
    sendMessageWithParams(JavaBridge::Sent::kShareTwitter, imageAndText(sharedPicture(imageName), text + link));
}

void TukUtils::shareFacebook() {
    gx::ValueMap params;
    params["url"] = "market://details?id=" + Config::GAME_PACKAGE_NAME;
    params["text"] = "";
    sendMessageWithParams(JavaBridge::Sent::kShareFacebook, gx::Value(std::move(params)));
}

void TukUtils::inviteFacebook(const NDKCallback& callback) {
    // Registered before the request goes out, so that even an immediate answer finds its callback.
    // A repeated invitation replaces the previous callback, since group and name are the same. The
    // callback receives a null node.
    NDKHelper::addSelector("TukFacebook", JavaBridge::Received::kFacebookSendRequestSuccess, callback, nullptr);
    gx::ValueMap params;
    params["title"] = "You're Invited";
    params["message"] = "CLICK HERE to play " + Config::APP_NAME + " with me!";
    params["data"] = "invite";
    params["to"] = "";
    sendMessageWithParams(JavaBridge::Sent::kFacebookSendRequest, gx::Value(std::move(params)));
}

// With null parameters the message consists of its name alone.
void TukUtils::deleteAllLocalData() { sendMessageWithParams(JavaBridge::Sent::kDeleteAllLocalData, gx::Value()); }

bool TukUtils::isNetworkAvailable() { return TukPlatform::isNetworkAvailable(); }

std::string TukUtils::getDeviceId() { return TukPlatform::getDeviceId(); }

void TukUtils::exitAlert() {}

void TukUtils::setMyDeviceId(const std::string&) {}

std::string TukUtils::zLib_compress_string(const std::string& text, int level) {
    // Zero initialisation leaves the allocator hooks null, which makes zlib use its own;
    // deflateInit reads them, so they must be set beforehand.
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK) {
        gx::log("utils: deflateInit failed while compressing (level %d).", level);
        return {};
    }
    std::string out;
    // Z_FINISH with the last input makes deflate flush what it holds and write the checksum. Only
    // Z_STREAM_END proves the stream is complete.
    const int result = gx::pumpZlib(stream, text, out,
                                    [](z_stream& z, bool last) { return deflate(&z, last ? Z_FINISH : Z_NO_FLUSH); });
    if (result != Z_STREAM_END) {
        gx::log("utils: zlib compression failed: (%d) %s", result, stream.msg ? stream.msg : "");
        out.clear();
    }
    // Reached after success and failure alike, so zlib's internal state is freed in both cases.
    deflateEnd(&stream);
    return out;
}

std::string TukUtils::zLib_decompress_string(const std::string& bytes) {
    // Nothing the game compresses grows past the largest answer the HTTP client takes (the remote
    // configuration's stored copy is the largest), so a stream that would is damaged or hostile:
    // it stops there rather than taking the memory it claims.
    constexpr size_t kMaxDecompressedBytes = gx::HttpClient::kDefaultMaxBodySize;
    if (bytes.empty()) return {};
    z_stream stream{};
    // This form of init expects a zlib header, so gzip files and raw deflate data are rejected.
    if (inflateInit(&stream) != Z_OK) return {};
    std::string out;
    // The "last" flag is ignored because inflate recognises the end from the stream itself.
    const int result = gx::pumpZlib(
        stream, bytes, out, [](z_stream& z, bool) { return inflate(&z, Z_NO_FLUSH); }, kMaxDecompressedBytes);
    inflateEnd(&stream);
    if (result == Z_MEM_ERROR)
        gx::log("utils: the compressed text inflates past %zu bytes; it is dropped", kMaxDecompressedBytes);
    // Truncated input may already have filled part of `out`, but never reaches Z_STREAM_END, so
    // that part is discarded.
    return result == Z_STREAM_END ? out : std::string();
}

std::string TukUtils::base64_compress_string(const std::string& bytes) {
    std::string out;
    // The division rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, padding
    // included.
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, read as four 6-bit digits from the top. "Man" is 0x4D616E,
        // giving 19, 22, 5 and 46, or "TWFu".
        unsigned group = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += gx::kBase64Digits[(group >> 18) & 63];
        out += gx::kBase64Digits[(group >> 12) & 63];
        out += gx::kBase64Digits[(group >> 6) & 63];
        out += gx::kBase64Digits[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits. A lone "M" is 0x4D0000, whose first two digits are
        // 19 and 16, giving "TQ==".
        unsigned group = p[i] << 16;
        if (rest == 2) group |= p[i + 1] << 8;
        out += gx::kBase64Digits[(group >> 18) & 63];
        out += gx::kBase64Digits[(group >> 12) & 63];
        out += rest == 2 ? gx::kBase64Digits[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string TukUtils::base64_decompress_string(const std::string& text) {
    std::string out;
    // Only a size hint; an unpadded tail can make the string grow past it.
    out.reserve(text.size() / 4 * 3);
    unsigned group = 0;
    int count = 0;
    for (unsigned char c : text) {
        const int index = gx::base64DigitValue(c);
        if (index < 0) break;  // "=" or a character outside the alphabet ends the data
        group = (group << 6) | static_cast<unsigned>(index);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two digits carry 12 bits, of which the low 4 are filler: "TQ" is 0x4D0, and shifting by 4
    // leaves 0x4D. Three digits carry 18 bits with 2 of filler, hence the shifts by 10 and 2. A
    // single leftover digit has too few bits for a byte and is dropped.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}
