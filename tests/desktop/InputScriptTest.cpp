/*
 * Feeds script text to InputScript::parse and checks either the command list it builds or the
 * error it reports. On success the commands come out ordered by segment, then by frame, with ties
 * left in the order they were written. On failure parse returns false, the error names the
 * offending line, and the script holds no commands. The cases need no window or engine scene,
 * since everything goes through the parser's text input and its two output arguments.
 */
#include "desktop/InputScript.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Kind = ScriptCommand::Kind;

TEST(InputScriptTest, EveryCommandIsReadInFrameOrderKeepingTheOrderOfLinesWithinAFrame) {
    const std::string text =
        "# a check of the menu\n"
        "\n"
        "30 screenshot out/menu.png   # after the intro\n"
        "10 tap 360 640.5\n"
        "10 tap-node play1_btn\n"
        "  12   press -5 +7\n"
        "13 move 20 30\n"
        "14 release 20 30\n"
        "20 swipe 100 200 300 400 5\n"
        "30 dump out/state.json\n"
        "40 background\n"
        "50 foreground\n"
        "60 wheel 360 500.5 0 -2\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, script, error)) << error;
    const auto& c = script.commands();
    // Fatal on a mismatch, because the checks below index up to c[10].
    ASSERT_EQ(c.size(), 11u);
    const std::vector<std::pair<unsigned, Kind>> order = {
        {10, Kind::Tap},   {10, Kind::TapNode},    {12, Kind::Press}, {13, Kind::Move},
        {14, Kind::Release}, {20, Kind::Swipe},    {30, Kind::Screenshot}, {30, Kind::Dump},
        {40, Kind::Background}, {50, Kind::Foreground}, {60, Kind::Wheel}};
    // Indices follow the sorted order, not the text: the screenshot is written first but lands at
    // c[6], after the six commands of frames 10 to 20 and ahead of the dump that shares frame 30.
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(c[i].frame, order[i].first) << i;
        EXPECT_EQ(c[i].kind, order[i].second) << i;
    }
    EXPECT_EQ(c[0].from, gx::Point(360, 640.5f));
    EXPECT_EQ(c[0].line, 4);
    EXPECT_EQ(c[1].text, "play1_btn");
    EXPECT_EQ(c[2].from, gx::Point(-5, 7));
    EXPECT_EQ(c[5].from, gx::Point(100, 200));
    EXPECT_EQ(c[5].to, gx::Point(300, 400));
    EXPECT_EQ(c[5].steps, 5u);
    EXPECT_EQ(c[6].text, "out/menu.png");
    EXPECT_EQ(c[6].line, 3);
    EXPECT_EQ(c[7].text, "out/state.json");
    // A wheel command reuses the two points: the pointer position goes in from, the scroll amounts
    // in to.
    EXPECT_EQ(c[10].from, gx::Point(360, 500.5f));
    EXPECT_EQ(c[10].to, gx::Point(0, -2)) << "the notches";
    EXPECT_TRUE(script.hasScreenshots());
}

// A wait belongs to the segment it closes, and the next line opens a new one. So "4 key" after "8
// wait" is segment 1, frame 4, and sorts after the wait despite its smaller frame number.
TEST(InputScriptTest, AWaitStartsANewSegmentWhoseFramesAreSortedOnTheirOwn) {
    const std::string text =
        "5 key Escape\n"
        "3 dump a.json\n"
        "8 wait gamescene 120\n"
        "4 key Space\n"
        "2 tap 1 1\n"
        "5 wait pause_btn\n"
        "9 key F11\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, script, error)) << error;
    const auto& c = script.commands();
    const std::vector<std::tuple<unsigned, unsigned, Kind>> order = {
        {0, 3, Kind::Dump}, {0, 5, Kind::Key}, {0, 8, Kind::Wait}, {1, 2, Kind::Tap},
        {1, 4, Kind::Key},  {1, 5, Kind::Wait}, {2, 9, Kind::Key}};
    ASSERT_EQ(c.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].segment, std::get<0>(order[i]));
        EXPECT_EQ(c[i].frame, std::get<1>(order[i]));
        EXPECT_EQ(c[i].kind, std::get<2>(order[i]));
    }
    EXPECT_EQ(c[1].text, "Escape");
    EXPECT_EQ(c[2].text, "gamescene");
    // For a wait, steps carries the optional MAX; the second wait leaves it out and gets
    // kDefaultWaitFrames.
    EXPECT_EQ(c[2].steps, 120u);
    EXPECT_EQ(c[5].steps, InputScript::kDefaultWaitFrames);
}

TEST(InputScriptTest, ABadLineIsRefusedWithItsNumberAndWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is matched as a substring, so an entry may give only the telling part. The
    // lower-case "escape" entry pins that key names are case-sensitive.
    const Case cases[] = {
        {"0 tap 1 2", "\"0\" is not a frame number"},
        {"-4 tap 1 2", "\"-4\" is not a frame number"},
        {"x tap 1 2", "\"x\" is not a frame number"},
        {"5", "a command is missing"},
        {"5 jump 1 2", "unknown command \"jump\""},
        {"5 tap 1", "usage: FRAME tap X Y"},
        {"5 tap 1 2 3", "usage: FRAME tap X Y"},
        {"5 tap left 2", "coordinates must be numbers"},
        {"5 move 1 nan", "coordinates must be numbers"},
        {"5 swipe 1 2 3 4", "usage: FRAME swipe X1 Y1 X2 Y2 N"},
        {"5 swipe 1 2 3 4 0", "the swipe's frame count N"},
        {"5 swipe 1 2 3 4 2.5", "the swipe's frame count N"},
        {"5 tap-node", "usage: FRAME tap-node NAME"},
        {"5 screenshot", "usage: FRAME screenshot FILE"},
        {"5 background now", "usage: FRAME background"},
        {"5 key", "usage: FRAME key NAME"},
        {"5 key Q", "unknown key \"Q\": FRAME key Escape, Space, Return, C, F1, Up, Down, Left, Right or F11"},
        {"5 key escape", "unknown key"},
        {"5 wait", "usage: FRAME wait NODE [MAX]"},
        {"5 wait x 10 20", "usage: FRAME wait NODE [MAX]"},
        {"5 wait x 0", "the wait's MAX"},
        {"5 wait x soon", "the wait's MAX"},
        {"5 cancel now", "usage: FRAME cancel"},
        {"5 http", "usage: FRAME http TAG [N]"},
        {"5 http a%2", "two hex digits"},
        {"5 http a%zz", "two hex digits"},
        {"5 http a 0", "the request's number N"},
        {"5 wheel 1 2 -1", "usage: FRAME wheel X Y DX DY"},
        {"5 wheel 1 2 0 up", "coordinates and notches must be numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::parse(std::string("1 dump a.json\n# fine\n") + c.line + "\n9 tap 1 1\n", script,
                                        error));
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // check.
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(script.commands().empty());
    }
}

// Frame 20 can't precede a wait at frame 10 in the same segment, while the tap at frame 5 after
// the wait is fine because its count starts anew.
TEST(InputScriptTest, ALineBeforeAWaitMayNotComeAfterItsFrame) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::parse("3 tap 1 1\n20 dump a.json\n10 wait x\n5 tap 1 1\n", script, error));
    EXPECT_EQ(error, "line 2: frame 20 comes after the wait on line 3 (frame 10); lines after a wait count from the frame "
                     "it ended at");
    // The same frame as the wait is allowed; only a later one is refused.
    EXPECT_TRUE(InputScript::parse("10 dump a.json\n10 wait x\n", script, error)) << error;
}

}  // namespace
