/*
 * Turns layout bytes into scene nodes and timelines. The bytes, given by the caller or read from a
 * file, go through decodeCached, which looks them up by content in a shared static map and decodes
 * them on a miss. For a tree, buildNode loads the sprite sheets, then build walks the document
 * recursively: createKind makes the object and build adds the common settings and the children.
 * Cached documents are only read, so one can serve many trees, and timelines share their decoded
 * data.
 */
#include "engine/layout/LayoutLoader.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileLookup.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widgets.h"

namespace gx {

namespace {

TextureResType resType(const LayoutPicture& p) {
    return p.source == LayoutPicture::Source::Frame ? TextureResType::PLIST : TextureResType::LOCAL;
}

// Empty input is reported here, without handing decodeLayout a data pointer that may be null. On
// false the contents of *doc are not to be used; decodeCached drops them.
bool decode(const std::vector<uint8_t>& bytes, const std::string& fileName, LayoutDocument* doc) {
    std::string error;
    if (bytes.empty())
        error = "empty data";
    else if (decodeLayout(bytes.data(), bytes.size(), doc, &error))
        return true;
    if (fileName.empty())
        log("layout: cannot read a layout: %s", error.c_str());
    else
        log("layout: cannot read \"%s\": %s", fileName.c_str(), error.c_str());
    return false;
}

// A layout decoded once, with its timeline ready to be shared by every timeline made of it.
struct DecodedLayout {
    // The map's key is a view into this copy, so it must not change while the entry is cached.
    std::vector<uint8_t> bytes;
    // After caching, its timeline has been moved out into the field below, although hasTimeline
    // stays true.
    LayoutDocument document;
    // Null when the layout has no timeline. Whoever holds the pointer keeps the data alive past a
    // cache clear.
    std::shared_ptr<const TimelineData> timeline;
};

// Layouts decoded before, by their bytes: the game's layout cache hands the same bytes over for
// every tree it builds, and decoding is most of a build. Only valid layouts are kept, so a bad
// one is reported each time. Emptied when full, so that endless distinct inputs stay bounded.
constexpr size_t kMaxDecodedLayouts = 64;
std::unordered_map<std::string_view, std::unique_ptr<DecodedLayout>>& decodedLayouts() {
    static std::unordered_map<std::string_view, std::unique_ptr<DecodedLayout>> layouts;
    return layouts;
}

std::string_view viewOf(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The decoded layout of the bytes (owned by the cache), or null with one logged line.
const DecodedLayout* decodeCached(const std::vector<uint8_t>& bytes, const std::string& fileName) {
    auto& layouts = decodedLayouts();
    // Content decides the match, not the address or the file name: two files with equal bytes
    // share one entry.
    if (auto it = layouts.find(viewOf(bytes)); it != layouts.end()) return it->second.get();
    auto decoded = std::make_unique<DecodedLayout>();
    if (!decode(bytes, fileName, &decoded->document)) return nullptr;
    // The caller's vector may be gone by the next lookup, so the entry keeps its own bytes for the
    // key to view.
    decoded->bytes = bytes;
    if (decoded->document.hasTimeline)
        decoded->timeline = std::make_shared<const TimelineData>(std::move(decoded->document.timeline));
    // Clearing comes before the insert: the 65th distinct layout drops the 64 held and is then the
    // sole entry. Pointers returned earlier dangle from then on, so callers use theirs at once and
    // do not store it.
    if (layouts.size() >= kMaxDecodedLayouts) layouts.clear();
    // Taken before the move below, which may leave decoded null. Moving the unique_ptr leaves the
    // byte buffer where it is, so the view stays good.
    const std::string_view key = viewOf(decoded->bytes);
    return layouts.emplace(key, std::move(decoded)).first->second.get();
}

// Missing and empty files look alike: both give an empty vector, which callers check so that
// decode does not log a second line.
std::vector<uint8_t> readFile(const std::string& file) {
    std::vector<uint8_t> bytes = FileLookup::getInstance().getDataFromFile(file);
    if (bytes.empty()) log("layout: no layout file \"%s\" (missing or empty)", file.c_str());
    return bytes;
}

// The kind's node with its own properties; the common ones are applied by the caller.
Node* createKind(const LayoutNode& n) {
    using P = LayoutProperty;
    const auto* image = n.get<LayoutPicture>(P::Image);
    switch (n.kind) {
        case LayoutKind::Node: return Node::create();
        case LayoutKind::Sprite: {
            Sprite* sprite = Sprite::create();
            if (image && image->source == LayoutPicture::Source::Frame) sprite->setSpriteFrame(image->name);
            if (image && image->source == LayoutPicture::Source::File) sprite->setTexture(image->name);
            if (const bool* flip = n.get<bool>(P::FlipX)) sprite->setFlippedX(*flip);
            if (const bool* flip = n.get<bool>(P::FlipY)) sprite->setFlippedY(*flip);
            // 1 is "additive" in layoutEnumNames; 0 or no value keeps the sprite's initial
            // blending.
            if (const uint8_t* blend = n.get<uint8_t>(P::Blend); blend && *blend == 1)
                sprite->setBlendFunc(BlendFunc::ADDITIVE);
            return sprite;
        }
        case LayoutKind::ImageView: {
            ImageView* view = ImageView::create();
            // Stretching is on just when the layout gives a size; build sets that size later.
            view->setStretchToContentSize(n.sizeGiven);
            if (image) view->loadTexture(image->name, resType(*image));
            return view;
        }
        case LayoutKind::Button: {
            Button* button = Button::create();
            button->setStretchToContentSize(n.sizeGiven);
            if (const auto* p = n.get<LayoutPicture>(P::Normal)) button->loadTextureNormal(p->name, resType(*p));
            if (const auto* p = n.get<LayoutPicture>(P::Pressed)) button->loadTexturePressed(p->name, resType(*p));
            if (const auto* p = n.get<LayoutPicture>(P::Disabled)) button->loadTextureDisabled(p->name, resType(*p));
            if (const bool* zoom = n.get<bool>(P::ZoomOnPress)) button->setZoomOnPress(*zoom);
            if (const auto* c = n.get<Color3>(P::TitleColor)) button->setTitleColor(*c);
            if (const auto* f = n.get<std::string>(P::TitleFont)) button->setTitleFontName(*f);
            if (const float* s = n.get<float>(P::TitleSize)) button->setTitleFontSize(*s);
            if (const auto* t = n.get<std::string>(P::Title)) button->setTitleText(*t);
            return button;
        }
        case LayoutKind::Text: {
            const auto* text = n.get<std::string>(P::Text);
            const auto* font = n.get<std::string>(P::Font);
            const float* size = n.get<float>(P::FontSize);
            Text* widget = Text::create(text ? *text : "", font ? *font : "", size ? *size : Text::kDefaultFontSize);
            widget->setStretchToContentSize(n.sizeGiven);
            // The stored colour has no alpha, so the text is given full alpha here.
            if (const auto* c = n.get<Color3>(P::TextColor)) widget->setTextColor({c->r, c->g, c->b, 255});
            return widget;
        }
        case LayoutKind::TextBMFont: {
            const auto* text = n.get<std::string>(P::Text);
            const auto* font = n.get<std::string>(P::Font);
            TextBMFont* widget = TextBMFont::create(text ? *text : "", font ? *font : "");
            widget->setStretchToContentSize(n.sizeGiven);
            return widget;
        }
        case LayoutKind::LoadingBar: {
            LoadingBar* bar = LoadingBar::create();
            bar->setStretchToContentSize(n.sizeGiven);
            if (const uint8_t* d = n.get<uint8_t>(P::Direction); d && *d == 1)
                bar->setDirection(LoadingBar::Direction::RIGHT);
            if (const float* percent = n.get<float>(P::Percent)) bar->setPercent(*percent);
            if (image) bar->loadTexture(image->name, resType(*image));
            return bar;
        }
        case LayoutKind::Layout: return Layout::create();
        case LayoutKind::ScrollView: {
            ScrollView* view = ScrollView::create();
            // The numbers follow the order in layoutEnumNames: 0 vertical, 1 horizontal, and the
            // remaining 2 is both.
            if (const uint8_t* d = n.get<uint8_t>(P::Direction))
                view->setDirection(*d == 0   ? ScrollView::Direction::VERTICAL
                                   : *d == 1 ? ScrollView::Direction::HORIZONTAL
                                             : ScrollView::Direction::BOTH);
            return view;
        }
        case LayoutKind::ListView: {
            ListView* list = ListView::create();
            if (const uint8_t* d = n.get<uint8_t>(P::Direction); d && *d == 1)
                list->setDirection(ScrollView::Direction::HORIZONTAL);
            if (const float* margin = n.get<float>(P::ItemMargin)) list->setItemsMargin(*margin);
            if (const uint8_t* a = n.get<uint8_t>(P::Gravity))
                list->setItemAlign(*a == 0   ? ListView::ItemAlign::START
                                   : *a == 1 ? ListView::ItemAlign::CENTER
                                             : ListView::ItemAlign::END);
            return list;
        }
        case LayoutKind::PageView: {
            PageView* pages = PageView::create();
            if (const float* threshold = n.get<float>(P::TurnThreshold)) pages->setTurnThreshold(*threshold);
            return pages;
        }
        case LayoutKind::Particle: {
            // A missing particle file leaves an empty node in its place (the system logged it).
            const auto* file = n.get<std::string>(P::File);
            Node* particles = file ? ParticleSystem::create(*file) : nullptr;
            // The empty node still gets its name, position and children from build, so the tree
            // keeps its shape.
            return particles ? particles : Node::create();
        }
    }
    // Reached with a number outside the enum; the cases above cover all twelve kinds.
    return Node::create();
}

// Recurses once per tree level, which is what kLayoutMaxDepth is there to bound. A child's whole
// subtree is built before the child is attached to its parent.
Node* build(const LayoutNode& n) {
    Node* node = createKind(n);
    node->setName(n.name);
    node->setTag(n.tag);
    node->setLocalZOrder(n.z);
    node->setAnchorPoint(n.anchor);
    // Without a given size the node keeps the one createKind left it with, instead of taking the
    // unset value in n.size.
    if (n.sizeGiven) node->setContentSize(n.size);
    node->setPosition(n.position);
    node->setRotation(n.rotation);
    node->setScale(n.scaleX, n.scaleY);
    node->setVisible(n.visible);
    node->setCascadeColorEnabled(n.cascadeColor);
    node->setCascadeOpacityEnabled(n.cascadeOpacity);
    node->setColor(n.color);
    node->setOpacity(n.opacity);

    // Nodes that are not widgets fail the cast, so their touch and enabled flags have no effect.
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        widget->setTouchEnabled(n.touchEnabled);
        widget->setEnabled(n.enabled);
    }
    if (auto* layout = dynamic_cast<Layout*>(node)) {
        if (const auto* c = n.get<Color4>(LayoutProperty::Background)) layout->setBackgroundColor(*c);
        if (const bool* clip = n.get<bool>(LayoutProperty::Clipping)) layout->setClippingEnabled(*clip);
    }
    if (auto* scroll = dynamic_cast<ScrollView*>(node)) {
        if (const auto* inner = n.get<Size>(LayoutProperty::InnerSize)) scroll->setInnerContainerSize(*inner);
    }

    auto* list = dynamic_cast<ListView*>(node);
    for (const LayoutNode& childLayout : n.children) {
        Node* child = build(childLayout);
        // The decoder lets only widget kinds be the items of a list or pages of a page view.
        auto* item = dynamic_cast<Widget*>(child);
        // A list takes widgets through its own call, in document order; other parents take the
        // child with its z.
        if (list && item)
            list->pushBackCustomItem(item);
        else if (!list)
            node->addChild(child, childLayout.z);
    }
    return node;
}

}  // namespace

// Sheets come first because createKind asks for sprite frames by name. They are requested on every
// build, also when the document came from the cache.
Node* LayoutLoader::buildNode(const LayoutDocument& document) {
    for (const std::string& sheet : document.sheets) SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    return build(document.root);
}

Node* LayoutLoader::createNode(const std::vector<uint8_t>& bytes) {
    const DecodedLayout* decoded = decodeCached(bytes, "");
    return decoded ? buildNode(decoded->document) : nullptr;
}

// Null has two meanings: the bytes cannot be decoded, which is logged, or the layout is valid but
// has no timeline, which is not.
Timeline* LayoutLoader::createTimeline(const std::vector<uint8_t>& bytes, const std::string& fileName) {
    const DecodedLayout* decoded = decodeCached(bytes, fileName);
    if (!decoded || !decoded->timeline) return nullptr;
    return Timeline::create(decoded->timeline);
}

Node* LayoutLoader::createNodeFromFile(const std::string& file) {
    const std::vector<uint8_t> bytes = readFile(file);
    if (bytes.empty()) return nullptr;
    // Called directly rather than through createNode, so that the log can name the file. The file
    // is read on each call; the cache saves the decoding, not the reading.
    const DecodedLayout* decoded = decodeCached(bytes, file);
    return decoded ? buildNode(decoded->document) : nullptr;
}

// Asking for a node and a timeline from the same unchanged file decodes it once, while its entry
// stays cached.
Timeline* LayoutLoader::createTimelineFromFile(const std::string& file) {
    const std::vector<uint8_t> bytes = readFile(file);
    if (bytes.empty()) return nullptr;
    return createTimeline(bytes, file);
}

}  // namespace gx
