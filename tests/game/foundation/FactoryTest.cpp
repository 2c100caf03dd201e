// The layout cache: each file read once per run, fresh trees with their own running timeline
// clone and shared random tag, the empty entry of a name that failed, and the sprite-sheet list
// that Kit::loadResource reads for the layouts.
#include "foundation/Factory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutSource.h"
#include "engine/platform/AtomicFile.h"
#include "engine/ui/SheetFixture.h"
#include "foundation/Kit.h"

namespace {

// The "in" animation fades "cover" from 0 to 255 over frames 0 to 30. The root names "first" and
// "second" tell the tests which of the two sources a tree was built from.
const char* kWithTimeline = R"({"layout": 1, "root": {"kind": "Node", "name": "first", "children": [
    {"kind": "Node", "name": "cover"}]},
  "timeline": {"duration": 30, "animations": {"in": [0, 30]}, "tracks": [
    {"node": "cover", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 255}]}]}})";
// Tag 77 lies outside the range the factory draws from, 1254 to 6358, so a kept tag cannot be
// mistaken for a drawn one.
const char* kWithout = R"({"layout": 1, "root": {"kind": "Node", "name": "second", "tag": 77}})";

// Turns layout text into the binary form the factory reads. Bad source fails the test with the
// compiler's message but does not stop it, and an empty string is returned.
std::string compiled(const char* source) {
    std::string error;
    const std::vector<uint8_t> bytes = gx::compileLayoutSource(source, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return std::string(bytes.begin(), bytes.end());
}

class FactoryCache : public gxtest::UiTest {
protected:
    // Cache keys are process-wide: each test names its files by its own temporary folder.
    std::string file(const char* name) { return dir.path() + "/" + name; }
    void write(const std::string& path, const std::string& bytes) { ASSERT_TRUE(gx::writeFileAtomically(path, bytes)); }
    Factory* factory = Factory::getInstance();
};

// The timeline runs as an action on the root and carries the root's own tag, so the tag is the key
// to finding it. Gives null when no action has that tag or when the action is not a timeline.
gx::Timeline* timelineOf(gx::Node* root) { return dynamic_cast<gx::Timeline*>(root->getActionByTag(root->getTag())); }

}  // namespace

TEST_F(FactoryCache, IsOneObjectForTheProcess) { EXPECT_EQ(Factory::getInstance(), factory); }

TEST_F(FactoryCache, ReadsAFileOnceAndBuildsAFreshTreeWithItsOwnTimelineEachTime) {
    const std::string name = file("hud.csb");
    const std::string first = compiled(kWithTimeline);
    write(name, first);
    // The trees come back without a parent, so a RefPtr holds each one until it is added to the
    // scene.
    gx::RefPtr<gx::Node> a = factory->getNodeCSB(name);
    // A changed file is not seen: the bytes were kept at the first request.
    write(name, compiled(kWithout));
    gx::RefPtr<gx::Node> b = factory->getNodeCSB(name);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    // The file now says "second", so the name "first" shows that the tree was built from the kept
    // bytes.
    EXPECT_EQ(b->getName(), "first");
    EXPECT_EQ(factory->getDataCSB(name), std::vector<uint8_t>(first.begin(), first.end()));
    EXPECT_EQ(a->getParent(), nullptr);

    for (gx::Node* root : {a.get(), b.get()}) {
        EXPECT_GE(root->getTag(), 1254);
        EXPECT_LE(root->getTag(), 6358);
        ASSERT_NE(timelineOf(root), nullptr) << "the running action with the root's tag";
        EXPECT_EQ(timelineOf(root)->getTarget(), root);
    }
    EXPECT_NE(timelineOf(a.get()), timelineOf(b.get()));

    // Each plays on its own tree.
    scene->addChild(a.get());
    scene->addChild(b.get());
    // Only the first tree's timeline is started; a clone shared by mistake would move the second
    // tree as well.
    timelineOf(a.get())->play("in", false);
    gxtest::runFrames(15);
    // Frame 15 of 30 is halfway: 255 * 15 / 30 = 127.5, which is expected as 128. The other cover
    // keeps its full 255 because its timeline has not left frame 0.
    EXPECT_EQ(a->getChildByName("cover")->getOpacity(), 128);
    EXPECT_EQ(b->getChildByName("cover")->getOpacity(), 255);
    EXPECT_EQ(timelineOf(b.get())->getCurrentFrame(), 0);
}

TEST_F(FactoryCache, TheTagIsDrawnFromTheEnginesRandomSource) {
    const std::string name = file("tag.csb");
    write(name, compiled(kWithTimeline));
    // Reading the file beforehand leaves only the building of the tree between the second seeding
    // and the check.
    factory->getDataCSB(name);
    gx::Random::getInstance().seed(99);
    const int expected = gx::randomInt(1254, 6358);
    // Seeding again with the same number replays the sequence, so the tag matches only if it is
    // the first number drawn during the build and uses the same bounds.
    gx::Random::getInstance().seed(99);
    EXPECT_EQ(factory->getNodeCSB(name)->getTag(), expected);
}

TEST_F(FactoryCache, ALayoutWithoutTimelineRunsNothingAndKeepsItsTag) {
    const std::string name = file("plain.csb");
    write(name, compiled(kWithout));
    gx::Node* root = factory->getNodeCSB(name);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 77);
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
}

TEST_F(FactoryCache, ANameThatFailedStaysEmptyForTheRunWithoutAWord) {
    const std::string name = file("late.csb");
    gx::LogCapture log;
    // This request comes before the file exists and is the one that leaves the empty entry;
    // writing the file afterwards does not replace it.
    EXPECT_EQ(factory->getNodeCSB(name), nullptr);
    write(name, compiled(kWithTimeline));
    EXPECT_EQ(factory->getNodeCSB(name), nullptr) << "the empty entry stands";
    EXPECT_TRUE(factory->getDataCSB(name).empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FactoryCache, AFailedAddLeavesTheCacheAsItWas) {
    const std::string name = file("added.csb");
    // Unlike getNodeCSB() on a missing file, a failed addDataCSB() leaves nothing behind, so the
    // name can still be loaded later.
    EXPECT_FALSE(factory->addDataCSB(name));
    const std::string bytes = compiled(kWithout);
    write(name, bytes);
    // No entry was made, so the first request reads the file that is there now.
    EXPECT_EQ(factory->getDataCSB(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_NE(factory->getNodeCSB(name), nullptr);
}

TEST_F(FactoryCache, NamesAreKeptAsGivenAndFoundThroughTheSearchPaths) {
    // A name without a folder, as "store.csb" is asked for (unique to this test's folder).
    const std::string bare = std::filesystem::path(dir.path()).filename().string() + ".csb";
    write(file(bare.c_str()), compiled(kWithout));
    // The file was written into the temporary folder but is asked for by its bare name, so it has
    // to be found through the search paths.
    gx::RefPtr<gx::Node> relative = factory->getNodeCSB(bare);
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->getName(), "second");
    // A corrupt file builds nothing; the loader says why.
    write(file("broken.csb"), "GXLY\x01");
    gx::LogCapture log;
    EXPECT_EQ(factory->getNodeCSB(file("broken.csb")), nullptr);
    // A file that exists but cannot be built logs one line, whereas a missing one is silent.
    EXPECT_EQ(log.lines().size(), 1u);
}

// --- Kit::loadResource ----------------------------------------------------------------------

namespace {

// Gives each test a real sheet with two frames, and uses the presence of one frame as the sign
// that the sheet was loaded.
class ResourceList : public gxtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        gxtest::writeSpriteSheet(dir.path(), "extra", {{"extra_a.png", 8, 8}, {"extra_b.png", 4, 4}});
    }
    void TearDown() override {
        // The sprite frame cache outlives the test. Frames left in it would make loaded() true in
        // a test that expects nothing to load.
        gx::SpriteFrameCache::getInstance().removeSpriteFramesFromFile("extra.plist");
        UiTest::TearDown();
    }
    bool loaded() const { return gx::SpriteFrameCache::getInstance().getSpriteFrameByName("extra_b.png") != nullptr; }
};

}  // namespace

TEST_F(ResourceList, LoadsEverySheetOfThePlishArray) {
    // The number sits between two names, so the complaint about the last one also shows that
    // skipping an entry does not end the list.
    ASSERT_TRUE(gx::writeFileAtomically(dir.path() + "/res.json", R"({"plish": ["extra.plist", 3, "gone.plist"]})"));
    gx::LogCapture log;
    Kit::loadResource("res.json");
    EXPECT_TRUE(loaded());
    EXPECT_NE(gx::SpriteFrameCache::getInstance().getSpriteFrameByName("extra_a.png"), nullptr);
    // The missing sheet is reported by the cache; the number is skipped.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("gone.plist"));
}

TEST_F(ResourceList, AListOfAnotherShapeLoadsNothing) {
    // In order: empty text, text that is no JSON, an array as root, a key other than "plish", and
    // a string and an object where the array belongs. The last four name a sheet that does exist,
    // so loaded() would turn true if such a shape were accepted.
    const char* texts[] = {"", "not json", "[\"extra.plist\"]", R"({"plist": ["extra.plist"]})",
                           R"({"plish": "extra.plist"})", R"({"plish": {"a": "extra.plist"}})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(gx::writeFileAtomically(dir.path() + "/res.json", text));
        // A new capture for each text makes the single expected line belong to that text alone.
        gx::LogCapture log;
        Kit::loadResource("res.json");
        EXPECT_FALSE(loaded());
        EXPECT_EQ(log.lines().size(), 1u);
    }
    gx::LogCapture log;
    // A list file that does not exist ends the same way: nothing loaded and one line logged.
    Kit::loadResource("no_such_list.json");
    EXPECT_FALSE(loaded());
    EXPECT_EQ(log.lines().size(), 1u);
}
