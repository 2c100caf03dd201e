// Kit: static helpers of the game. Wrappers of the stored settings (every save reaches the file
// at once), the screen-ratio class used to pick resources and banners, and small text, time and
// geometry utilities.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

class Kit {
public:
    // Stored settings. The loads return the default when the key was never written.
    static void saveBool(const std::string& key, bool value);
    static bool loadBool(const std::string& key, bool defaultValue);
    static void saveInteger(const std::string& key, int value);
    static int loadInteger(const std::string& key);
    static void saveString(const std::string& key, const std::string& value);
    static std::string loadString(const std::string& key, const std::string& defaultValue);

    // The screen-ratio class of the director's visible size (long side over short side):
    // 1.777, 1.666, 1.5, 1.333 or 1.6 inside their bands, the ratio itself outside them.
    static float getRatio();
    // The 4:3 class (tablets), which has layouts of its own ("cos_ipad") and no banner in play.
    static constexpr float kRatioFourByThree = 1.333f;
    static bool isFourByThree() { return getRatio() == kRatioFourByThree; }

    // "%.2d:%.2d:%.2d" of hours, minutes and seconds.
    static std::string convertSecondTo_HHMMSS(int seconds);
    // "%.2d:%.2d" of whole minutes and seconds.
    static std::string convertSecondTo_MMSS(int seconds);
    // "%d:%.2d" of whole minutes and seconds.
    static std::string convertSecondTo_MSS(int seconds);
    // The hours form for "hhmmss", the "%.2d:%.2d" minutes form for any other text.
    static std::string convertSecondToFormat(int seconds, const std::string& format);
    // The text with every occurrence of `from` replaced by `to` (unchanged for an empty `from`).
    static std::string replaceString(const std::string& text, const std::string& from, const std::string& to);

    // From the larger left and bottom edges to the smaller right and top edges; a negative size
    // when the rectangles do not overlap.
    static gx::Rect rectIntersection(const gx::Rect& a, const gx::Rect& b);
    // The cross product (b - a) x (p - a) truncated to an integer: positive when p lies left of
    // the line from a to b.
    static int isPointLeft(gx::Point a, gx::Point b, gx::Point p);
    // Winding-number test over the closed polygon.
    static bool pointInPolygon(gx::Point p, const std::vector<gx::Point>& points);
    // The angle (degrees) brought into [0, period] by whole periods.
    static float fixRotate_0_90(float angle);
    static float fixRotate_0_180(float angle);
    static float fixRotate_0_360(float angle);

    // Empty for empty text; for a JSON array its strings as they are and its integers as
    // decimal text, other elements skipped; any other text as a one-element list.
    static std::vector<std::string> convertJsonArrayStrToList(const std::string& text);
    // The points of an editor polyline object ("x", "y", "polylinePoints" with "x" and "y"):
    // (x + point x, y - point y), in order.
    static std::vector<gx::Point> convertPolyLine(const gx::ValueMap& object);

    // Reads the text file (through the search paths) as a JSON object and loads every sprite
    // sheet named in its "plish" array into the sprite-frame cache. A missing file, text that is
    // not such an object, or a member of another shape loads nothing (one logged line); array
    // elements that are not strings are skipped.
    static void loadResource(const std::string& file);
};
