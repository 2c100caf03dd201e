// The two layout programs, run as a user runs them: the compiler (gyrolume-csbc) and the
// previewer (gyrolume-preview). They sit at the root of the build tree, beside tests/; when they
// have not been built, the tests skip.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/layout/LayoutSamples.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The program beside the test binary's folder, or "" when it is not there.
std::string program(const char* name) {
    // The error-code overload does not throw: where /proc/self/exe cannot be read the result is
    // "", which the tests take as a reason to skip.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    // The first parent_path drops the binary's own name and the second its folder, so
    // /build/tests/run leads to /build/NAME.
    const fs::path path = self.parent_path().parent_path() / name;
    return fs::exists(path, error) ? path.string() : "";
}

// Runs the command line with its output kept in `log`; the exit status.
int run(const std::string& command, const std::string& log) {
    // The shell splits the command at spaces, so the paths put into it must hold none. Standard
    // error is joined after standard output has been redirected, so both land in the log, and each
    // run starts the log anew.
    const int status = std::system((command + " >" + log + " 2>&1").c_str());
    // -1 is a status no test expects, so a command that did not exit by itself fails the
    // comparison.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string text(const std::string& path) {
    std::string out;
    gx::readWholeFile(path, out);
    return out;
}

// A red square of 200 units whose scale runs from 0 at frame 0 to 1 at frame 30, so that frame 15
// shows it at 0.5. The tests' pixel positions and dumped numbers follow from these values.
const char* kPanel = R"({"layout": 1, "root": {"kind": "Node", "children": [
    {"kind": "Layout", "name": "panel", "anchor": [0.5, 0.5], "size": [200, 200], "background": [255, 0, 0]}]},
  "timeline": {"duration": 30, "animations": {"in": [0, 30]}, "tracks": [
    {"node": "panel", "property": "scale", "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 1}]}]}})";

// kPanel's source in a folder of its own, with the places for the compiler's output and log.
struct PanelSource {
    // The body runs after all the member initialisers, so the path is ready when the source is
    // written.
    PanelSource() { gx::writeFileAtomically(source, kPanel); }
    // Declared before the paths, because they are built from it in declaration order.
    gxtest::TempDir dir;
    std::string source = dir.path() + "/panel.layout.json";
    std::string out = dir.path() + "/panel.csb";
    std::string log = dir.path() + "/log";
};

}  // namespace

TEST(LayoutTools, TheCompilerWritesTheBinaryOrSaysWhereTheSourceIsWrong) {
    const std::string csbc = program("gyrolume-csbc");
    if (csbc.empty()) GTEST_SKIP() << "gyrolume-csbc is not built";
    const PanelSource files;
    const std::string &source = files.source, &out = files.out, &log = files.log;
    EXPECT_EQ(run(csbc + " " + source + " -o " + out, log), 0) << text(log);
    // The program must give the very bytes that compileOrFail gives for the same text.
    const std::vector<uint8_t> expected = gxtest::compileOrFail(kPanel);
    EXPECT_EQ(text(out), std::string(expected.begin(), expected.end()));

    ASSERT_TRUE(gx::writeFileAtomically(source, R"({"layout": 1, "root": {"kind": "Node", "z": "top"}})"));
    // Status 1 means the source was read but is wrong. Status 2, further down, means there was
    // nothing to compile: an unreadable source or a bad command line.
    EXPECT_EQ(run(csbc + " " + source + " -o " + files.dir.path() + "/bad.csb", log), 1);
    EXPECT_NE(text(log).find("root/z: expected a whole number"), std::string::npos) << text(log);
    // A refused source must leave no output behind, not even an empty file.
    EXPECT_FALSE(fs::exists(files.dir.path() + "/bad.csb"));

    EXPECT_EQ(run(csbc + " " + files.dir.path() + "/none.layout.json -o " + out, log), 2);
    EXPECT_EQ(run(csbc + " " + source, log), 2) << "no output named";
    EXPECT_EQ(run(csbc + " --help", log), 0);
    EXPECT_NE(text(log).find("usage: gyrolume-csbc"), std::string::npos);
}

// A bad command line: status 2 and one line naming the cause; nothing is written.
TEST(LayoutTools, TheCompilerRefusesABadCommandLineInOneLine) {
    const std::string csbc = program("gyrolume-csbc");
    if (csbc.empty()) GTEST_SKIP() << "gyrolume-csbc is not built";
    const PanelSource files;
    const std::string &source = files.source, &out = files.out, &log = files.log;
    // The log must equal `line` and a newline exactly, so a usage text or a second message fails
    // the case. An "-o" with nothing after it is reported as an unexpected argument.
    const struct {
        std::string arguments, line;
    } cases[] = {
        {"", "gyrolume-csbc: no source named (SOURCE.layout.json)"},
        {"-o " + out, "gyrolume-csbc: no source named (SOURCE.layout.json)"},
        {source + " -o", "gyrolume-csbc: unexpected argument \"-o\""},
        {source + " --bogus -o " + out, "gyrolume-csbc: unexpected argument \"--bogus\""},
        {source + " " + source + " -o " + out, "gyrolume-csbc: unexpected argument \"" + source + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(csbc + " " + c.arguments, log), 2);
        EXPECT_EQ(text(log), c.line + "\n");
        // The folder is new and no case compiles anything, so an output here could only come from
        // a refused command line.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(LayoutTools, ThePreviewerRendersAFrameOfAnAnimationAndDumpsTheTree) {
    const std::string preview = program("gyrolume-preview");
    if (preview.empty()) GTEST_SKIP() << "gyrolume-preview is not built";
    gxtest::TempDir dir;
    const std::vector<uint8_t> bytes = gxtest::compileOrFail(kPanel);
    ASSERT_TRUE(gx::writeFileAtomically(dir.path() + "/panel.csb", std::string(bytes.begin(), bytes.end())));
    const std::string png = dir.path() + "/out.png", dump = dir.path() + "/out.json", log = dir.path() + "/log";
    // Every rendering run shares these arguments and adds its own frame, animation and output.
    // 360x640 is half the design size in each direction, so two design units make one pixel.
    const std::string base = preview + " panel.csb --resources " + dir.path() + " --size 360x640 ";

    // Halfway through "in" the panel is half its size: 100 x 100 design units, 50 x 50 pixels.
    ASSERT_EQ(run(base + "--animation in --frame 15 -o " + png + " --dump " + dump, log), 0) << text(log);
    gx::Image image;
    ASSERT_TRUE(image.initWithFile(png));
    ASSERT_EQ(image.getWidth(), 360);
    ASSERT_EQ(image.getHeight(), 640);
    // Four bytes a pixel, rows of 360; the size checks above keep the index inside the image. The
    // limits of 200 and 50 allow for small colour differences. The lambda refers to `image`, so
    // after the second initWithFile it reads the new picture.
    auto red = [&](int x, int y) {
        const uint8_t* p = &image.getPixels()[(static_cast<size_t>(y) * 360 + x) * 4];
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    };
    EXPECT_TRUE(red(180, 320));
    // The square is centred on (180, 320) and reaches 25 pixels each way. An offset of 23 towards
    // a corner is still inside, and 27 to the right is just outside.
    EXPECT_TRUE(red(180 + 23, 320 - 23));
    EXPECT_FALSE(red(180 + 27, 320));

    rapidjson::Document json;
    const std::string dumped = text(dump);
    json.Parse(dumped.c_str());
    // The lookups below need an object, so a dump that did not parse must end the test here.
    ASSERT_TRUE(json.IsObject()) << dumped;
    EXPECT_EQ(json["frame"].GetInt(), 15);
    EXPECT_EQ(json["timeline"]["duration"].GetInt(), 30);
    EXPECT_EQ(json["timeline"]["animations"]["in"][1].GetInt(), 30);
    const auto& panel = json["root"]["children"][0];
    EXPECT_STREQ(panel["name"].GetString(), "panel");
    EXPECT_DOUBLE_EQ(panel["scale"].GetDouble(), 0.5);
    // The world position is in design units: 360 is the middle, drawn at pixel 180.
    EXPECT_DOUBLE_EQ(panel["wx"].GetDouble(), 360);

    // Without an animation, a frame of the timeline is shown paused.
    ASSERT_EQ(run(base + "--frame 30 -o " + png, log), 0) << text(log);
    ASSERT_TRUE(image.initWithFile(png));
    // At scale 1 the panel reaches 50 pixels from the centre, so 45 is inside; at half size that
    // pixel lay outside, which shows that the frame really changed.
    EXPECT_TRUE(red(180 + 45, 320));

    // An unknown animation and an unreadable layout both end with status 2 and a message that
    // quotes the name given.
    EXPECT_EQ(run(base + "--animation out -o " + png, log), 2);
    EXPECT_NE(text(log).find("has no animation \"out\""), std::string::npos) << text(log);
    EXPECT_EQ(run(preview + " missing.csb --resources " + dir.path() + " -o " + png, log), 2);
    EXPECT_NE(text(log).find("cannot read \"missing.csb\""), std::string::npos) << text(log);
    EXPECT_EQ(run(preview + " --help", log), 0);
    EXPECT_NE(text(log).find("--animation NAME"), std::string::npos);
}
