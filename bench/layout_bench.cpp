// The cost of building a screen from a cached layout, as the layout cache does on every
// request: the game's main menu (resources/cos/menu.csb) through Factory::getNodeCSB, and a
// made-up tree of a menu's size (40 nodes: buttons, sprites, texts, a bar, a list, with a
// timeline of 12 tracks) built from its bytes, plus a clone of its timeline run on the root.
// The anchor builds the same tree and timeline by calling the widgets directly, as code
// written by hand would.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutSource.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Image.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widgets.h"
#include "foundation/Factory.h"

namespace {

// A sprite sheet of four frames in a temporary folder, loaded once for the whole run.
void loadSheet() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string folder = (std::filesystem::temp_directory_path() / "gyrolume-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    gx::Image page;
    page.initWithRGBA(std::vector<uint8_t>(256 * 64 * 4, 255), 256, 64);
    page.saveToFile(folder + "/sheet.png");
    std::string plist = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < 4; ++i)
        plist += "<key>f" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" + std::to_string(i * 64) +
                 ",0},{64,64}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                 "<key>sourceSize</key><string>{64,64}</string></dict>";
    plist += "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
    gx::writeFileAtomically(folder + "/sheet.plist", plist);
    gx::FileLookup::getInstance().setResourceRoot(folder);
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
}

std::string frame(int i) { return R"({"frame": "f)" + std::to_string(i % 4) + R"(.png"})"; }

// 40 nodes: 1 root, 1 background, 8 buttons, 12 sprites, 4 texts, 4 bitmap texts, a bar,
// a panel with 4 images, and a list of 4 images.
std::string menuSource() {
    std::string children = R"({"kind": "Sprite", "name": "bg", "image": )" + frame(0) + R"(, "z": -1})";
    for (int i = 0; i < 8; ++i)
        children += R"(, {"kind": "Button", "name": "btn_)" + std::to_string(i) + R"(", "position": [0, )" +
                    std::to_string(i * 80 - 300) + R"(], "normal": )" + frame(i) + R"(, "pressed": )" + frame(i + 1) +
                    R"(, "zoomOnPress": true})";
    for (int i = 0; i < 12; ++i)
        children += R"(, {"kind": "Sprite", "name": "deco_)" + std::to_string(i) + R"(", "position": [)" +
                    std::to_string(i * 50 - 300) + R"(, 500], "image": )" + frame(i) + "}";
    for (int i = 0; i < 4; ++i)
        children += R"(, {"kind": "Text", "name": "label_)" + std::to_string(i) +
                    R"(", "text": "Label", "fontSize": 28, "position": [200, )" + std::to_string(i * 40) + "]}";
    for (int i = 0; i < 4; ++i)
        children += R"(, {"kind": "TextBMFont", "name": "score_)" + std::to_string(i) + R"(", "text": "0"})";
    children += R"(, {"kind": "LoadingBar", "name": "bar", "image": )" + frame(2) + R"(, "percent": 30})";
    children += R"(, {"kind": "Layout", "name": "panel", "size": [300, 200], "background": [0, 0, 0, 100], "children": [)";
    for (int i = 0; i < 4; ++i)
        children += std::string(i ? ", " : "") + R"({"kind": "ImageView", "name": "img_)" + std::to_string(i) +
                    R"(", "image": )" + frame(i) + "}";
    children += R"(]}, {"kind": "ListView", "name": "list", "size": [400, 80], "direction": "horizontal", "children": [)";
    for (int i = 0; i < 4; ++i)
        children += std::string(i ? ", " : "") + R"({"kind": "ImageView", "image": )" + frame(i) + "}";
    children += "]}";
    std::string tracks;
    for (int i = 0; i < 8; ++i)
        tracks += std::string(i ? ", " : "") + R"({"node": "btn_)" + std::to_string(i) +
                  R"(", "property": "scale", "keys": [{"frame": 0, "value": 0}, {"frame": 20, "value": 1.1}, {"frame": 30, "value": 1}]})";
    for (int i = 0; i < 4; ++i)
        tracks += R"(, {"node": "deco_)" + std::to_string(i) +
                  R"(", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 255}]})";
    return R"({"layout": 1, "root": {"kind": "Node", "name": "menu", "children": [)" + children +
           R"(]}, "timeline": {"duration": 60, "animations": {"in": [0, 30], "loop": [30, 60]}, "tracks": [)" + tracks +
           "]}}";
}

std::string frameName(int i) { return "f" + std::to_string(i % 4) + ".png"; }

// The timeline of menuSource() as data: 8 button scales and 4 sprite fades.
std::shared_ptr<const gx::TimelineData> menuTimelineData() {
    auto data = std::make_shared<gx::TimelineData>();
    data->duration = 60;
    data->animations = {{"in", 0, 30}, {"loop", 30, 60}};
    auto key = [](int frame, float v) {
        gx::Keyframe k;
        k.frame = frame;
        k.v[0] = k.v[1] = v;
        return k;
    };
    for (int i = 0; i < 8; ++i)
        data->tracks.push_back({"btn_" + std::to_string(i), gx::TrackProperty::Scale, {key(0, 0), key(20, 1.1f), key(30, 1)}});
    for (int i = 0; i < 4; ++i)
        data->tracks.push_back({"deco_" + std::to_string(i), gx::TrackProperty::Opacity, {key(0, 0), key(30, 255)}});
    return data;
}

// The tree of menuSource(), node for node, made by calling the widgets.
gx::Node* buildMenuInCode() {
    gx::Node* root = gx::Node::create();
    root->setName("menu");
    gx::Sprite* bg = gx::Sprite::createWithSpriteFrameName(frameName(0));
    bg->setName("bg");
    root->addChild(bg, -1);
    for (int i = 0; i < 8; ++i) {
        gx::Button* button = gx::Button::create();
        button->loadTextureNormal(frameName(i), gx::TextureResType::PLIST);
        button->loadTexturePressed(frameName(i + 1), gx::TextureResType::PLIST);
        button->setZoomOnPress(true);
        button->setName("btn_" + std::to_string(i));
        button->setPosition({0, static_cast<float>(i * 80 - 300)});
        root->addChild(button);
    }
    for (int i = 0; i < 12; ++i) {
        gx::Sprite* deco = gx::Sprite::createWithSpriteFrameName(frameName(i));
        deco->setName("deco_" + std::to_string(i));
        deco->setPosition({static_cast<float>(i * 50 - 300), 500});
        root->addChild(deco);
    }
    for (int i = 0; i < 4; ++i) {
        gx::Text* label = gx::Text::create("Label", "", 28);
        label->setName("label_" + std::to_string(i));
        label->setPosition({200, static_cast<float>(i * 40)});
        root->addChild(label);
    }
    for (int i = 0; i < 4; ++i) {
        gx::TextBMFont* score = gx::TextBMFont::create("0", "");
        score->setName("score_" + std::to_string(i));
        root->addChild(score);
    }
    gx::LoadingBar* bar = gx::LoadingBar::create();
    bar->setName("bar");
    bar->setPercent(30);
    bar->loadTexture(frameName(2), gx::TextureResType::PLIST);
    root->addChild(bar);
    gx::Layout* panel = gx::Layout::create();
    panel->setName("panel");
    panel->setContentSize({300, 200});
    panel->setBackgroundColor({0, 0, 0, 100});
    for (int i = 0; i < 4; ++i) {
        gx::ImageView* image = gx::ImageView::create();
        image->loadTexture(frameName(i), gx::TextureResType::PLIST);
        image->setName("img_" + std::to_string(i));
        panel->addChild(image);
    }
    root->addChild(panel);
    gx::ListView* list = gx::ListView::create();
    list->setName("list");
    list->setContentSize({400, 80});
    list->setDirection(gx::ScrollView::Direction::HORIZONTAL);
    for (int i = 0; i < 4; ++i) {
        gx::ImageView* image = gx::ImageView::create();
        image->loadTexture(frameName(i), gx::TextureResType::PLIST);
        list->pushBackCustomItem(image);
    }
    root->addChild(list);
    return root;
}

const std::vector<uint8_t>& menuBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::string error;
        std::vector<uint8_t> b = gx::compileLayoutSource(menuSource(), &error);
        if (b.empty()) {
            gx::log("bench: %s", error.c_str());
            std::abort();
        }
        return b;
    }();
    return bytes;
}

// The game's main menu from the layout cache: Factory::getNodeCSB("cos/menu.csb") with its bytes
// (and the sheets it lists) loaded before timing, the tree and the autorelease pool freed each
// time.
void BM_FactoryMenuCSB(benchmark::State& state) {
    gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
    Factory* factory = Factory::getInstance();
    gx::Node* first = factory->getNodeCSB("cos/menu.csb");
    if (!first) {
        gx::log("bench: cannot build cos/menu.csb");
        std::abort();
    }
    int nodes = 0;
    std::vector<gx::Node*> open{first};
    while (!open.empty()) {
        gx::Node* n = open.back();
        open.pop_back();
        ++nodes;
        for (gx::Node* child : n->getChildren()) open.push_back(child);
    }
    first->stopAllActions();
    gx::AutoreleasePool::getInstance().drain();
    for (auto _ : state) {
        gx::Node* root = factory->getNodeCSB("cos/menu.csb");
        benchmark::DoNotOptimize(root);
        root->stopAllActions();
        gx::AutoreleasePool::getInstance().drain();
    }
    state.counters["nodes"] = nodes;
    state.counters["bytes"] = static_cast<double>(factory->getDataCSB("cos/menu.csb").size());
}
BENCHMARK(BM_FactoryMenuCSB)->Unit(benchmark::kMicrosecond);

// What Factory::getNodeCSB does with cached bytes: the tree, the timeline, its clone run on the
// root. Freeing the tree (and the autorelease pool) is counted too.
void BM_BuildMenuLayoutWithTimeline(benchmark::State& state) {
    loadSheet();
    const std::vector<uint8_t>& bytes = menuBytes();
    gx::LogCapture quiet;  // the bitmap texts have no font
    for (auto _ : state) {
        gx::Node* root = gx::LayoutLoader::createNode(bytes);
        gx::Timeline* timeline = gx::LayoutLoader::createTimeline(bytes, "menu.csb");
        root->runAction(timeline->clone());
        benchmark::DoNotOptimize(root);
        root->stopAllActions();
        gx::AutoreleasePool::getInstance().drain();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BuildMenuLayoutWithTimeline)->Unit(benchmark::kMicrosecond);

// The anchor: the same tree and timeline made in code, run and freed the same way.
void BM_BuildMenuInCode(benchmark::State& state) {
    loadSheet();
    const std::shared_ptr<const gx::TimelineData> data = menuTimelineData();
    gx::LogCapture quiet;  // the bitmap texts have no font
    for (auto _ : state) {
        gx::Node* root = buildMenuInCode();
        root->runAction(gx::Timeline::create(data)->clone());
        benchmark::DoNotOptimize(root);
        root->stopAllActions();
        gx::AutoreleasePool::getInstance().drain();
    }
}
BENCHMARK(BM_BuildMenuInCode)->Unit(benchmark::kMicrosecond);

// The part of it spent reading and checking the bytes (done twice per build: tree and timeline).
void BM_DecodeMenuLayout(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = menuBytes();
    for (auto _ : state) {
        gx::LayoutDocument doc;
        std::string error;
        benchmark::DoNotOptimize(gx::decodeLayout(bytes.data(), bytes.size(), &doc, &error));
    }
}
BENCHMARK(BM_DecodeMenuLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
