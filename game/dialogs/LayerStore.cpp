#include "dialogs/LayerStore.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/ui/Widgets.h"
#include "foundation/Effects.h"
#include "foundation/NodeLookup.h"
#include "foundation/Sound.h"
#include "foundation/StrTo.h"
#include "foundation/VisibleRect.h"
#include "services/PlayerProgress.h"

namespace {

const char* const kCatalogueFile = "store_data.xml";
const char* const kLockFrame = "icon_spin_lock.png";
// A locked tile's own parts: the spinner's picture darkened under the lock, the pill behind the price.
const char* const kSilhouette = "silhouette";
const char* const kPricePill = "price_pill";

// The width of the scrolled content, and the lowest tile y before any tile is seen.
constexpr float kContentWidth = 700.f;
constexpr float kNoTileBelow = 111110.f;

bool isDefault(const LayerStore::ItemData& data) {
    auto it = data.find("default");
    return it != data.end() && strTo<bool>(it->second);
}

std::string attribute(const LayerStore::ItemData& data, const char* name) {
    auto it = data.find(name);
    return it == data.end() ? std::string() : it->second;
}

// The tile's place from "pos"; a text that gives no finite point (a data-file typo such as
// "nanx3") places the tile at the origin rather than nowhere.
gx::Point tilePosition(const LayerStore::ItemData& data) {
    const gx::Point p = strTo<gx::Point>(attribute(data, "pos"));
    return std::isfinite(p.x) && std::isfinite(p.y) ? p : gx::Point();
}

// Shows the tile's picture unlocked (the spinner's own) or locked (the lock over the silhouette
// of the spinner's picture).
void showPicture(gx::Widget* tile, const std::string& image, bool unlocked) {
    if (auto* icon = findChild<gx::ImageView>(tile, "icon"))
        icon->loadTexture(unlocked ? image : kLockFrame, gx::TextureResType::PLIST);
    if (auto* silhouette = findChild<gx::ImageView>(tile, kSilhouette)) {
        if (!unlocked) silhouette->loadTexture(image, gx::TextureResType::PLIST);
        silhouette->setVisible(!unlocked);
    }
}

// Shows or hides the tile's price text with the pill behind it.
void showPrice(gx::Widget* tile, bool visible) {
    for (const char* pricePart : {"coin", kPricePill})
        if (auto* part = findChild<gx::Node>(tile, pricePart)) part->setVisible(visible);
}

// The first default spinner in name order, else the first spinner; end() for an empty catalogue.
LayerStore::Catalogue::const_iterator fallbackItem(const LayerStore::Catalogue& catalogue) {
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        if (isDefault(it->second)) return it;
    return catalogue.begin();
}

// Parses the catalogue text into `catalogue`; false (one logged line) when it is not an XML
// document with a root element.
bool parseCatalogue(const std::string& text, LayerStore::Catalogue& catalogue) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        gx::log("store: %s is not XML (%s); no spinners", kCatalogueFile, document.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        gx::log("store: %s has no root element; no spinners", kCatalogueFile);
        return false;
    }
    for (auto* item = root->FirstChildElement(); item; item = item->NextSiblingElement()) {
        LayerStore::ItemData data;
        for (auto* a = item->FirstAttribute(); a; a = a->Next()) data[a->Name()] = a->Value();
        catalogue[item->Name()] = std::move(data);
    }
    return true;
}

// Gives a new player the first default spinner: owned and selected. Later defaults are only
// shown unlocked.
void grantFirstDefault(const LayerStore::Catalogue& catalogue) {
    for (const auto& [name, data] : catalogue) {
        if (!isDefault(data)) continue;
        PlayerProgress& progress = PlayerProgress::getInstance();
        if (!progress.ownsSpinner(name)) progress.grantSpinner(name);
        return;
    }
}

}  // namespace

LayerStore::Catalogue LayerStore::_xmlData;

void LayerStore::load() {
    _xmlData.clear();
    const gx::FileLookup& files = gx::FileLookup::getInstance();
    const std::string path = files.fullPathForFilename(kCatalogueFile);
    if (path.empty()) {
        gx::log("store: %s not found; no spinners", kCatalogueFile);
        return;
    }
    Catalogue catalogue;
    if (!parseCatalogue(files.getStringFromFile(path), catalogue)) return;
    _xmlData = std::move(catalogue);
    grantFirstDefault(_xmlData);
}

LayerStore::ItemData LayerStore::getdata(const std::string& name) {
    auto it = _xmlData.find(name);
    return it == _xmlData.end() ? ItemData() : it->second;
}

LayerStore::ItemData LayerStore::getSelectedData() {
    const std::string selected = PlayerProgress::getInstance().selectedSpinner();
    auto it = _xmlData.find(selected);
    if (it != _xmlData.end()) return it->second;
    auto fallback = fallbackItem(_xmlData);
    if (fallback == _xmlData.end()) return {};
    gx::log("store: selected spinner \"%s\" is not in the catalogue; using \"%s\"", selected.c_str(),
            fallback->first.c_str());
    return fallback->second;
}

LayerStore* LayerStore::create() { return gx::create<LayerStore>(); }

bool LayerStore::init() {
    Sound::share()->stopAllSoundEffect();
    gx::Node* root = loadLayout("store.csb", VisibleRect::center());
    if (!root) return false;
    scrollView = findChild<gx::ScrollView>(root, "ScrollView_1");
    coinLabel = findChild<gx::TextBMFont>(root, "coin");
    auto* back = findChild<gx::Button>(root, "back_btn");
    if (!scrollView || !coinLabel || !back) {
        gx::log("store: store.csb lacks ScrollView_1, coin or back_btn");
        return false;
    }
    showBalance();
    // A reward paid while the store is open (a level-up over it) shows at once.
    subscription = PlayerProgress::getInstance().subscribe([this](PlayerProgress::Value what) {
        if (what == PlayerProgress::Value::Coins) showBalance();
    });
    back->addTouchEventListener([this](gx::Ref* s, gx::Widget::TouchEventType t) { cb_close(s, t); });
    buildUI();
    return true;
}

void LayerStore::buildUI() {
    if (!itemTemplate) itemTemplate = dynamic_cast<gx::Widget*>(scrollView->getChildByName("item"));
    scrollView->removeAllChildren();
    if (!itemTemplate) {
        gx::log("store: ScrollView_1 has no tile template \"item\"; no tiles");
        return;
    }
    float highest = 0.f;
    float lowest = kNoTileBelow;
    gx::Point selectedPosition;
    const float tileHeight = itemTemplate->getContentSize().height;
    const std::string selected = PlayerProgress::getInstance().selectedSpinner();

    for (const auto& [name, data] : _xmlData) {
        gx::Widget* tile = addTile(name, data, selected);
        const gx::Point p = tile->getPosition();
        if (p.y > highest) highest = p.y;
        if (p.y < lowest) lowest = p.y;
        if (name == selected) selectedPosition = p;
    }
    // Without tiles there is nothing below: the content keeps the view's own size.
    if (_xmlData.empty()) lowest = 0.f;

    scrollView->setInnerContainerSize({kContentWidth, highest + lowest + tileHeight});
    const float contentHeight = scrollView->getInnerContainerSize().height;
    // Brings the selected tile towards the middle of the view. The whole part is taken in float,
    // so that a far-off "pos" cannot overflow an int.
    float offset = scrollView->getContentSize().height / 2 - selectedPosition.y;
    if (std::abs(std::trunc(offset)) > contentHeight) offset = -contentHeight;
    if (offset > 0) offset = 0;
    scrollView->setInnerContainerPosition({0, offset});
}

gx::Widget* LayerStore::addTile(const std::string& name, const ItemData& data, const std::string& selected) {
    gx::Widget* tile = itemTemplate->clone();
    scrollView->addChild(tile);
    tile->setPosition(tilePosition(data));

    const std::string priceText = attribute(data, "coin");
    if (auto* price = findChild<gx::TextBMFont>(tile, "coin")) price->setString(priceText);
    // A price below zero would pay the player for buying; it counts as free.
    const int cost = std::max(0, strTo<int>(priceText));
    tile->addTouchEventListener(
        [this, cost, name](gx::Ref* s, gx::Widget::TouchEventType t) { cb_buy(s, t, cost, name); });

    const bool unlocked = PlayerProgress::getInstance().ownsSpinner(name) || isDefault(data);
    if (unlocked) {
        showPicture(tile, attribute(data, "image"), true);
        showPrice(tile, false);
    } else {
        showPrice(tile, true);
        showPicture(tile, attribute(data, "image"), false);
    }
    if (gx::Node* mark = tile->getChildByName("select")) mark->setVisible(name == selected);
    return tile;
}

void LayerStore::showBalance() { coinLabel->setString(std::to_string(PlayerProgress::getInstance().coins())); }

void LayerStore::markSelected(gx::Widget* tile) {
    for (gx::Node* each : scrollView->getChildren())
        if (gx::Node* mark = each->getChildByName("select")) mark->setVisible(each == tile);
}

void LayerStore::cb_buy(gx::Ref* sender, gx::Widget::TouchEventType type, int price, const std::string& name) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    auto* tile = dynamic_cast<gx::Widget*>(sender);
    PlayerProgress& progress = PlayerProgress::getInstance();
    if (progress.ownsSpinner(name)) {
        progress.selectSpinner(name);
        markSelected(tile);
        return;
    }
    // The balance text follows the purchase through the subscription.
    if (!progress.buySpinner(name, price)) return;
    markSelected(tile);
    showPrice(tile, false);
    showPicture(tile, attribute(getdata(name), "image"), true);
}

void LayerStore::cb_close(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    removeFromParent();
}
