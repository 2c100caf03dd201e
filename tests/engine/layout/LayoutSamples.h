// Layout sources shared by the layout tests: a menu-like layout using every kind and every
// property, and helpers to compile sources in place.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutSource.h"

namespace gxtest {

// Every kind, every kind property, a scroll view with content, a list and pages, and a
// timeline with every animated property. Uses the frames of the "ui" sheet (SheetFixture.h).
inline const char* kEveryKindLayout = R"({
  "layout": 1,
  "sheets": ["ui.plist"],
  "root": { "kind": "Node", "name": "menu", "tag": 5, "size": [720, 1280], "children": [
    { "kind": "Sprite", "name": "bg", "image": {"frame": "icon.png"}, "z": -1, "flipX": true, "blend": "additive" },
    { "kind": "Button", "name": "btn_play", "position": [0, -120], "scale": [1.5, 2],
      "normal": {"frame": "btn.png"}, "pressed": {"frame": "btn_on.png"}, "disabled": {"frame": "btn_off.png"},
      "zoomOnPress": true, "title": "Play", "titleSize": 30, "titleColor": [10, 20, 30] },
    { "kind": "Button", "name": "btn_sound", "position": [200, -120], "size": [80, 80], "enabled": false,
      "normal": {"frame": "icon.png"} },
    { "kind": "ImageView", "name": "logo", "position": [0, 400], "rotation": 30, "image": {"frame": "icon_alt.png"},
      "touchEnabled": true, "color": [200, 100, 50], "opacity": 128 },
    { "kind": "Text", "name": "coin", "position": [250, 560], "text": "12", "fontSize": 32, "textColor": [255, 220, 0] },
    { "kind": "TextBMFont", "name": "score", "position": [0, 500], "text": "0", "visible": false },
    { "kind": "LoadingBar", "name": "explBar", "position": [0, 450], "image": {"frame": "bar.png"}, "percent": 40,
      "direction": "right" },
    { "kind": "Layout", "name": "panel", "anchor": [0.5, 0.5], "size": [400, 300], "background": [0, 0, 0, 128],
      "clipping": true, "cascadeOpacity": false, "children": [
      { "kind": "Node", "name": "holder", "position": [10, 20], "children": [
        { "kind": "Sprite", "name": "star", "image": {"frame": "icon.png"} } ] } ] },
    { "kind": "ScrollView", "name": "ScrollView_1", "position": [-300, -500], "size": [600, 300],
      "direction": "vertical", "innerSize": [600, 900], "children": [
      { "kind": "Layout", "name": "item", "position": [100, 800], "size": [120, 120], "touchEnabled": true, "children": [
        { "kind": "ImageView", "name": "icon", "position": [60, 60], "image": {"frame": "icon.png"} },
        { "kind": "TextBMFont", "name": "coin", "text": "100" },
        { "kind": "ImageView", "name": "select", "visible": false, "image": {"frame": "icon_alt.png"} } ] } ] },
    { "kind": "ListView", "name": "listview", "position": [-300, 100], "size": [600, 130], "direction": "horizontal",
      "itemMargin": 10, "gravity": "start", "children": [
      { "kind": "ImageView", "name": "a", "image": {"frame": "icon.png"} },
      { "kind": "ImageView", "name": "b", "image": {"frame": "icon.png"} } ] },
    { "kind": "PageView", "name": "pageview", "position": [-300, -300], "size": [600, 200], "turnThreshold": 50,
      "children": [
      { "kind": "Layout", "name": "panel" },
      { "kind": "Layout", "name": "panel2" } ] },
    { "kind": "Particle", "name": "sparks", "file": "particle/missing.plist", "position": [5, 6] }
  ]},
  "timeline": {
    "duration": 60,
    "animations": { "in": [0, 30], "loop": [30, 60] },
    "tracks": [
      { "node": "btn_play", "property": "position",
        "keys": [ {"frame": 0, "value": [0, -200]}, {"frame": 30, "value": [0, -120]} ] },
      { "node": "btn_play", "property": "scale", "keys": [ {"frame": 0, "value": 0}, {"frame": 30, "value": [1, 2]} ] },
      { "node": "logo", "property": "rotation", "keys": [ {"frame": 30, "value": 0}, {"frame": 60, "value": 90} ] },
      { "node": "", "property": "opacity", "keys": [ {"frame": 0, "value": 0}, {"frame": 10, "value": 255} ] },
      { "node": "panel/holder/star", "property": "color",
        "keys": [ {"frame": 0, "value": [0, 0, 0]}, {"frame": 20, "value": [200, 100, 50]} ] },
      { "node": "ScrollView_1/item", "property": "visible",
        "keys": [ {"frame": 0, "value": false}, {"frame": 15, "value": true} ] }
    ]
  }
})";

// The bytes of a source that must compile.
inline std::vector<uint8_t> compileOrFail(const std::string& source) {
    // Receives the reason for a refusal, which the check below prints, so a mistake in a test's
    // JSON shows up as text here rather than as a puzzling null tree later on.
    std::string error;
    // Source order carries into the bytes, and tests depend on it. In kEveryKindLayout the root's
    // children count from 0, with explBar at 6 and listview at 9, and the broken-buffer cases pick
    // them by those numbers. A child added in the middle shifts the later ones, and a fault then
    // lands on another kind. Tracks go by number too: tracks[2] is the rotation of logo, whose
    // last key at 60 sits exactly on the duration.
    std::vector<uint8_t> bytes = gx::compileLayoutSource(source, &error);
    // An empty result stands for failure. EXPECT is used because a fatal gtest ASSERT returns from
    // its function without a value, which does not compile in one that returns a vector. The
    // calling test is marked as failed but runs on.
    EXPECT_FALSE(bytes.empty()) << error;
    // After a failure the caller gets the empty vector, which the loader refuses with "empty
    // data", so later checks are likely to fail as well and the first message is the one to read.
    // A source can be as small as {"layout": 1, "root": {"kind": "Node"}}, with no sheets and no
    // timeline.
    return bytes;
}

}  // namespace gxtest
