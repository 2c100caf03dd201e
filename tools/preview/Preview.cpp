// gyrolume-preview: renders one layout file offscreen to a PNG, optionally at a frame of one of
// its animations, and dumps the built tree. The living example of the layout loader: it builds
// the tree, runs the timeline on the root and steps frames the way the game does.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/director/Director.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"
#include "engine/services/EngineServices.h"
#include "foundation/JsonUtils.h"

namespace {

constexpr float kFrameSeconds = 1.f / 60;
const gx::Size kDesignSize{720, 1280};

// Returns the status for bad arguments or input, so that a caller can end with `return fail(...)`.
// Failures to render or write return 1 and don't go through here.
int fail(const std::string& message) {
    std::fprintf(stderr, "gyrolume-preview: %s\n", message.c_str());
    return 2;
}

// The trailing %c catches leftovers: "640x480" converts exactly two fields, "640x480p" three and
// "640" one, so only the first passes. Each side may be 1 to 8192; on failure *size keeps its
// value.
bool parseSize(const std::string& text, gx::Size* size) {
    int w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return false;
    *size = gx::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// Takes 0 to 16777216 (1 << 24). strtol stops at the first character that is no digit, so "12a" is
// refused by *end. An empty text would end at '\0' with the value 0, hence its own test. Numbers
// too big for long come back as its limits and fail the range.
bool parseFrame(const std::string& text, int* frame) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 1 << 24) return false;
    *frame = static_cast<int>(v);
    return true;
}

// An empty animation or dump means that it wasn't asked for, and so does frame -1, which
// parseFrame can never produce.
struct Options {
    std::string file, output, animation, dump, place = "center";
    std::string resources = GYROLUME_PREVIEW_RESOURCES;
    int frame = -1;
    gx::Size size = kDesignSize;
};

// A null value stands for a layout without a timeline. Animations are keyed by name, so of two
// with the same name the later one is kept.
gx::Value timelineDump(const gx::Timeline* timeline) {
    if (!timeline) return gx::Value();
    gx::ValueMap animations;
    for (const auto& a : timeline->getAnimations())
        animations[a.name] = gx::Value(gx::ValueVector{gx::Value(a.startFrame), gx::Value(a.endFrame)});
    return gx::Value(gx::ValueMap{{"duration", gx::Value(timeline->getDuration())},
                                  {"animations", gx::Value(std::move(animations))}});
}

int run(const Options& o) {
    gx::FileLookup::getInstance().setResourceRoot(o.resources);
    std::vector<uint8_t> bytes;
    std::error_code ignored;
    // An existing file at the path as given wins over a name under the resource root. With the
    // error code, a check that fails counts as "no such file" instead of throwing.
    if (std::filesystem::is_regular_file(o.file, ignored))
        gx::readWholeFile(o.file, bytes);
    else
        bytes = gx::FileLookup::getInstance().getDataFromFile(o.file);
    // An empty file ends here as well, as it can't be told from one that wasn't read.
    if (bytes.empty()) return fail("cannot read \"" + o.file + "\"");

    auto* director = gx::Director::getInstance();
    gx::View* view = gx::View::create("gyrolume-preview");
    view->setFrameSize(o.size);
    view->setDesignResolutionSize(kDesignSize, gx::ResolutionPolicy::NoBorder);
    director->setView(view);

    // These references keep the root and the timeline usable to the end of the function, where the
    // dump reads both.
    gx::RefPtr<gx::Node> root = gx::LayoutLoader::createNode(bytes);
    if (!root) return fail("\"" + o.file + "\" is not a valid layout");
    gx::RefPtr<gx::Timeline> timeline = gx::LayoutLoader::createTimeline(bytes, o.file);
    // A layout without a timeline is fine until an animation or a frame is asked for. These checks
    // come before any rendering, and the code below relies on them when it uses timeline without a
    // null test.
    if (!o.animation.empty() && (!timeline || !timeline->isAnimationInfoExists(o.animation)))
        return fail("\"" + o.file + "\" has no animation \"" + o.animation + "\"");
    if (o.frame >= 0 && !timeline) return fail("\"" + o.file + "\" has no timeline to show a frame of");

    gx::OffscreenRenderer renderer(o.size);
    if (!renderer.isReady()) {
        std::fprintf(stderr, "gyrolume-preview: no offscreen renderer\n");
        return 1;
    }
    // The director is given the address of a local. Any return added below has to clear it first,
    // as the end of this function does.
    director->setRenderer(&renderer);

    // At the default size the whole 720x1280 design is visible from (0, 0), so "center" puts the
    // root at (360, 640) and "top" at (360, 1280). "origin" matches neither branch and leaves the
    // root's position alone.
    const gx::Point origin = director->getVisibleOrigin();
    const gx::Size visible = director->getVisibleSize();
    if (o.place == "center")
        root->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    else if (o.place == "top")
        root->setPosition(origin.x + visible.width / 2, origin.y + visible.height);
    gx::Scene* scene = gx::Scene::create();
    scene->addChild(root.get());
    if (timeline) root->runAction(timeline.get());
    director->runWithScene(scene);
    // Enters the scene without letting time pass, so that the timeline hasn't advanced when the
    // frame is chosen below.
    director->mainLoop(0.f);

    if (!o.animation.empty()) {
        timeline->play(o.animation, false);
        const gx::AnimationInfo info = timeline->getAnimationInfo(o.animation);
        // The frame is held inside the animation: for one spanning 10 to 40, --frame 5 shows 10,
        // 25 shows 25, and 90 or no --frame shows 40. The loop then steps real frames until the
        // target is reached or passed.
        const int target = o.frame >= 0 ? std::clamp(o.frame, info.startFrame, info.endFrame) : info.endFrame;
        while (timeline->getCurrentFrame() < target) director->mainLoop(kFrameSeconds);
    } else if (o.frame >= 0) {
        // With no animation to play, the timeline jumps straight to the frame.
        timeline->gotoFrameAndPause(o.frame);
    }
    // Draws the frame reached (no time passes).
    director->mainLoop(0.f);

    int status = 0;
    // A failed capture doesn't stop the dump from being written; either failure makes the status
    // 1.
    if (!renderer.capture(o.output)) status = 1;
    if (!o.dump.empty()) {
        // "frame" is the frame the timeline really stands at, which can differ from the one asked
        // for.
        gx::ValueMap dump{{"file", gx::Value(o.file)},
                          {"frame", timeline ? gx::Value(timeline->getCurrentFrame()) : gx::Value()},
                          {"root", gx::dumpNode(root.get())},
                          {"timeline", timelineDump(timeline.get())}};
        if (!gx::writeFileAtomically(o.dump, JsonUtils::toJsonString(dump) + "\n")) {
            std::fprintf(stderr, "gyrolume-preview: cannot write \"%s\"\n", o.dump.c_str());
            status = 1;
        }
    }
    director->setRenderer(nullptr);
    return status;
}

// Every option once, with its check and its help.
void declareOptions(CLI::App& app, Options& o) {
    using Text = const std::string&;
    // A later option replaces an earlier one.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("FILE.csb", o.file, "the layout: a path, or a name under the resource root")
        ->type_name("")
        ->required();
    app.add_option("-o", o.output, "the picture to write")->type_name("OUT.png")->required();
    app.add_option_function<std::string>(
           "--animation",
           [&o](Text v) {
               // An empty name has to be refused here, because run() would take it as no animation
               // at all.
               if (v.empty()) throw CLI::ValidationError("--animation needs a name");
               o.animation = v;
           },
           "play that animation from its start (to its end frame, or to\n--frame N inside it)")
        ->type_name("NAME");
    app.add_option_function<std::string>(
           "--frame",
           [&o](Text v) {
               if (!parseFrame(v, &o.frame)) throw CLI::ValidationError("--frame needs a frame number");
           },
           "without --animation: show frame N of the timeline")
        ->type_name("N");
    app.add_option_function<std::string>(
           "--size",
           [&o](Text v) {
               if (!parseSize(v, &o.size)) throw CLI::ValidationError("--size needs WxH in pixels");
           },
           "the frame in pixels (default 720x1280, the design size);\n"
           "the 720x1280 design is fitted to it with the no-border policy")
        ->type_name("WxH");
    app.add_option("--dump", o.dump,
                   "write {\"file\", \"frame\", \"root\": NODE, \"timeline\":\n"
                   "{\"duration\": N, \"animations\": {NAME: [start, end]}} or null}")
        ->type_name("OUT.json");
    app.add_option("--resources", o.resources, "the resource root (default: the repository's resources/)")
        ->type_name("DIR");
    app.add_option("--place", o.place,
                   "where the layout's root goes: the centre of the visible area\n"
                   "(default), its top centre, or the origin")
        ->type_name("WHERE")
        ->check(CLI::IsMember({"center", "top", "origin"}));
    app.footer(
        "Exit status: 0 done; 2 bad arguments, unreadable file or missing animation;\n"
        "1 rendering or writing failed.");
}

// Parses the command line and renders; the exit status.
int preview(int argc, char** argv) {
    // Declared before the app, whose options write into it by reference.
    Options o;
    CLI::App app("Renders a layout offscreen into a PNG.", "gyrolume-preview");
    declareOptions(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CLI11's CallForHelp is itself a ParseError, so its handler must come first or --help
        // would end as an error.
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& error) {
        return fail(std::string(error.what()) + "\nTry \"gyrolume-preview --help\".");
    }
    const int status = run(o);
    // Runs after failures too, once run() has let go of its own references and its renderer, and
    // while the engine services in main() still exist.
    gx::Director::getInstance()->reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // An exception that escapes (out of memory, a file system error) ends the run as a failure
    // with its message rather than as an abort.
    try {
        gx::EngineServices engine;
        return preview(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gyrolume-preview: %s\n", error.what());
        return 1;
    }
}
