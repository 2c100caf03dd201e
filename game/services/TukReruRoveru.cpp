// TukReruRoveru's catalogue: reading "otherapp", the promotion rule, store links, the picture
// downloads into the writable folder and the claimed install rewards. The views are in
// TukReruRoveruViews.cpp.
#include "services/TukReruRoveru.h"

#include <algorithm>
#include <filesystem>

#include <rapidjson/document.h>

#include "bridge/TukPlatform.h"
#include "bridge/Tuklog.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/JniPlatform.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "foundation/Config.h"
#include "foundation/Kit.h"
#include "foundation/ServerAddress.h"
#include "services/TukGame.h"

TukReruRoveru* TukReruRoveru::m_sIntance = nullptr;

namespace {

// Addresses this short or shorter name no picture.
constexpr std::size_t kShortestUrl = 5;
// The members an element of "otherapp" must have to be accepted.
const char* const kRequiredMembers[] = {"packege", "name", "interstitial", "interstitial_2", "moreicon", "moreicon_2"};

std::string uploadPrefix() { return serverBaseUrl() + "data/upload/"; }

// The url minus as many leading characters as the upload-folder prefix has ("" when shorter).
std::string nameAfterPrefix(const std::string& url) {
    // Only the length of the prefix is used. With a prefix of 30 characters, a url of 38 gives its
    // last 8 and one of exactly 30 gives "". Shorter ones are caught first because substr throws
    // when the start lies past the end.
    const std::size_t prefixLength = uploadPrefix().size();
    return url.size() < prefixLength ? std::string() : url.substr(prefixLength);
}

// A name that stays inside the writable folder: not empty, relative, no ".." part, no NUL.
bool staysInsideWritableFolder(const std::string& name) {
    // The empty test has to come first, as front() on an empty string is undefined.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    // Compared part by part, so "a/../b.png" is refused while "a..b.png" and "icons/a.png" pass.
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}

// Whether `path`, with every link in it resolved, lies inside the real path of `folder`: a
// link in the folder must not lead a picture written there outside it.
bool resolvesInside(const std::string& folder, const std::string& path) {
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error) return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    auto [inRoot, inResolved] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return inRoot == root.end() && inResolved != resolved.end();
}

std::string stringMember(const rapidjson::Value& object, const char* name) {
    // rapidjson's operator[] requires the member to exist, so call this only for names that
    // isAcceptedApp has checked.
    const rapidjson::Value& member = object[name];
    // The explicit length keeps a NUL that the JSON wrote as an escape, so that
    // staysInsideWritableFolder can see and refuse it instead of getting a shortened name.
    return member.IsString() ? std::string(member.GetString(), member.GetStringLength()) : std::string();
}

// All six members must be present, but only the package and the name must be strings. A null
// picture address is accepted and becomes "", which leaves the app listed without that picture.
bool isAcceptedApp(const rapidjson::Value& element) {
    if (!element.IsObject()) return false;
    for (const char* name : kRequiredMembers)
        if (!element.HasMember(name)) return false;
    return element["packege"].IsString() && element["name"].IsString();
}

// The promotion rule over candidate indexes: the first one for a draw of 0..50 out of 0..100 (or
// when it is the only one), else one of the others, uniformly. -1 without candidates.
int pickCandidate(const std::vector<int>& candidates, bool& pickedFirst) {
    pickedFirst = false;
    if (candidates.empty()) return -1;
    const int count = static_cast<int>(candidates.size());
    // 51 of the 101 possible draws take the first candidate, about 50.5%; with three candidates
    // the other two get about 24.8% each. The count test also keeps a single candidate away from
    // the draw below, whose range would be 1..0.
    if (gx::randomInt(0, 100) <= 50 || count == 1) {
        pickedFirst = true;
        return candidates.front();
    }
    return candidates[gx::randomInt(1, count - 1)];
}

}  // namespace

TukReruRoveru::TukReruRoveru() {
    const gx::Size visible = gx::Director::getInstance()->getVisibleSize();
    // Decided once, at construction, and used by handleAppData to choose the interstitial member.
    // A square area counts as portrait.
    isLandscape = static_cast<int>(visible.width) > static_cast<int>(visible.height);
}

TukReruRoveru* TukReruRoveru::getInstance() {
    if (!m_sIntance) m_sIntance = new TukReruRoveru();
    return m_sIntance;
}

void TukReruRoveru::destroyInstance() {
    delete m_sIntance;
    m_sIntance = nullptr;
}

// --- the catalogue ---

void TukReruRoveru::handleAppData(const char* json) {
    apps.clear();
    rapidjson::Document document;
    const std::string text = json ? json : "";
    if (!TukGame::parseDocument(text.data(), text.size(), document) || !document.IsObject()) return;
    // Through a const reference: comparing rapidjson's mutable member iterators is ambiguous in C++20.
    const rapidjson::Value& root = document;
    auto otherApps = root.FindMember("otherapp");
    if (otherApps == root.MemberEnd()) return;
    if (!otherApps->value.IsArray()) {
        Tuklog::e("otherapp is not an array");
        return;
    }
    const auto& elements = otherApps->value.GetArray();
    if (elements.Size() > kMaxApps)
        Tuklog::e("otherapp has %u games; only the first %zu are used", elements.Size(), kMaxApps);
    for (const rapidjson::Value& element : elements) {
        if (apps.size() == kMaxApps) break;
        if (!isAcceptedApp(element)) continue;
        auto app = std::make_shared<TukAppData>();
        app->name = stringMember(element, "name");
        app->packageName = stringMember(element, "packege");
        app->moreIconUrl = stringMember(element, "moreicon");
        app->moreIcon2Url = stringMember(element, "moreicon_2");
        app->interstitialUrl = stringMember(element, isLandscape ? "interstitial" : "interstitial_2");
        apps.push_back(app);
        for (const std::string* url : {&app->moreIconUrl, &app->interstitialUrl, &app->moreIcon2Url})
            if (url->size() > kShortestUrl) downloadImage(*url);
    }
    catalogueLoaded = true;
}

bool TukReruRoveru::isLoadedComplete() const {
    // Pictures that were refused or already on disk never raised the count, so they hold nothing
    // up. A status of -1 from the latest picture or from the configuration request ends the wait
    // even while downloads are pending.
    return (catalogueLoaded && pendingDownloads <= 0) || lastImageStatus == -1 ||
           TukGame::getInstance()->getResponseCode() == -1;
}

int TukReruRoveru::getTotalAppLink() const { return static_cast<int>(apps.size()); }

TukAppData* TukReruRoveru::getAppDataAt(int index) const {
    // This range check also turns the -1 of pickCandidate into null for getAppData. The pointer
    // returned stays owned by the catalogue.
    if (index < 0 || index >= getTotalAppLink()) return nullptr;
    return apps[static_cast<std::size_t>(index)].get();
}

TukAppData* TukReruRoveru::getAppDataByPackageName(const std::string& packageName) const {
    // When a package is listed twice, the first entry wins.
    for (const auto& app : apps)
        if (app->packageName == packageName) return app.get();
    return nullptr;
}

// --- the promotion rule ---

TukAppData* TukReruRoveru::getAppData() {
    std::vector<int> candidates;
    for (int i = 0; i < getTotalAppLink(); ++i) {
        // The platform is asked again on every call, so an app installed since the last one drops
        // out of the choice.
        if (isAppInstalled(apps[i].get())) continue;
        Tuklog::v("get app with name: %s", apps[i]->name.c_str());
        candidates.push_back(i);
    }
    bool pickedFirst;
    return getAppDataAt(pickCandidate(candidates, pickedFirst));
}

int TukReruRoveru::getRandomAppIndex() {
    std::vector<int> candidates;
    for (int i = 0; i < getTotalAppLink(); ++i)
        if (!isAppInstalled(apps[i].get())) candidates.push_back(i);
    bool pickedFirst;
    // The result is an index into `apps`, not into the candidates: with app 0 installed and apps 1
    // and 2 not, the first pick is 1.
    int index = pickCandidate(candidates, pickedFirst);
    // pickedFirst is true only when a candidate exists, so it also keeps -1 from being used as an
    // index here.
    if (pickedFirst) Tuklog::v("get app with name: %s", apps[index]->name.c_str());
    return index;
}

int TukReruRoveru::getRandomAppIndexInter() {
    std::vector<int> candidates;
    // The address is tested before the platform is asked, so apps without an interstitial cost no
    // platform call. Whether the picture has been downloaded is not looked at.
    for (int i = 0; i < getTotalAppLink(); ++i)
        if (!apps[i]->interstitialUrl.empty() && !isAppInstalled(apps[i].get())) candidates.push_back(i);
    bool pickedFirst;
    int index = pickCandidate(candidates, pickedFirst);
    if (pickedFirst) Tuklog::v("get app with name: %s", apps[index]->name.c_str());
    return index;
}

bool TukReruRoveru::isAppInstalled(const TukAppData* app) const {
    return app && TukPlatform::isAppInstalled(app->packageName);
}

void TukReruRoveru::openOtherApp(const TukAppData* app) {
    if (!app) return;
    const std::string url = getAppLinkUrl(app);
    if (isAppInstalled(app))
        TukPlatform::openOtherApp(app->packageName);
    else
        gx::openURL(url);
}

std::string TukReruRoveru::getAppLinkUrl(const TukAppData* app) const {
    if (!app) return {};
    // The switch is read at each call, so a configuration that arrives later changes the links
    // given out after it.
    if (TukGame::getInstance()->isAppflyer())
        return Config::ATTRIBUTION_BASE_URL + app->packageName + "?pid=" + Config::APP_NAME;
    return "market://details?id=" + app->packageName;
}

// --- pictures in the writable folder ---

void TukReruRoveru::downloadImage(const std::string& url) {
    const std::string fileName = nameAfterPrefix(url);
    if (!staysInsideWritableFolder(fileName)) {
        Tuklog::e("picture refused, its address gives no file name inside the data folder: %s", url.c_str());
        return;
    }
    if (isFileExist(fileName)) {
        Tuklog::v("%s image is exist", fileName.c_str());
        return;
    }
    ++pendingDownloads;
    std::weak_ptr<char> alive = lifetime;
    gx::HttpRequest request(url, fileName, [this, alive](gx::HttpClient* client, gx::HttpResponse* response) {
        if (!alive.expired()) onDownloadImageCompleted(client, response);
    });
    const std::string folder = gx::FileLookup::getInstance().getWritablePath();
    request.setArrivalWork(
        [folder, fileName](const std::vector<char>& body) { return storePicture(body, folder, fileName); });
    gx::HttpClient::getInstance().send(request);
}

void TukReruRoveru::onDownloadImageCompleted(gx::HttpClient*, gx::HttpResponse* response) {
    // Comes before every return, so a failed download also counts as finished and cannot hold up
    // isLoadedComplete.
    --pendingDownloads;
    catalogueLoaded = true;
    if (!response) {
        lastImageStatus = TukGame::kNoResponse;
        return;
    }
    const std::string& tag = response->getTag();
    if (!tag.empty()) Tuklog::i("load %s completed", tag.c_str());
    lastImageStatus = static_cast<int>(response->getResponseCode());
    if (!response->isSucceed()) {
        Tuklog::e("response failed");
        Tuklog::e("error buffer: %s", response->getErrorBuffer().c_str());
        return;
    }
    // The worker has stored the picture already (downloadImage's arrival work).
    reportPicture(static_cast<PictureStored>(response->getArrivalResult()), tag);
}

void TukReruRoveru::saveImageToMemory(const std::vector<char>& bytes, const char* fileName) {
    const std::string name = fileName ? fileName : "";
    if (!staysInsideWritableFolder(name)) {
        Tuklog::e("picture refused, no file name inside the data folder: %s", name.c_str());
        return;
    }
    reportPicture(storePicture(bytes, gx::FileLookup::getInstance().getWritablePath(), name), name);
}

TukReruRoveru::PictureStored TukReruRoveru::storePicture(const std::vector<char>& bytes, const std::string& folder,
                                                         const std::string& fileName) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    gx::Image image;
    if (!image.initWithData(data, bytes.size())) return kPictureUndecodable;
    const std::string path = folder + fileName;
    // Before any folder of the name is made: through a link, that could already be outside.
    if (!resolvesInside(folder, path)) return kPictureOutside;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // The format follows the extension; a PNG keeps the alpha channel. Bytes that already are
    // that format (and decode) are written as they came: encoding the same picture again would
    // cost far more than the decode did.
    const bool saved = gx::Image::isEncodedFor(data, bytes.size(), path)
                           ? gx::writeFileAtomically(path, std::string(bytes.begin(), bytes.end()))
                           : image.saveToFile(path);
    return saved ? kPictureSaved : kPictureUnwritable;
}

void TukReruRoveru::reportPicture(PictureStored outcome, const std::string& fileName) {
    if (outcome == kPictureUndecodable) Tuklog::e("Error create file from data");
    if (outcome == kPictureUnwritable) Tuklog::e("Error save file %s", fileName.c_str());
    if (outcome == kPictureOutside)
        Tuklog::e("picture refused, a link in the data folder leads %s outside it", fileName.c_str());
}

std::string TukReruRoveru::getFileNameFromUrl(const std::string& url) const {
    std::string name = nameAfterPrefix(url);
    return staysInsideWritableFolder(name) ? name : std::string();
}

std::string TukReruRoveru::getFilePathFromUrl(const std::string& url) const {
    const std::string fileName = getFileNameFromUrl(url);
    // A refused url gives "", which isFileExist rejects, so the bare folder path is never returned
    // as a picture.
    if (!isFileExist(fileName)) return {};
    return gx::FileLookup::getInstance().getWritablePath() + fileName;
}

bool TukReruRoveru::isFileExist(const std::string& fileName) const {
    if (!staysInsideWritableFolder(fileName)) return false;
    return gx::FileLookup::getInstance().isFileExist(gx::FileLookup::getInstance().getWritablePath() + fileName);
}

gx::Sprite* TukReruRoveru::getSpriteFromUrl(const std::string& url) const {
    const std::string path = getFilePathFromUrl(url);
    if (path.empty()) return nullptr;
    gx::Sprite* sprite = gx::Sprite::create(path);
    // Read the file again next time: a newer download under the same name shows at once.
    gx::TextureCache::getInstance().removeTexture(path);
    if (!sprite) forgetUndecodablePicture(path);
    return sprite;
}

void TukReruRoveru::forgetUndecodablePicture(const std::string& path) {
    gx::Image image;
    if (image.initWithFile(path)) return;
    // Damaged on disk: removed, so that the next launch fetches it again instead of finding it there.
    std::error_code error;
    std::filesystem::remove(path, error);
    Tuklog::e("picture %s does not decode; removed, to be fetched again at the next launch", path.c_str());
}

// --- claimed install rewards ---

void TukReruRoveru::setReceivedRewardApp(const std::string& packageName, bool received) {
    // The key is the package name with "received" directly behind it; isReceivedRewardApp builds
    // the same one, and changing either would lose the claims already stored.
    Kit::saveBool(packageName + "received", received);
}

bool TukReruRoveru::isReceivedRewardApp(const std::string& packageName, bool defaultValue) const {
    return Kit::loadBool(packageName + "received", defaultValue);
}
