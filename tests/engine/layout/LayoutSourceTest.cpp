// The readable layout source: what it refuses (and where it says the problem is), that the
// binary it compiles to reads back as the same document, and that the committed .csb files of
// the game are exactly what their sources compile to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutSource.h"
#include "engine/platform/AtomicFile.h"
#include "engine/layout/LayoutSamples.h"

namespace {

// The children text goes straight into the root's array, so the first child is reported as
// root/children[0], and several children come as one comma-separated string. An empty timeline
// leaves the member out altogether instead of writing an empty object.
std::string wrap(const std::string& rootChildren, const std::string& timeline = "") {
    return R"({"layout": 1, "root": {"kind": "Node", "children": [)" + rootChildren + "]}" +
           (timeline.empty() ? "" : R"(, "timeline": )" + timeline) + "}";
}

}  // namespace

// Runs a table of faulty sources through the compiler. A case passes when no bytes come out and
// the message holds the given part, which for most structural faults includes the path to the
// member.
TEST(LayoutSource, RefusesWhatItDoesNotKnowAndNamesThePlace) {
    struct Case {
        const char* name;
        std::string source;
        const char* error;  // a part of the message
    };
    // Left open inside the keys array, so a case that uses it must add its keys and then close the
    // array, the track, the track list and the timeline with "]}]}".
    const std::string okTrack = R"({"duration": 10, "tracks": [{"node": "a", "property": "opacity", "keys": [)";
    // The expected parts pin the limits as well as the paths. With a duration of 10, frame 11 is
    // refused with the range 0 to 10, so 10 itself is inside it. An animation's end is checked
    // against its own start, which is why [5, 4] asks for 5 to 10.
    const Case cases[] = {
        {"not JSON", "{\"layout\": 1,", "JSON error"},
        {"no version", R"({"root": {"kind": "Node"}})", "layout: expected the source format version 1"},
        {"future version", R"({"layout": 2, "root": {"kind": "Node"}})", "layout: expected"},
        {"unknown top member", R"({"layout": 1, "root": {"kind": "Node"}, "extra": 1})", "extra: unknown member"},
        {"no root", R"({"layout": 1})", "root: missing"},
        {"no kind", wrap(R"({"name": "a"})"), "root/children[0]/kind: missing"},
        {"unknown kind", wrap(R"({"kind": "Slider"})"), "unknown kind \"Slider\""},
        {"unknown member", wrap(R"({"kind": "Node", "colour": [1, 2, 3]})"), "root/children[0]/colour: unknown member"},
        {"property of another kind", wrap(R"({"kind": "Sprite", "percent": 5})"), "a Sprite has no \"percent\""},
        {"wrong shape", wrap(R"({"kind": "Node", "position": [1]})"), "position: expected [x, y]"},
        {"wrong type", wrap(R"({"kind": "Node", "visible": 1})"), "visible: expected true or false"},
        {"colour out of range", wrap(R"({"kind": "Node", "color": [0, 256, 0]})"), "color[1]: expected a whole number"},
        {"percent out of range", wrap(R"({"kind": "LoadingBar", "percent": 101})"), "percent: expected 0 to 100"},
        {"bad enum", wrap(R"({"kind": "ListView", "direction": "both"})"), "expected one of \"vertical\", \"horizontal\""},
        {"bad picture", wrap(R"({"kind": "ImageView", "image": "icon.png"})"), "image: expected {\"frame\""},
        {"touch on a sprite", wrap(R"({"kind": "Sprite", "touchEnabled": true})"), "a Sprite is no widget"},
        {"size of a sprite", wrap(R"({"kind": "Sprite", "size": [1, 1]})"), "a Sprite is the size of its picture"},
        {"particle without file", wrap(R"({"kind": "Particle"})"), "a Particle needs its plist file"},
        {"sprite as a list item", wrap(R"({"kind": "ListView", "children": [{"kind": "Sprite"}]})"),
         "root/children[0]/children[0]: the items of a ListView must be widgets"},
        {"keys out of order", wrap(R"({"kind": "Node", "name": "a"})", okTrack + R"({"frame": 5, "value": 1}, {"frame": 5, "value": 2}]}]})"),
         "timeline/tracks[0]/keys[1]/frame: key frames must increase"},
        {"key past the duration", wrap(R"({"kind": "Node", "name": "a"})", okTrack + R"({"frame": 11, "value": 1}]}]})"),
         "keys[0]/frame: expected a whole number from 0 to 10"},
        {"animation past the duration", wrap("", R"({"duration": 10, "animations": {"in": [0, 11]}})"),
         "timeline/animations/in[1]"},
        {"animation ending before it starts", wrap("", R"({"duration": 10, "animations": {"in": [5, 4]}})"),
         "in[1]: expected a whole number from 5 to 10"},
        {"animation given twice", wrap("", R"({"duration": 10, "animations": {"in": [0, 1], "in": [2, 3]}})"),
         "animations/in: given twice"},
        {"track of a missing node", wrap(R"({"kind": "Node", "name": "a"})", R"({"duration": 10, "tracks": [{"node": "a/b", "property": "opacity", "keys": [{"frame": 0, "value": 1}]}]})"),
         "no node \"b\" on the path \"a/b\""},
        {"track of an ambiguous node", wrap(R"({"kind": "Node", "name": "a"}, {"kind": "Node", "name": "a"})", okTrack + R"({"frame": 0, "value": 1}]}]})"),
         "more than one node named \"a\""},
        {"unknown animated property", wrap(R"({"kind": "Node", "name": "a"})", R"({"duration": 10, "tracks": [{"node": "a", "property": "skew", "keys": [{"frame": 0, "value": 1}]}]})"),
         "unknown animated property \"skew\""},
        {"track without keys", wrap(R"({"kind": "Node", "name": "a"})", okTrack + "]}]}"),
         "keys: expected a non-empty array"},
        {"bad key value", wrap(R"({"kind": "Node", "name": "a"})", R"({"duration": 10, "tracks": [{"node": "a", "property": "visible", "keys": [{"frame": 0, "value": 1}]}]})"),
         "keys[0]/value: expected true or false"},
    };
    for (const Case& c : cases) {
        // Every case goes through the same two expectations, so the trace is what tells which one
        // failed.
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        // An empty byte vector is how the compiler reports failure, with the reason in error.
        EXPECT_TRUE(gx::compileLayoutSource(c.source, &error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(LayoutSource, NestingIsCappedBeforeItCanExhaustTheStack) {
    std::string deep = R"({"kind": "Node"})";
    // Each pass wraps one more node around the text. Starting from a single node, the loop ends
    // with kLayoutMaxDepth + 2 nested nodes, the outermost of which becomes the root, so the text
    // is past the cap whichever way the levels are counted.
    for (int i = 0; i < gx::kLayoutMaxDepth + 1; ++i) deep = R"({"kind": "Node", "children": [)" + deep + "]}";
    std::string error;
    EXPECT_TRUE(gx::compileLayoutSource(R"({"layout": 1, "root": )" + deep + "}", &error).empty());
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    // A text nested far deeper than any layout is refused by the JSON reader's own means.
    EXPECT_TRUE(gx::compileLayoutSource(std::string(100000, '['), &error).empty());
}

// Takes the sample through parse, encode, decode and a second encode. The first half looks at
// values the parser filled in or read, the second at what survives the binary form. The child
// indices follow the order of nodes in the sample, so inserting a node there shifts them.
TEST(LayoutSource, DefaultsFollowTheKindAndTheBinaryReadsBackTheSameDocument) {
    gx::LayoutDocument source;
    std::string error;
    // Fatal on failure, because the lines below index into the children without checking their
    // number.
    ASSERT_TRUE(gx::parseLayoutSource(gxtest::kEveryKindLayout, &source, &error)) << error;
    const auto& children = source.root.children;
    EXPECT_EQ(children[0].anchor, gx::Point(0.5f, 0.5f)) << "a sprite is anchored at its centre";
    EXPECT_EQ(children[7].anchor, gx::Point(0.5f, 0.5f)) << "given";
    EXPECT_EQ(children[8].anchor, gx::Point(0, 0)) << "a scroll view at its corner";
    EXPECT_TRUE(children[1].touchEnabled) << "buttons take touches";
    EXPECT_FALSE(children[4].touchEnabled) << "texts do not";
    EXPECT_EQ(children[1].scaleX, 1.5f);
    EXPECT_EQ(children[1].scaleY, 2.f);
    // The named direction is held as one byte, and the dereference relies on the property being
    // present on that child.
    EXPECT_EQ(*children[6].get<uint8_t>(gx::LayoutProperty::Direction), 1) << "right";

    const std::vector<uint8_t> bytes = gx::encodeLayout(source);
    gx::LayoutDocument read;
    ASSERT_TRUE(gx::decodeLayout(bytes.data(), bytes.size(), &read, &error)) << error;
    // Equal bytes show that decoding lost nothing the encoder writes. A field the encoder left out
    // would be missing from both sides, so the checks below compare fields of the document as
    // well.
    EXPECT_EQ(gx::encodeLayout(read), bytes);
    EXPECT_EQ(read.sheets, std::vector<std::string>{"ui.plist"});
    EXPECT_EQ(read.root.children.size(), children.size());
    EXPECT_EQ(read.root.children[1].properties, children[1].properties);
    // Reaches three levels below the root, so nested child lists have to keep their order and
    // their values too.
    EXPECT_EQ(read.root.children[8].children[0].children[2].visible, false);
    ASSERT_TRUE(read.hasTimeline);
    EXPECT_EQ(read.timeline.duration, 60);
    ASSERT_EQ(read.timeline.animations.size(), 2u);
    EXPECT_EQ(read.timeline.animations[1].name, "loop");
    EXPECT_EQ(read.timeline.animations[1].startFrame, 30);
    // The sizes are asserted before the loops because both lists are indexed with the same
    // counters.
    ASSERT_EQ(read.timeline.tracks.size(), source.timeline.tracks.size());
    for (size_t i = 0; i < read.timeline.tracks.size(); ++i) {
        const auto& a = read.timeline.tracks[i];
        const auto& b = source.timeline.tracks[i];
        EXPECT_EQ(a.node, b.node);
        EXPECT_EQ(a.property, b.property);
        ASSERT_EQ(a.keys.size(), b.keys.size());
        for (size_t k = 0; k < a.keys.size(); ++k) {
            EXPECT_EQ(a.keys[k].frame, b.keys[k].frame);
            // All three value slots of a key are compared, exactly and without a tolerance,
            // whatever property the track animates.
            for (int v = 0; v < 3; ++v) EXPECT_EQ(a.keys[k].v[v], b.keys[k].v[v]);
        }
    }
}

// Every layout source committed under resources/ compiles to the .csb beside it, byte for byte.
TEST(LayoutSource, CommittedLayoutsMatchTheirSources) {
    namespace fs = std::filesystem;
    // The folder is a macro that the build has to define; without it this file does not compile.
    const fs::path root = GYROLUME_RESOURCES_DIR;
    std::vector<fs::path> sources;
    // Passing an error code keeps a missing folder from throwing: is_directory then gives false,
    // the list stays empty and the test skips.
    std::error_code ignored;
    if (fs::is_directory(root, ignored))
        for (const auto& entry : fs::recursive_directory_iterator(root, ignored)) {
            const std::string name = entry.path().filename().string();
            const std::string suffix = ".layout.json";
            // The length test comes first because the subtraction is unsigned and would wrap for a
            // shorter name. For "panel.layout.json", 17 characters less 12 compares from position
            // 5. A file called just ".layout.json" is passed over, as nothing would be left to
            // name its binary.
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                sources.push_back(entry.path());
        }
    if (sources.empty()) GTEST_SKIP() << "no layout sources under " << root;
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.string());
        std::string text;
        // An unreadable file ends the whole test at once, while an outdated binary below is only
        // recorded, so one run can list every layout that needs compiling again.
        ASSERT_TRUE(gx::readWholeFile(source.string(), text));
        std::string name = source.filename().string();
        // Swaps the whole double suffix, so "panel.layout.json" looks for "panel.csb" in the same
        // folder.
        name = name.substr(0, name.size() - std::string(".layout.json").size()) + ".csb";
        std::vector<uint8_t> committed;
        ASSERT_TRUE(gx::readWholeFile((source.parent_path() / name).string(), committed))
            << "no " << name << " beside it: run build/gyrolume-csbc";
        std::string error;
        // The message is built only on a mismatch, after the compiler has run. An empty error then
        // means the source compiled but to other bytes, otherwise the compiler's own message is
        // shown.
        EXPECT_EQ(gx::compileLayoutSource(text, &error), committed)
            << (error.empty() ? "out of date: run build/gyrolume-csbc and commit the result" : error);
    }
}
