// Native ads of TukAdsManager: an ad is requested under a name, its texts and picture files
// arrive with "loadNativeSuccess" and are kept by name; placing it fills a layout node with them
// and tells the Java part where the node and its parts are ("createNativeAd"), so that it can
// draw its own clickable ad view over exactly that area.
#include "bridge/NDKHelper.h"
#include "bridge/Tuklog.h"
#include "contract/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "services/TukAdsManager.h"

namespace {

// An id passed by a caller replaces the configured native unit only when longer than this.
constexpr size_t kConfiguredIdLength = 9;
constexpr size_t kUnusableIdLength = 4;

gx::Value rectangle(double x, double y, double width, double height) {
    gx::ValueMap r;
    r["x"] = x;
    r["y"] = y;
    r["width"] = width;
    r["height"] = height;
    return gx::Value(std::move(r));
}

// The part's rectangle in the node's space, its anchor taken as its centre, times `scale`.
gx::Value partRectangle(const gx::Node* part, float scale) {
    const gx::Point p = part->getPosition();
    const gx::Size s = part->getContentSize();
    return rectangle((p.x - s.width / 2) * scale, (p.y - s.height / 2) * scale, s.width * scale, s.height * scale);
}

void setText(gx::Node* node, const std::string& text) {
    if (auto* t = dynamic_cast<gx::Text*>(node))
        t->setString(text);
    else if (auto* b = dynamic_cast<gx::TextBMFont*>(node))
        b->setString(text);
    else if (auto* l = dynamic_cast<gx::Label*>(node))
        l->setString(text);
}

// Loads the picture file into the image part (read again if cached) and puts its rectangle in
// the parameters; nothing when the part or the file is missing.
void placePicture(gx::Node* part, const std::string& path, float scale, const char* key, gx::ValueMap& params) {
    if (!part || path.empty() || !gx::FileLookup::getInstance().isFileExist(path)) return;
    gx::TextureCache::getInstance().reloadTexture(path);
    if (auto* image = dynamic_cast<gx::ImageView*>(part)) image->loadTexture(path, gx::TextureResType::LOCAL);
    params[key] = partRectangle(part, scale);
}

std::string stringOf(const gx::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second.asString();
}

}  // namespace

void TukAdsManager::loadNativeAd(const std::string& id, const std::string& name) { loadAdmobNative(id, name); }

void TukAdsManager::loadAdmobNative(const std::string& id, const std::string& name) {
    ensureIdsSent();
    gx::ValueMap params;
    params["nativeId"] = id.size() > kConfiguredIdLength ? id : admobNativeId;
    params["name"] = name;
    NDKHelper::addSelector(
        kGroup, JavaBridge::Received::kLoadNativeSuccess,
        [this](gx::Node* node, const gx::Value& value) { loadNativeSuccess(node, value); }, nullptr);
    sendMessageWithParams(JavaBridge::Sent::kLoadAdmobNative, gx::Value(std::move(params)));
}

void TukAdsManager::loadFacebookNative() {
    if (admobNativeId.size() <= kUnusableIdLength) return;
    ensureIdsSent();
    NDKHelper::addSelector(
        kGroup, JavaBridge::Received::kLoadNativeSuccess,
        [this](gx::Node* node, const gx::Value& value) { loadNativeSuccess(node, value); }, nullptr);
    sendMessageWithParams(JavaBridge::Sent::kLoadFacebookNative, gx::Value());
}

void TukAdsManager::loadNativeSuccess(gx::Node*, const gx::Value& value) {
    if (value.getType() == gx::Value::Type::Map) {
        const gx::ValueMap& params = value.asValueMap();
        auto data = params.find("nativeAdData");
        if (data == params.end() || data->second.asValueMap().empty()) {
            Tuklog::i("nativeAdData is null");
        } else {
            const gx::ValueMap& fields = data->second.asValueMap();
            auto ad = std::make_unique<TukNativeAdData>();
            ad->setHeadline(stringOf(fields, "headline"));
            ad->setBody(stringOf(fields, "body"));
            ad->setCallToAction(stringOf(fields, "callToAction"));
            ad->setIconPath(stringOf(fields, "iconPath"));
            ad->setImagePath(stringOf(fields, "imagePath"));
            nativeAds[stringOf(params, "name")] = std::move(ad);
        }
    }
    NDKHelper::removeSelectorInGroup(kGroup, JavaBridge::Received::kLoadNativeSuccess);
}

bool TukAdsManager::isNativeAdAvailable(const std::string& name) {
    if (nativeAds.count(name)) return true;
    Tuklog::e("Please loadNativeAd before create it");
    return false;
}

const TukNativeAdData* TukAdsManager::getNativeAd(const std::string& name) const {
    auto it = nativeAds.find(name);
    return it == nativeAds.end() ? nullptr : it->second.get();
}

bool TukAdsManager::setNativeAdPositionWithNode(gx::Node* node, const std::string& name, float scale) {
    if (!isNativeAdAvailable(name) || !node) return false;
    const TukNativeAdData& ad = *nativeAds[name];
    gx::Node* panel = node->getChildByName("panel");
    gx::Node* headline = node->getChildByName("headline");
    gx::Node* body = node->getChildByName("body");
    gx::Node* callToAction = node->getChildByName("callToAction");
    gx::Node* button = node->getChildByName("button");
    gx::Node* icon = node->getChildByName("icon");
    gx::Node* image = node->getChildByName("image");

    gx::ValueMap params;
    params["name"] = name;
    if (panel) {
        // Measured from the top-left corner of the visible area, y down, as the Java part lays out.
        auto* director = gx::Director::getInstance();
        const gx::Point world = node->convertToWorldSpace(panel->getPosition());
        const gx::Point origin = director->getVisibleOrigin();
        const double width = panel->getContentSize().width * scale;
        const double height = panel->getContentSize().height * scale;
        params["adsize"] =
            rectangle(world.x - origin.x, director->getWinSize().height - world.y - height - origin.y, width, height);
    }
    placePicture(icon, ad.getIconPath(), scale, "icon", params);
    placePicture(image, ad.getImagePath(), scale, "image", params);
    if (headline) setText(headline, ad.getHeadline());
    if (body) setText(body, ad.getBody());
    if (callToAction) {
        setText(callToAction, ad.getCallToAction());
        if (button) params["callToAction"] = partRectangle(button, scale);
    }
    sendMessageWithParams(JavaBridge::Sent::kCreateNativeAd, gx::Value(std::move(params)));
    return true;
}

void TukAdsManager::setNativeAdVisible(bool visible) {
    gx::ValueMap params;
    params["visible"] = visible;
    sendMessageWithParams(JavaBridge::Sent::kSetNativeAdVisible, gx::Value(std::move(params)));
}
