// LayoutDocument: a layout file held in memory, between its two encodings: the readable JSON
// source (LayoutSource.h) and the compact binary (LayoutBinary.h). The loader builds node trees
// and timelines from it (LayoutLoader.h). Plain data; depends on base only.
// The layout of both encodings is described in LayoutFormat.md beside this file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace gx {

// Node kinds, numbered as in the binary file.
enum class LayoutKind : uint8_t {
    Node,
    Sprite,
    ImageView,
    Button,
    Text,
    TextBMFont,
    LoadingBar,
    Layout,
    ScrollView,
    ListView,
    PageView,
    Particle,
};
inline constexpr int kLayoutKindCount = 12;

// The kind's name as written in sources ("Button"); "" for a number out of range.
const char* layoutKindName(LayoutKind kind);
// False when the name is not a kind.
bool layoutKindFromName(const std::string& name, LayoutKind* kind);
// Widget kinds take touches and have the enabled flag (all but Node, Sprite, Particle).
bool isWidgetKind(LayoutKind kind);

// A picture: a sprite frame from the sprite-frame cache, or an image file.
struct LayoutPicture {
    enum class Source : uint8_t { File = 0, Frame = 1 };
    Source source = Source::Frame;
    std::string name;
    bool operator==(const LayoutPicture&) const = default;
};

// Kind properties, numbered as in the binary file.
enum class LayoutProperty : uint8_t {
    Image = 1,
    Normal,
    Pressed,
    Disabled,
    Text,
    Font,
    FontSize,
    TextColor,
    Title,
    TitleFont,
    TitleSize,
    TitleColor,
    Percent,
    Direction,
    Background,
    Clipping,
    InnerSize,
    ItemMargin,
    Gravity,
    FlipX,
    FlipY,
    Blend,
    File,
    ZoomOnPress,
    TurnThreshold,
};

// How a property's value is stored. Enum values are small numbers with names per kind.
enum class LayoutValueType : uint8_t { Picture, String, Float, Rgb, Rgba, Enum, Bool, Size };

struct LayoutPropertyInfo {
    LayoutProperty key;
    const char* name;  // as written in sources
    LayoutValueType type;
    uint32_t kinds;  // bit (1 << kind) for each kind that may carry it
};

// The property's description, or null for a number that is no property.
const LayoutPropertyInfo* layoutPropertyInfo(uint8_t key);
// The description of the property with that source name, or null.
const LayoutPropertyInfo* layoutPropertyInfoByName(const std::string& name);
// The names of an enum property's values for that kind, in number order (empty when the
// property is no enum or the kind does not have it).
const std::vector<std::string>& layoutEnumNames(LayoutProperty key, LayoutKind kind);

using LayoutValue = std::variant<LayoutPicture, std::string, float, Color3, Color4, uint8_t, bool, Size>;

struct LayoutNode {
    LayoutKind kind = LayoutKind::Node;
    std::string name;
    int tag = -1;
    int z = 0;
    Point position;
    Point anchor;
    Size size;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    Color3 color = Color3::white();
    uint8_t opacity = 255;
    bool visible = true;
    bool cascadeColor = true;
    bool cascadeOpacity = true;
    bool sizeGiven = false;
    bool touchEnabled = false;
    bool enabled = true;
    // Ordered by key, so that encoding is deterministic.
    std::map<LayoutProperty, LayoutValue> properties;
    std::vector<LayoutNode> children;

    // The property's value when present and of that type, else null.
    template <class T>
    const T* get(LayoutProperty key) const {
        auto it = properties.find(key);
        return it == properties.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

// Sizes and distances beyond this many design units are refused: no screen needs them, and a
// corrupt file must not make the engine allocate for them.
inline constexpr float kLayoutMaxExtent = 100000.f;
// Font sizes beyond this (design units) are refused for the same reason.
inline constexpr float kLayoutMaxFontSize = 1024.f;

// Null when the number property (or a node's size, for LayoutProperty{0}) may have that value;
// otherwise what it may be ("expected 0 to 100").
const char* checkLayoutNumber(LayoutProperty key, float value);

// The anchor a kind has when the source gives none.
Point defaultLayoutAnchor(LayoutKind kind);
// Whether a kind takes touches when the source does not say.
bool defaultLayoutTouchEnabled(LayoutKind kind);

// Animated properties, numbered as in the binary file.
enum class TrackProperty : uint8_t { Position, Scale, Rotation, Opacity, Color, Visible };
inline constexpr int kTrackPropertyCount = 6;

const char* trackPropertyName(TrackProperty property);
bool trackPropertyFromName(const std::string& name, TrackProperty* property);

// One key: the frame and up to three numbers (position x, y; scale x, y; rotation; opacity;
// colour r, g, b; visible 0 or 1).
struct Keyframe {
    int frame = 0;
    float v[3] = {0.f, 0.f, 0.f};
};

struct TimelineTrack {
    // Names from the layout's root to the node, joined by "/"; "" is the root.
    std::string node;
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;  // frames strictly increasing
};

struct AnimationInfo {
    std::string name;
    int startFrame = 0;
    int endFrame = 0;
};

struct TimelineData {
    int duration = 0;  // frames, 60 a second
    std::vector<AnimationInfo> animations;
    std::vector<TimelineTrack> tracks;
};

struct LayoutDocument {
    // Sprite-sheet plists loaded before the tree is built.
    std::vector<std::string> sheets;
    LayoutNode root;
    bool hasTimeline = false;
    TimelineData timeline;
};

}  // namespace gx
