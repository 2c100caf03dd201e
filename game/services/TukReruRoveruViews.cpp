// The views of TukReruRoveru: node trees built from the "tukgame/" layouts that show the
// catalogue and open a game when tapped. Each touch handler keeps the shared record of the game
// it shows, so a view stays valid when the catalogue is replaced.
//
// Sections: layout loading; touch handling (press tint, opening a game, the claim rule);
// icon strip, full-screen picture, single icons, fill-in; default containers; paged views and
// their dots; reward lists.
#include <memory>
#include <string>
#include <vector>

#include "bridge/Tuklog.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widgets.h"
#include "foundation/Factory.h"
#include "foundation/NodeLookup.h"
#include "foundation/VisibleRect.h"
#include "services/TukAdsManager.h"
#include "services/TukGame.h"
#include "services/TukReruRoveru.h"

namespace {

using TouchType = gx::Widget::TouchEventType;
using AppRecord = std::shared_ptr<TukAppData>;

constexpr const char* kLayoutFolder = "tukgame/";
constexpr const char* kIconLayout = "tukgame/moregame_icon.csb";
constexpr const char* kIconDefaultLayout = "tukgame/moregame_icon_default.csb";
constexpr const char* kNativeAdLayout = "tukgame/ads_native_1.csb";
constexpr const char* kStripFrameLayout = "moregame_listview_default.csb";
constexpr const char* kNativeAdName = "default";
constexpr const char* kInstallCheckKey = "schedule_download";

// A layout root without a tag of its own shares this one with the timeline it runs, so that the
// timeline can be found again (timelineOf); it lies in the range the layout cache tags from.
constexpr int kLayoutTimelineTag = 1254;

constexpr gx::Color3 kPressedTint{100, 100, 100};
constexpr uint8_t kIconOpacity = 200;
constexpr uint8_t kRewardIconOpacity = 220;
constexpr int kCloseButtonZOrder = 5;
// The strip waits this long before its entrance so that the caller can place it first.
constexpr float kEntranceDelaySeconds = 0.05f;
// A closed container leaves the tree once its "out" animation has had this long.
constexpr float kCloseSeconds = 0.3f;
constexpr float kInstallCheckSeconds = 0.5f;
// The list has settled by then, so the native ad can be placed for good.
constexpr float kNativeAdSettleSeconds = 0.3f;
// How far the native ad item may scroll out to the left before the ad is hidden: all but this.
constexpr float kNativeAdVisibleMargin = 20.f;
// The reward list sits this far below the centre of its container's frame.
constexpr float kRewardListDrop = 40.f;

// Names longer than kLongestWholeName characters are cut to kNameCut characters and "...".
constexpr size_t kLongestWholeName = 24;
constexpr size_t kNameCut = 25;

// Page-indicator dots: the first dot's tag and the distance between neighbouring dots.
constexpr int kFirstDotTag = 111;
constexpr float kDotSpacing = 30.f;

// Icon slots of a page: s = 0, 1, ... left to right, then row by row downwards.
struct Grid {
    int perRow;
    int perPage;
    float firstX;
    float firstY;
};
constexpr float kColumnStep = 170.f;
constexpr float kRowStep = 185.f;
constexpr Grid kIconGridLandscape{4, 8, 95.f, 300.f};
constexpr Grid kIconGridPortrait{3, 9, 125.f, 525.f};
constexpr Grid kRewardGridLandscape{4, 8, 95.f, 290.f};
constexpr Grid kRewardGridPortrait{3, 9, 125.f, 505.f};

gx::Point slotPosition(const Grid& grid, int slot) {
    return {static_cast<float>(slot % grid.perRow) * kColumnStep + grid.firstX,
            grid.firstY - static_cast<float>(slot / grid.perRow) * kRowStep};
}

// --- Layout loading ------------------------------------------------------------------------

// The bytes come from the layout cache, so each file is read once per run.
std::vector<uint8_t> layoutBytes(const std::string& path) {
    std::vector<uint8_t> bytes = Factory::getInstance()->getDataCSB(path);
    if (bytes.empty()) gx::log("tukgame: layout %s is missing", path.c_str());
    return bytes;
}

gx::Node* buildLayout(const std::string& path) {
    const std::vector<uint8_t> bytes = layoutBytes(path);
    return bytes.empty() ? nullptr : gx::LayoutLoader::createNode(bytes);
}

gx::Timeline* loadTimeline(const std::string& path) {
    const std::vector<uint8_t> bytes = layoutBytes(path);
    return bytes.empty() ? nullptr : gx::LayoutLoader::createTimeline(bytes, path);
}

// Runs the timeline on the root under the root's tag; null-safe for a layout without one.
void runTimeline(gx::Node* root, gx::Timeline* timeline) {
    if (!timeline) return;
    if (root->getTag() == gx::Node::kInvalidTag) root->setTag(kLayoutTimelineTag);
    timeline->setTag(root->getTag());
    root->runAction(timeline);
}

// The record at the index, or null outside the catalogue (-1 included).
AppRecord recordAt(const std::vector<AppRecord>& apps, int index) {
    return index >= 0 && index < static_cast<int>(apps.size()) ? apps[index] : nullptr;
}

gx::Point centreOf(const gx::Node* node) {
    return {node->getContentSize().width / 2, node->getContentSize().height / 2};
}

void setText(gx::Node* parent, const char* name, const std::string& text) {
    if (auto* label = findChild<gx::Text>(parent, name)) label->setString(text);
}

void setChildVisible(gx::Node* parent, const char* name, bool visible) {
    if (gx::Node* child = parent->getChildByName(name)) child->setVisible(visible);
}

// The name whole, or its first kNameCut characters (not bytes, so a character is never split)
// followed by "...".
std::string shortName(const std::string& name) {
    size_t characters = 0;
    size_t cutAt = name.size();
    for (size_t i = 0; i < name.size(); ++characters) {
        if (characters == kNameCut) cutAt = i;
        char32_t codePoint;
        const size_t length = gx::decodeUtf8(name, i, codePoint);
        i += length ? length : 1;
    }
    return characters > kLongestWholeName ? name.substr(0, cutAt) + "..." : name;
}

// --- Touch handling ------------------------------------------------------------------------

void pressTint(gx::Ref* sender, TouchType type) {
    if (auto* widget = dynamic_cast<gx::Node*>(sender))
        widget->setColor(type == TouchType::BEGAN || type == TouchType::MOVED ? kPressedTint : gx::Color3::white());
}

void listen(gx::Widget* widget, gx::Widget::TouchCallback callback) {
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(std::move(callback));
}

// Opens the game when a touch ends, after the press tint when `tinted`.
gx::Widget::TouchCallback opensGame(TukReruRoveru* owner, AppRecord app, bool tinted) {
    return [owner, app = std::move(app), tinted](gx::Ref* sender, TouchType type) {
        if (tinted) pressTint(sender, type);
        if (type == TouchType::ENDED) owner->openOtherApp(app.get());
    };
}

// An item that offers the install reward: the reward badge and "+value" on its label.
void showRewardOffer(gx::Node* item, const char* label, const std::string& rewardText) {
    setChildVisible(item, "image_download", false);
    setChildVisible(item, "image_reward", true);
    setText(item, label, rewardText);
}

void showInstallOffer(gx::Node* item) {
    setChildVisible(item, "image_download", true);
    setChildVisible(item, "image_reward", false);
}

// The claim rule of a reward item (a list item or a page icon) touched through `sender`: an
// installed game's reward is granted, stored and its item hidden; a game not installed is
// opened, and the item checks every kInstallCheckSeconds until the game is there to offer the
// reward.
struct Claim {
    TukReruRoveru* owner;
    AppRecord app;
    gx::Node* item;  // the touched widget or one of its ancestors, so alive while it is touched
    const char* label;
    std::string rewardText;
    // The owner's reward callback, read when the reward is claimed.
    const std::function<void()>* granted;
};

gx::Widget::TouchCallback claimOnTouch(Claim claim) {
    return [claim = std::move(claim)](gx::Ref* sender, TouchType type) {
        pressTint(sender, type);
        if (type != TouchType::ENDED) return;
        gx::Node* item = claim.item;
        if (claim.owner->isAppInstalled(claim.app.get())) {
            if (std::function<void()> granted = *claim.granted) granted();
            claim.owner->setReceivedRewardApp(claim.app->packageName, true);
            item->unschedule(kInstallCheckKey);
            item->setVisible(false);
            return;
        }
        claim.owner->openOtherApp(claim.app.get());
        item->schedule(
            [owner = claim.owner, app = claim.app, item, label = claim.label, text = claim.rewardText](float) {
                if (!owner->isAppInstalled(app.get())) return;
                showRewardOffer(item, label, text);
                item->unschedule(kInstallCheckKey);
            },
            kInstallCheckSeconds, kInstallCheckKey);
    };
}

// One game's icon in the layout's "node/image", opening the game on tap; null when the icon is
// not on disk.
gx::Node* buildSingleIcon(TukReruRoveru* owner, const AppRecord& app, const char* layout) {
    gx::Node* root = buildLayout(layout);
    auto* image = findChild<gx::ImageView>(findChild<gx::Node>(root, "node"), "image");
    if (!image) return nullptr;
    const std::string path = owner->getFilePathFromUrl(app->moreIconUrl);
    if (path.empty()) return nullptr;
    image->loadTexture(path);
    listen(image, opensGame(owner, app, false));
    return root;
}

// --- Default containers --------------------------------------------------------------------

// Puts the view into the container's frame ("image"), at its centre moved down by `drop`.
void addToFrame(gx::Node* container, gx::Node* view, float drop = 0.f) {
    gx::Node* frame = container->getChildByName("image");
    if (!frame || !view) return;
    view->setPosition(centreOf(frame) - gx::Point(0, drop));
    frame->addChild(view);
}

void setDescription(gx::Node* container, const std::string& text) {
    setText(container->getChildByName("image"), "lb_desc", text);
}

// --- Paged views ---------------------------------------------------------------------------

// The parts of a paged view's layout, the template page taken out of the emptied page view.
struct Paged {
    gx::Node* root = nullptr;
    gx::PageView* pages = nullptr;
    gx::RefPtr<gx::Widget> panel;   // the template page
    gx::Widget* outline = nullptr;  // "circle_outline", the template of the dots
    gx::Node* full = nullptr;       // "circle_full", on the current page's dot

    explicit operator bool() const {
        return pages != nullptr && panel != nullptr && outline != nullptr && full != nullptr;
    }

    // A new page made from the template, appended, with its dot.
    gx::Widget* addPage(int pageIndex, float halfPageCount) {
        gx::Widget* page = panel->clone();
        pages->addPage(page);
        gx::Widget* dot = outline->clone();
        dot->setTag(kFirstDotTag + pageIndex);
        dot->setPositionX((static_cast<float>(pageIndex) - halfPageCount) * kDotSpacing);
        root->addChild(dot);
        return page;
    }

    // After the last page: "circle_full" on the first dot (both hidden for a single page),
    // following the page turns, and the dot template gone.
    void finish() {
        if (gx::Node* first = root->getChildByTag(kFirstDotTag)) {
            full->setPosition(first->getPosition());
            if (pages->getItemCount() == 1) {
                full->setVisible(false);
                first->setVisible(false);
            }
        }
        pages->addEventListener(gx::PageView::PageCallback([root = root](gx::Ref* sender, gx::PageView::EventType) {
            const int page = static_cast<gx::PageView*>(sender)->getCurrentPageIndex();
            gx::Node* dot = root->getChildByTag(kFirstDotTag + page);
            gx::Node* current = root->getChildByName("circle_full");
            if (dot && current) current->setPosition(dot->getPosition());
        }));
        outline->removeFromParent();
    }
};

Paged openPaged(gx::Node* root, gx::Color3 dotColor) {
    Paged paged;
    paged.root = root;
    paged.pages = findChild<gx::PageView>(root, "pageview");
    paged.outline = findChild<gx::Widget>(root, "circle_outline");
    paged.full = root ? root->getChildByName("circle_full") : nullptr;
    if (paged.pages) paged.panel = dynamic_cast<gx::Widget*>(paged.pages->getChildByName("panel"));
    if (!paged) return paged;
    paged.outline->setColor(dotColor);
    paged.full->setColor(dotColor);
    paged.pages->removeChild(paged.panel.get(), false);
    paged.pages->removeAllPages();
    return paged;
}

}  // namespace

// --- Layout loading ------------------------------------------------------------------------

gx::Node* TukReruRoveru::createNodeWithResolution(const std::string& file) const {
    return buildLayout(kLayoutFolder + std::string(isLandscape ? "lanscape/" : "portrait/") + file);
}

gx::Timeline* TukReruRoveru::creatTimeLineWithResolution(const std::string& file) const {
    return loadTimeline(kLayoutFolder + std::string(isLandscape ? "lanscape/" : "portrait/") + file);
}

// --- Icon strip, full-screen picture, single icons, fill-in --------------------------------

gx::Node* TukReruRoveru::getMoreGameListViewIcon() {
    gx::Node* root = createNodeWithResolution("moregame_listview.csb");
    auto* icon = findChild<gx::Widget>(root, "icon");
    auto* list = findChild<gx::ListView>(root, "listview");
    if (icon == nullptr || list == nullptr || findChild<gx::ImageView>(icon, "image") == nullptr) return nullptr;
    for (const AppRecord& app : apps) {
        if (isAppInstalled(app.get())) continue;
        const std::string path = getFilePathFromUrl(app->moreIconUrl);
        if (path.empty()) continue;
        gx::Widget* item = icon->clone();
        auto* image = findChild<gx::ImageView>(item, "image");
        image->loadTexture(path);
        listen(image, opensGame(this, app, true));
        list->pushBackCustomItem(item);
    }
    icon->removeFromParent();
    return root;
}

gx::Node* TukReruRoveru::getMoreGameListViewIconDefault() {
    gx::Node* root = createNodeWithResolution(kStripFrameLayout);
    gx::Node* frame = root ? root->getChildByName("image") : nullptr;
    if (!frame || apps.empty()) return nullptr;
    if (gx::Node* strip = getMoreGameListViewIcon()) {
        strip->setPosition(centreOf(frame));
        frame->addChild(strip);
    }
    root->setVisible(false);
    auto enter = [this, root] {
        root->setVisible(true);
        gx::Timeline* timeline = creatTimeLineWithResolution(kStripFrameLayout);
        if (!timeline) return;
        runTimeline(root, timeline);
        // The strip slides in from the side of the screen it is placed on.
        const float halfWidth = static_cast<float>(static_cast<int>(VisibleRect::getVisibleWidth()) / 2);
        const float halfHeight = static_cast<float>(static_cast<int>(VisibleRect::getVisibleHeight()) / 2);
        const gx::Point at = root->getPosition();
        const char* animation = nullptr;
        if (isLandscape) {
            if (at.x < halfWidth)
                animation = "in_left";
            else if (at.x > halfWidth)
                animation = "in_right";
        } else {
            if (at.y > halfHeight)
                animation = "in_top";
            else if (at.y < halfHeight)
                animation = "in_bottom";
        }
        if (animation) timeline->play(animation, false);
    };
    root->runAction(gx::Sequence::create(gx::DelayTime::create(kEntranceDelaySeconds), gx::CallFunc::create(enter)));
    return root;
}

gx::Node* TukReruRoveru::getMoreGameInters() {
    const AppRecord app = recordAt(apps, getRandomAppIndexInter());
    if (!app) return nullptr;
    gx::Node* root = createNodeWithResolution("moregame_inters.csb");
    auto* panel = findChild<gx::Widget>(root, "panel");
    if (!panel) return nullptr;
    gx::Sprite* picture = getSpriteFromUrl(app->interstitialUrl);
    if (!picture) return nullptr;
    picture->setPosition(centreOf(panel));
    panel->addChild(picture);
    listen(panel, opensGame(this, app, false));
    return root;
}

gx::Node* TukReruRoveru::getMoreGameIntersDefault() {
    gx::Node* container = createdDefaultNodeByLayoutFile("moregame_inters_default.csb");
    if (container) addToFrame(container, getMoreGameInters());
    return container;
}

gx::Node* TukReruRoveru::getMoreIcon() {
    const AppRecord app = recordAt(apps, getRandomAppIndex());
    return app ? buildSingleIcon(this, app, kIconLayout) : nullptr;
}

gx::Node* TukReruRoveru::getMoreIconDefault() {
    const AppRecord app = recordAt(apps, getRandomAppIndex());
    gx::Node* root = app ? buildSingleIcon(this, app, kIconDefaultLayout) : nullptr;
    if (!root) return nullptr;
    gx::Timeline* timeline = loadTimeline(kIconDefaultLayout);
    runTimeline(root, timeline);
    if (timeline) timeline->play("in", true);
    return root;
}

bool TukReruRoveru::fetchMoreGameDataToNode(gx::Node* node) {
    auto* icon = findChild<gx::ImageView>(node, "icon");
    auto* headline = findChild<gx::Text>(node, "headline");
    auto* button = findChild<gx::Button>(node, "button");
    if (icon == nullptr || headline == nullptr || button == nullptr ||
        findChild<gx::Text>(node, "callToAction") == nullptr) {
        Tuklog::e("can be fetch to structure of node");
        return false;
    }
    const AppRecord app = recordAt(apps, getRandomAppIndex());
    if (!app) return false;
    icon->loadTexture(getFilePathFromUrl(app->moreIconUrl));
    headline->setString(app->name);
    listen(button, opensGame(this, app, false));
    return true;
}

// --- Default containers --------------------------------------------------------------------

gx::Node* TukReruRoveru::createdDefaultNodeByLayoutFile(const std::string& file) {
    gx::Node* root = createNodeWithResolution(file);
    if (!root) return nullptr;
    gx::Timeline* timeline = creatTimeLineWithResolution(file);
    runTimeline(root, timeline);
    if (timeline && playAnimations) timeline->play("in", false);
    auto* close = findChild<gx::Button>(root->getChildByName("image"), "btn_close");
    if (!close) return nullptr;
    close->setLocalZOrder(kCloseButtonZOrder);
    close->addTouchEventListener([this, root](gx::Ref* sender, TouchType type) {
        if (type != TouchType::ENDED) return;
        // Taken out before it runs, so that it may set a new callback.
        if (std::function<void()> callback = std::move(btnCloseDefaultCallback)) {
            btnCloseDefaultCallback = nullptr;
            callback();
        }
        static_cast<gx::Button*>(sender)->setEnabled(false);
        gx::Timeline* shown = timelineOf(root);
        if (shown && playAnimations) shown->play("out", false);
        root->runAction(gx::Sequence::create(gx::DelayTime::create(kCloseSeconds), gx::RemoveSelf::create()));
    });
    return root;
}

// --- Paged views ---------------------------------------------------------------------------

gx::Node* TukReruRoveru::getMoreGamePageViewInters() {
    if (apps.empty()) return nullptr;
    Paged paged = openPaged(createNodeWithResolution("moregame_pageview_inters.csb"), pageIndexColor);
    if (!paged) return nullptr;
    // Games without a picture count too.
    const float halfPageCount = static_cast<float>(static_cast<int>(apps.size()) / 2);
    int pageCount = 0;
    for (const AppRecord& app : apps) {
        gx::Sprite* picture = getSpriteFromUrl(app->interstitialUrl);
        if (!picture) continue;
        picture->setPosition(centreOf(paged.panel.get()));
        gx::Widget* page = paged.addPage(pageCount++, halfPageCount);
        page->addChild(picture);
        listen(page, opensGame(this, app, false));
    }
    paged.finish();
    return paged.root;
}

gx::Node* TukReruRoveru::getMoreGamePageViewIcon() {
    gx::Node* root = createNodeWithResolution("moregame_pageview_icon.csb");
    auto* iconTemplate = findChild<gx::Widget>(root, "icon");
    Paged paged = openPaged(root, pageIndexColor);
    if (!paged || iconTemplate == nullptr || findChild<gx::ImageView>(iconTemplate, "image") == nullptr) return nullptr;
    const Grid& grid = isLandscape ? kIconGridLandscape : kIconGridPortrait;
    const float halfPageCount = static_cast<float>(static_cast<int>(apps.size()) / grid.perPage) / 2;
    gx::Widget* page = nullptr;
    for (size_t i = 0; i < apps.size(); ++i) {
        const AppRecord& app = apps[i];
        const int index = static_cast<int>(i);
        const int slot = index % grid.perPage;
        if (slot == 0) page = paged.addPage(index / grid.perPage, halfPageCount);
        // A game without its icon leaves its slot empty.
        const std::string path = getFilePathFromUrl(app->moreIconUrl);
        if (path.empty()) continue;
        gx::Widget* icon = iconTemplate->clone();
        icon->setPosition(slotPosition(grid, slot));
        auto* image = findChild<gx::ImageView>(icon, "image");
        image->loadTexture(path);
        if (isAppInstalled(app.get()))
            setChildVisible(icon, "image_download", false);
        else
            image->setOpacity(kIconOpacity);
        listen(image, opensGame(this, app, true));
        page->addChild(icon);
    }
    paged.finish();
    iconTemplate->removeFromParent();
    return root;
}

gx::Node* TukReruRoveru::getMoreGamePageViewReward() {
    gx::Node* root = createNodeWithResolution("moregame_reward.csb");
    auto* iconTemplate = findChild<gx::Widget>(root, "icon");
    Paged paged = openPaged(root, pageIndexColor);
    if (!paged || iconTemplate == nullptr || findChild<gx::ImageView>(iconTemplate, "image") == nullptr) return nullptr;
    const Grid& grid = isLandscape ? kRewardGridLandscape : kRewardGridPortrait;
    // Claimed games take no slot but still count here.
    const float halfPageCount = static_cast<float>(static_cast<int>(apps.size()) / grid.perPage) / 2;
    const std::string rewardText = "+" + std::to_string(rewardValue);
    int shown = -1;
    gx::Widget* page = nullptr;
    for (const AppRecord& app : apps) {
        if (isReceivedRewardApp(app->packageName, false)) continue;
        ++shown;
        const int slot = shown % grid.perPage;
        if (slot == 0) page = paged.addPage(shown / grid.perPage, halfPageCount);
        const std::string path = getFilePathFromUrl(app->moreIconUrl);
        if (path.empty()) continue;
        gx::Widget* icon = iconTemplate->clone();
        icon->setPosition(slotPosition(grid, slot));
        auto* image = findChild<gx::ImageView>(icon, "image");
        image->loadTexture(path);
        if (isAppInstalled(app.get())) {
            showRewardOffer(icon, "lb_reward", rewardText);
        } else {
            showInstallOffer(icon);
            image->setOpacity(kRewardIconOpacity);
        }
        listen(image, claimOnTouch({this, app, icon, "lb_reward", rewardText, &rewardGrantedCallback}));
        page->addChild(icon);
    }
    paged.finish();
    iconTemplate->removeFromParent();
    return root;
}

gx::Node* TukReruRoveru::getMoreGamePageViewIntersDefault() {
    gx::Node* container = createdDefaultNodeByLayoutFile("moregame_pageview_inters_default.csb");
    if (container) addToFrame(container, getMoreGamePageViewInters());
    return container;
}

gx::Node* TukReruRoveru::getMoreGamePageViewIconDefault() {
    gx::Node* container = createdDefaultNodeByLayoutFile("moregame_pageview_icon_default.csb");
    if (container) addToFrame(container, getMoreGamePageViewIcon());
    return container;
}

gx::Node* TukReruRoveru::getMoreGamePageViewRewardDefault() {
    gx::Node* container = createdDefaultNodeByLayoutFile("moregame_reward_default.csb");
    if (!container) return nullptr;
    addToFrame(container, getMoreGamePageViewReward());
    setDescription(container, descriptionText);
    return container;
}

// --- Reward lists --------------------------------------------------------------------------

gx::Node* TukReruRoveru::getMoreGameListViewReward() {
    gx::Node* root = createNodeWithResolution("moregame_reward_list.csb");
    auto* list = findChild<gx::ListView>(root, "listview");
    auto* itemTemplate = findChild<gx::Widget>(root, "item");
    if (list == nullptr || itemTemplate == nullptr || findChild<gx::ImageView>(itemTemplate, "image") == nullptr)
        return nullptr;
    const std::string rewardText = "+" + std::to_string(rewardValue);
    for (const AppRecord& app : apps) {
        if (isReceivedRewardApp(app->packageName, false)) continue;
        const std::string path = getFilePathFromUrl(app->moreIconUrl);
        if (path.empty()) continue;
        gx::Widget* item = itemTemplate->clone();
        findChild<gx::ImageView>(item, "image")->loadTexture(path);
        setText(item, "lb_name", shortName(app->name));
        if (isAppInstalled(app.get())) {
            showRewardOffer(item, "lb_cta", rewardText);
        } else {
            showInstallOffer(item);
            setText(item, "lb_cta", "Install");
        }
        listen(item, claimOnTouch({this, app, item, "lb_cta", rewardText, &rewardGrantedCallback}));
        list->pushBackCustomItem(item);
    }
    itemTemplate->removeFromParent();
    return root;
}

gx::Node* TukReruRoveru::getMoreGameListViewRewardWithNativeAd() {
    gx::Node* root = getMoreGameListViewReward();
    if (!root) return nullptr;
    TukAdsManager* ads = TukAdsManager::getInstance();
    auto* list = findChild<gx::ListView>(root, "listview");
    gx::RefPtr<gx::Widget> item = findChild<gx::Widget>(buildLayout(kNativeAdLayout), "item");
    if (list == nullptr || item == nullptr || !ads->isNativeAdAvailable(kNativeAdName)) return root;
    item->removeFromParentAndCleanup(false);
    list->insertCustomItem(item.get(), 0);
    ads->setNativeAdPositionWithNode(item.get(), kNativeAdName, 1.f);
    // The Java part draws the ad over the item: shown once the list has settled, then moved with
    // the item, and hidden while the item is scrolled out to the left.
    list->runAction(gx::Sequence::create(gx::DelayTime::create(kNativeAdSettleSeconds), gx::CallFunc::create([item] {
                                             TukAdsManager::getInstance()->setNativeAdVisible(true);
                                             TukAdsManager::getInstance()->setNativeAdPositionWithNode(
                                                 item.get(), kNativeAdName, 1.f);
                                         })));
    list->addEventListener(gx::ScrollView::EventCallback([item](gx::Ref* sender, gx::ScrollView::EventType) {
        TukAdsManager* manager = TukAdsManager::getInstance();
        const int stillShown = static_cast<int>(item->getContentSize().width - kNativeAdVisibleMargin);
        if (static_cast<gx::ScrollView*>(sender)->getInnerContainerPosition().x < static_cast<float>(-stillShown)) {
            manager->setNativeAdVisible(false);
        } else {
            manager->setNativeAdVisible(true);
            manager->setNativeAdPositionWithNode(item.get(), kNativeAdName, 1.f);
        }
    }));
    return root;
}

gx::Node* TukReruRoveru::getMoreGameListViewRewardDefault() {
    gx::Node* container = createdDefaultNodeByLayoutFile("moregame_reward_list_default.csb");
    if (!container) return nullptr;
    const bool withNativeAd = TukGame::getInstance()->isRewardMoreGameNative();
    gx::Node* list = withNativeAd ? getMoreGameListViewRewardWithNativeAd() : getMoreGameListViewReward();
    btnCloseDefaultCallback = [] {
        if (TukGame::getInstance()->isRewardMoreGameNative()) TukAdsManager::getInstance()->setNativeAdVisible(false);
    };
    addToFrame(container, list, kRewardListDrop);
    setDescription(container, descriptionText);
    return container;
}
