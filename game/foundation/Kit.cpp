/*
 * Gathers small helpers for stored settings, screen ratio, time text, string replacement, plane
 * geometry, angles and data files. They keep nothing between calls except what goes into the
 * engine's settings store and sprite frame cache. The save functions flush that store on each
 * call, and the load functions read it back with a fallback. pointInPolygon relies on the sign of
 * isPointLeft, and the three angle functions differ only in the period they give the shared
 * fixRotate.
 */
#include "foundation/Kit.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

namespace {

gx::StoredSettings& settings() { return gx::StoredSettings::getInstance(); }

// The pattern must hold exactly two int conversions, since snprintf cannot check the arguments
// against it at run time.
std::string format(const char* pattern, int a, int b) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// The loop "add the period while negative, subtract it while above" in closed form, so that a
// huge or non-finite angle cannot spin forever: negative angles land in [0, period), others in
// (0, period], and 0 stays 0.
float fixRotate(float angle, float period) {
    if (!std::isfinite(angle)) return 0.f;
    if (angle < 0) {
        // fmod keeps the sign of the angle: -450 with period 360 gives -90, then 270. An exact
        // multiple such as -360 leaves no remainder and gives 0.
        const float r = std::fmod(angle, period);
        return r < 0 ? r + period : 0.f;
    }
    if (angle <= period) return angle;
    const float r = std::fmod(angle, period);
    // A positive multiple ends on the period, not on 0: 720 with period 360 gives 360, matching
    // the line above, which leaves 360 itself unchanged.
    return r == 0 ? period : r;
}

}  // namespace

void Kit::saveBool(const std::string& key, bool value) {
    settings().setBoolForKey(key, value);
    settings().flush();
}

bool Kit::loadBool(const std::string& key, bool defaultValue) { return settings().getBoolForKey(key, defaultValue); }

void Kit::saveInteger(const std::string& key, int value) {
    settings().setIntegerForKey(key, value);
    settings().flush();
}

// A missing key reads as 0, so callers cannot tell it from a stored 0.
int Kit::loadInteger(const std::string& key) { return settings().getIntegerForKey(key, 0); }

void Kit::saveString(const std::string& key, const std::string& value) {
    settings().setStringForKey(key, value);
    settings().flush();
}

std::string Kit::loadString(const std::string& key, const std::string& defaultValue) {
    return settings().getStringForKey(key, defaultValue);
}

// Divides the longer side by the shorter, so portrait and landscape give the same ratio, then
// snaps it to a nominal value: 1136 by 640 is 1.775 and returns 1.777. A ratio outside the bands,
// such as 2.0, comes back as computed.
float Kit::getRatio() {
    const gx::Size visible = gx::Director::getInstance()->getVisibleSize();
    float r = visible.height / visible.width;
    if (visible.width > visible.height) r = visible.width / visible.height;
    // Bounds at float precision: a ratio of 1.43 computed in floats is 1.43f, which is a hair
    // below the double 1.43, and must still fall on the band tested first.
    struct Band {
        float low, high, value;
    };
    // The order matters where bands share a bound: 1.53 belongs to the 1.5 band and 1.63 to the
    // 1.666 band, because those come before 1.6.
    static constexpr Band bands[] = {
        {1.71f, 1.85f, 1.777f}, {1.63f, 1.70f, 1.666f}, {1.43f, 1.53f, 1.5f}, {1.28f, 1.43f, kRatioFourByThree}, {1.53f, 1.63f, 1.6f},
    };
    const double wide = r;
    for (const Band& band : bands)
        if (wide >= band.low && wide <= band.high) return band.value;
    return r;
}

// Each field has at least two digits, and hours are not wrapped into days: 3725 gives 01:02:05 and
// 360000 gives 100:00:00.
std::string Kit::convertSecondTo_HHMMSS(int seconds) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2d:%.2d:%.2d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return buffer;
}

// Minutes carry on past 59, as there is no hour field: 3725 gives 62:05.
std::string Kit::convertSecondTo_MMSS(int seconds) { return format("%.2d:%.2d", seconds / 60, seconds % 60); }

std::string Kit::convertSecondTo_MSS(int seconds) { return format("%d:%.2d", seconds / 60, seconds % 60); }

// Any format other than "hhmmss" falls back to minutes and seconds.
std::string Kit::convertSecondToFormat(int seconds, const std::string& format) {
    return format == "hhmmss" ? convertSecondTo_HHMMSS(seconds) : convertSecondTo_MMSS(seconds);
}

std::string Kit::replaceString(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position without moving start forward, so the loop would
    // not end.
    if (from.empty()) return text;
    std::string result;
    size_t start = 0;
    // The search resumes after the match in the source text, so inserted text is not searched
    // again and `to` may contain `from`. Replacing "aa" by "b" in "aaa" gives "ba".
    for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        result.append(text, start, at - start);
        result += to;
    }
    result.append(text, start, std::string::npos);
    return result;
}

gx::Rect Kit::rectIntersection(const gx::Rect& a, const gx::Rect& b) {
    const float left = std::max(a.getMinX(), b.getMinX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    // The size is not clamped: spans 0 to 10 and 15 to 20 give a width of -5, and rectangles that
    // only touch give 0.
    return {left, bottom, right - left, top - bottom};
}

// The sign tells the side of the line from a to b: positive for left, negative for right with y
// pointing up. For a (0,0), b (10,0) and p (5,2) the result is 20.
int Kit::isPointLeft(gx::Point a, gx::Point b, gx::Point p) {
    const float cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    // Truncated toward zero; saturated so that far-away points cannot overflow the integer.
    if (std::isnan(cross)) return 0;
    if (cross >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (cross <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(cross);
}

// Counts how often the outline winds around p, so the points may run in either direction; the last
// one joins the first. In the square (0,0), (10,0), (10,10), (0,10), the point (5,5) is left of
// the rising right edge, which gives 1, and the falling left edge adds nothing. An empty list
// gives false.
bool Kit::pointInPolygon(gx::Point p, const std::vector<gx::Point>& points) {
    int winding = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const gx::Point& a = points[i];
        const gx::Point& b = points[(i + 1) % n];
        // One end of each edge counts as inclusive and the other does not, so a corner at the
        // height of p is not counted twice when the outline passes through it.
        if (a.y <= p.y) {
            if (b.y > p.y && isPointLeft(a, b, p) > 0) ++winding;
        } else if (b.y <= p.y && isPointLeft(a, b, p) < 0) {
            --winding;
        }
    }
    return winding != 0;
}

float Kit::fixRotate_0_90(float angle) { return fixRotate(angle, 90.f); }
float Kit::fixRotate_0_180(float angle) { return fixRotate(angle, 180.f); }
float Kit::fixRotate_0_360(float angle) { return fixRotate(angle, 360.f); }

std::vector<std::string> Kit::convertJsonArrayStrToList(const std::string& text) {
    if (text.empty()) return {};
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // Text that is not a JSON array becomes a list of one, so a plain string works as a single
    // entry.
    if (doc.HasParseError() || !doc.IsArray()) return {text};
    std::vector<std::string> list;
    // Elements other than strings and integers are dropped, so list positions can differ from
    // array positions: ["a", true, 7] gives "a" and "7".
    for (const auto& element : doc.GetArray()) {
        if (element.IsString())
            list.emplace_back(element.GetString(), element.GetStringLength());
        else if (element.IsInt64())
            list.push_back(std::to_string(element.GetInt64()));
        else if (element.IsUint64())
            list.push_back(std::to_string(element.GetUint64()));
    }
    return list;
}

std::vector<gx::Point> Kit::convertPolyLine(const gx::ValueMap& object) {
    // The explicit reference return type matters: a returned copy would die before the loop below
    // had walked the vector inside it.
    auto member = [](const gx::ValueMap& map, const char* key) -> const gx::Value& {
        auto it = map.find(key);
        return it == map.end() ? gx::Value::Null : it->second;
    };
    const float x = member(object, "x").asFloat();
    const float y = member(object, "y").asFloat();
    std::vector<gx::Point> points;
    for (const gx::Value& point : member(object, "polylinePoints").asValueVector()) {
        const gx::ValueMap& p = point.asValueMap();
        // Offsets are relative to the object and their y runs the opposite way: an object at
        // (100,200) with the offset (10,30) gives (110,170).
        points.emplace_back(x + member(p, "x").asFloat(), y - member(p, "y").asFloat());
    }
    return points;
}

void Kit::loadResource(const std::string& file) {
    const std::string text = gx::FileLookup::getInstance().getStringFromFile(file);
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (text.empty() || doc.HasParseError() || !doc.IsObject()) {
        gx::log("kit: resource list \"%s\" is missing or not a JSON object", file.c_str());
        return;
    }
    // Through a const reference: comparing rapidjson's mutable member iterators is ambiguous in C++20.
    const rapidjson::Value& root = doc;
    auto sheets = root.FindMember("plish");
    // The end check must come first, because a missing member has no value to inspect.
    if (sheets == root.MemberEnd() || !sheets->value.IsArray()) {
        gx::log("kit: resource list \"%s\" has no \"plish\" array", file.c_str());
        return;
    }
    for (const auto& sheet : sheets->value.GetArray())
        if (sheet.IsString())
            gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
                std::string(sheet.GetString(), sheet.GetStringLength()));
}
