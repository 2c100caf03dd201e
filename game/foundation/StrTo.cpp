/*
 * Reads data-file texts as typed values. Numbers go through strtoll or strtod and are brought into
 * range before they are narrowed. Points, sizes and both halves of a rectangle share one point
 * parser, which peels placement prefixes off the front, reads the "XxY" pair behind them and then
 * applies the prefixes to it. Colours share a reader of hex byte pairs. Nothing is kept between
 * calls, but a prefixed point asks the director for the design resolution at that moment, so the
 * same text can give another point once the view has changed.
 */
#include "foundation/StrTo.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {

// Width and height of the design resolution; zeros when the game has no view yet.
gx::Size designSize() {
    // With no view, the zero size turns the edge prefixes into plain offsets: "right:-10x5" gives
    // (-10, 5).
    const gx::View* view = gx::Director::getInstance()->getView();
    return view ? view->getDesignResolutionSize() : gx::Size();
}

float parseFloat(const std::string& text) {
    if (text.empty()) return 0.f;
    // Text without a leading number gives 0, and anything behind the number is ignored. A "nan"
    // fails each comparison below and reaches the final cast unchanged.
    const double d = std::strtod(text.c_str(), nullptr);
    // The smallest double that rounds to infinity as a float: FLT_MAX plus half its last step.
    constexpr double kOverflow = static_cast<double>(FLT_MAX) + 0x1p103;
    // The range is settled in double first, because casting a double beyond float's range is
    // undefined in C++.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (d >= kOverflow) return kInfinity;
    if (d <= -kOverflow) return -kInfinity;
    // Between FLT_MAX and kOverflow the nearest float is FLT_MAX itself.
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(d);
}

// "XxY" without prefixes: split at the first 'x'.
gx::Point parseBasePoint(std::string_view text) {
    // "10x-20" gives (10, -20), and an empty side reads as 0, so "x5" gives (0, 5). Since the
    // first 'x' always cuts, "0x10" is the point (0, 10) and not a hexadecimal number.
    const size_t cut = text.find('x');
    if (cut == std::string_view::npos) return {};
    // Each side is copied into a string because strtod needs a terminating zero, which a
    // string_view does not promise.
    return {parseFloat(std::string(text.substr(0, cut))), parseFloat(std::string(text.substr(cut + 1)))};
}

enum class Anchor { Frame, Right, Top, RightTop, HalfBottom, HalfTop, LeftHalf, RightHalf };

struct Prefix {
    std::string_view text;
    Anchor anchor;
};

// Tested in this order; each prefix is matched whole, colon included.
constexpr Prefix kPrefixes[] = {
    {"frame:", Anchor::Frame},           {"right:", Anchor::Right},
    {"top:", Anchor::Top},               {"righttop:", Anchor::RightTop},
    {"halfbottom:", Anchor::HalfBottom}, {"halftop:", Anchor::HalfTop},
    {"lefthalf:", Anchor::LeftHalf},     {"righthalf:", Anchor::RightHalf},
};

// Offsets are added, so moving inwards from the right or top edge takes a negative number: on a
// 640 x 960 design "halftop:10x-50" gives (330, 910). Frame multiplies instead: "frame:0.5x0.25"
// gives (320, 240).
gx::Point applyAnchor(Anchor anchor, gx::Point p, gx::Size design) {
    const float w = design.width;
    const float h = design.height;
    switch (anchor) {
        case Anchor::Frame: return {p.x * w, p.y * h};
        case Anchor::Right: return {w + p.x, p.y};
        case Anchor::Top: return {p.x, h + p.y};
        case Anchor::RightTop: return {w + p.x, h + p.y};
        case Anchor::HalfBottom: return {w / 2 + p.x, p.y};
        case Anchor::HalfTop: return {w / 2 + p.x, h + p.y};
        case Anchor::LeftHalf: return {p.x, h / 2 + p.y};
        case Anchor::RightHalf: return {w + p.x, h / 2 + p.y};
    }
    return p;
}

// Prefixes are collected in a loop rather than by recursion so that a data file with a very
// long chain of them cannot exhaust the stack.
gx::Point parsePoint(const std::string& text) {
    // A view into the caller's text, so dropping a prefix just moves its start and copies nothing.
    std::string_view rest(text);
    std::vector<Anchor> anchors;
    for (;;) {
        const Prefix* found = nullptr;
        for (const Prefix& prefix : kPrefixes) {
            // The colon keeps "right:" from matching the start of "righttop:", so no prefix hides
            // another.
            if (rest.starts_with(prefix.text)) {
                found = &prefix;
                break;
            }
        }
        if (!found) break;
        anchors.push_back(found->anchor);
        rest.remove_prefix(found->text.size());
    }
    gx::Point p = parseBasePoint(rest);
    // A text without prefixes returns before the director is asked.
    if (anchors.empty()) return p;
    const gx::Size design = designSize();
    // The prefix nearest the numbers applies first. On a 640 x 960 design "right:frame:0.5x0.5"
    // becomes (320, 480) by "frame:" and then (960, 480) by "right:"; the opposite order would
    // multiply the edge offset by the design size.
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it) p = applyAnchor(*it, p, design);
    return p;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads text as `count` hexadecimal byte pairs into out; false when the length differs or a
// character is not a hex digit.
bool parseHexBytes(const std::string& text, uint8_t* out, size_t count) {
    // The exact length is checked first, which keeps both indices in the loop within the text.
    if (text.size() != count * 2) return false;
    for (size_t i = 0; i < count; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        // Earlier bytes may already be written to out at this point, so a caller must not use out
        // after false.
        if (high < 0 || low < 0) return false;
        // The largest pair, "ff", gives 15 * 16 + 15 = 255, which just fits a byte.
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

}  // namespace

template <>
std::string strTo<std::string>(const std::string& text) {
    return text;
}

template <>
int strTo<int>(const std::string& text) {
    if (text.empty()) return 0;
    // strtoll already saturates at the long long limits; narrow by clamping.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    // "3000000000" becomes 2147483647 here instead of wrapping to a negative number.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

template <>
unsigned int strTo<unsigned int>(const std::string& text) {
    return static_cast<unsigned int>(strTo<int>(text));
}

template <>
uint64_t strTo<uint64_t>(const std::string& text) {
    return static_cast<uint64_t>(static_cast<int64_t>(strTo<int>(text)));
}

template <>
bool strTo<bool>(const std::string& text) {
    // Compared whole and by case, so "TRUE", "1" and " yes" are all false.
    return text == "yes" || text == "Yes" || text == "true" || text == "True";
}

template <>
float strTo<float>(const std::string& text) {
    return parseFloat(text);
}

template <>
gx::Point strTo<gx::Point>(const std::string& text) {
    return parsePoint(text);
}

template <>
gx::Size strTo<gx::Size>(const std::string& text) {
    const gx::Point p = parsePoint(text);
    return {p.x, p.y};
}

template <>
gx::Rect strTo<gx::Rect>(const std::string& text) {
    std::vector<std::string> parts;
    // "10x20,30x40" gives origin (10, 20) and size (30, 40). Each part takes its own prefixes, and
    // parts after the second are ignored. In ",30x40" the empty first piece is kept, so the size
    // still lands in parts[1] and the origin is (0, 0).
    split(parts, text, ",");
    const gx::Point origin = parsePoint(parts.size() > 0 ? parts[0] : std::string());
    const gx::Point size = parsePoint(parts.size() > 1 ? parts[1] : std::string());
    return {origin, gx::Size(size.x, size.y)};
}

template <>
gx::Color3 strTo<gx::Color3>(const std::string& text) {
    uint8_t rgb[3];
    // One bad digit makes the whole colour white, never a half-read one. "ff8000" gives (255, 128,
    // 0), while a leading "#" makes the length 7 and so gives white.
    if (!parseHexBytes(text, rgb, 3)) return gx::Color3::white();
    return {rgb[0], rgb[1], rgb[2]};
}

template <>
gx::Color4 strTo<gx::Color4>(const std::string& text) {
    uint8_t rgba[4];
    if (!parseHexBytes(text, rgba, 4)) return {255, 255, 255, 255};
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

template <>
gx::BlendFunc strTo<gx::BlendFunc>(const std::string& text) {
    if (text == "additive") return gx::BlendFunc::ADDITIVE;
    if (text == "disable") return gx::BlendFunc::DISABLE;
    if (text == "alphapremultiplied") return gx::BlendFunc::ALPHA_PREMULTIPLIED;
    if (text == "alphanonpremultiplied") return gx::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    gx::log("Warning: strToBlendFunc not know blending by string [%s]", text.c_str());
    return gx::BlendFunc::DISABLE;
}

// Appends without clearing, so pieces already in the list stay in front. With "," the text "a,,b,"
// adds "a", "" and "b".
void split(std::vector<std::string>& list, const std::string& text, const std::string& separator) {
    if (text.empty()) return;
    // Searching for an empty separator would succeed at start each time without moving it, and the
    // loop below would not end.
    if (separator.empty()) {
        list.push_back(text);
        return;
    }
    size_t start = 0;
    for (size_t found; (found = text.find(separator, start)) != std::string::npos;
         start = found + separator.size())
        list.push_back(text.substr(start, found - start));
    // After a trailing separator start equals the text's size, so no empty last piece is added.
    if (start < text.size()) list.push_back(text.substr(start));
}
