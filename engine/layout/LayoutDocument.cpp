/*
 * Ties the numbers of layout kinds, properties and animated properties to their source names, and
 * keeps the per-kind rules that go with them. The constant tables are indexed by number, so number
 * to name is a bounds check and an array read, while name to number is a linear scan for an exact
 * match. The property table also gives a key's value type and the kinds that may carry it. Nothing
 * here changes once set up, so lookups can come in any order.
 */
#include "engine/layout/LayoutDocument.h"

namespace gx {

namespace {

// In LayoutKind order, since a kind's number is its index: Button is 3 and so is "Button". A new
// kind needs its name at the same place; too few names would leave null entries, which
// layoutKindFromName cannot compare with.
constexpr const char* kKindNames[kLayoutKindCount] = {
    "Node",       "Sprite", "ImageView", "Button",   "Text",     "TextBMFont",
    "LoadingBar", "Layout", "ScrollView", "ListView", "PageView", "Particle",
};

// Button is 3, so its bit is 1 << 3 = 8. A kind numbered 32 or more would not fit the mask.
constexpr uint32_t bit(LayoutKind kind) { return 1u << static_cast<unsigned>(kind); }

constexpr uint32_t kContainers = bit(LayoutKind::Layout) | bit(LayoutKind::ScrollView) |
                                 bit(LayoutKind::ListView) | bit(LayoutKind::PageView);

using T = LayoutValueType;
using P = LayoutProperty;
using K = LayoutKind;

// Indexed by key - 1.
constexpr LayoutPropertyInfo kProperties[] = {
    {P::Image, "image", T::Picture, bit(K::Sprite) | bit(K::ImageView) | bit(K::LoadingBar)},
    {P::Normal, "normal", T::Picture, bit(K::Button)},
    {P::Pressed, "pressed", T::Picture, bit(K::Button)},
    {P::Disabled, "disabled", T::Picture, bit(K::Button)},
    {P::Text, "text", T::String, bit(K::Text) | bit(K::TextBMFont)},
    {P::Font, "font", T::String, bit(K::Text) | bit(K::TextBMFont)},
    {P::FontSize, "fontSize", T::Float, bit(K::Text)},
    {P::TextColor, "textColor", T::Rgb, bit(K::Text)},
    {P::Title, "title", T::String, bit(K::Button)},
    {P::TitleFont, "titleFont", T::String, bit(K::Button)},
    {P::TitleSize, "titleSize", T::Float, bit(K::Button)},
    {P::TitleColor, "titleColor", T::Rgb, bit(K::Button)},
    {P::Percent, "percent", T::Float, bit(K::LoadingBar)},
    {P::Direction, "direction", T::Enum, bit(K::LoadingBar) | bit(K::ScrollView) | bit(K::ListView)},
    {P::Background, "background", T::Rgba, kContainers},
    {P::Clipping, "clipping", T::Bool, kContainers},
    {P::InnerSize, "innerSize", T::Size, bit(K::ScrollView)},
    {P::ItemMargin, "itemMargin", T::Float, bit(K::ListView)},
    {P::Gravity, "gravity", T::Enum, bit(K::ListView)},
    {P::FlipX, "flipX", T::Bool, bit(K::Sprite)},
    {P::FlipY, "flipY", T::Bool, bit(K::Sprite)},
    {P::Blend, "blend", T::Enum, bit(K::Sprite)},
    {P::File, "file", T::String, bit(K::Particle)},
    {P::ZoomOnPress, "zoomOnPress", T::Bool, bit(K::Button)},
    {P::TurnThreshold, "turnThreshold", T::Float, bit(K::PageView)},
};
// Equals the highest key, 25 (TurnThreshold), as long as the table has one row per key with no
// gaps.
constexpr size_t kPropertyCount = sizeof kProperties / sizeof kProperties[0];

constexpr const char* kTrackNames[kTrackPropertyCount] = {"position", "scale", "rotation",
                                                          "opacity",  "color", "visible"};

}  // namespace

const char* layoutKindName(LayoutKind kind) {
    const auto i = static_cast<size_t>(kind);
    return i < kLayoutKindCount ? kKindNames[i] : "";
}

bool layoutKindFromName(const std::string& name, LayoutKind* kind) {
    for (int i = 0; i < kLayoutKindCount; ++i) {
        if (name == kKindNames[i]) {
            *kind = static_cast<LayoutKind>(i);
            return true;
        }
    }
    return false;
}

// Tests for the exceptions, so a newly added kind counts as a widget until it is listed here.
bool isWidgetKind(LayoutKind kind) {
    return kind != LayoutKind::Node && kind != LayoutKind::Sprite && kind != LayoutKind::Particle;
}

const LayoutPropertyInfo* layoutPropertyInfo(uint8_t key) {
    // Zero has to be refused before the subtraction, as it would index before the table. Key 14
    // reads row 13, "direction".
    if (key == 0 || key > kPropertyCount) return nullptr;
    return &kProperties[key - 1];
}

const LayoutPropertyInfo* layoutPropertyInfoByName(const std::string& name) {
    for (const auto& info : kProperties)
        if (name == info.name) return &info;
    return nullptr;
}

// The position in a list is the stored value, and its meaning depends on the kind: direction 1 is
// "right" for a loading bar but "horizontal" for a scroll view. The loader compares these raw
// numbers, so reordering a list changes what existing files mean.
const std::vector<std::string>& layoutEnumNames(LayoutProperty key, LayoutKind kind) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> barDirections{"left", "right"};
    static const std::vector<std::string> scrollDirections{"vertical", "horizontal", "both"};
    static const std::vector<std::string> listDirections{"vertical", "horizontal"};
    static const std::vector<std::string> gravities{"start", "center", "end"};
    static const std::vector<std::string> blends{"normal", "additive"};
    switch (key) {
        case P::Direction:
            if (kind == K::LoadingBar) return barDirections;
            if (kind == K::ScrollView) return scrollDirections;
            if (kind == K::ListView) return listDirections;
            return none;
        case P::Gravity: return kind == K::ListView ? gravities : none;
        case P::Blend: return kind == K::Sprite ? blends : none;
        default: return none;
    }
}

// Written as ranges that must hold, so NaN fails them and is refused. A percent of 100 passes and
// 100.5 does not; a font size of 0 is refused, while 0 is fine for margins and sizes.
const char* checkLayoutNumber(LayoutProperty key, float v) {
    switch (key) {
        case P::Percent: return v >= 0.f && v <= 100.f ? nullptr : "expected 0 to 100";
        case P::FontSize:
        case P::TitleSize: return v > 0.f && v <= kLayoutMaxFontSize ? nullptr : "expected more than 0, at most 1024";
        default: return v >= 0.f && v <= kLayoutMaxExtent ? nullptr : "expected 0 to 100000";
    }
}

Point defaultLayoutAnchor(LayoutKind kind) {
    switch (kind) {
        case K::Node:
        case K::Layout:
        case K::ScrollView:
        case K::ListView:
        case K::PageView: return {0.f, 0.f};
        default: return {0.5f, 0.5f};
    }
}

bool defaultLayoutTouchEnabled(LayoutKind kind) {
    return kind == K::Button || kind == K::ScrollView || kind == K::ListView || kind == K::PageView;
}

const char* trackPropertyName(TrackProperty property) {
    const auto i = static_cast<size_t>(property);
    return i < kTrackPropertyCount ? kTrackNames[i] : "";
}

// *property is left untouched when no name matches.
bool trackPropertyFromName(const std::string& name, TrackProperty* property) {
    for (int i = 0; i < kTrackPropertyCount; ++i) {
        if (name == kTrackNames[i]) {
            *property = static_cast<TrackProperty>(i);
            return true;
        }
    }
    return false;
}

}  // namespace gx
