/*
 * Builds nodes that fill the design area and draws the coloured one as a single quad. Each init
 * here reaches coverDesignArea, which reads the design size from the installed node services, so
 * those must exist before a scene or layer is made. The size is read during init and is not
 * updated here if the design size changes later.
 */
#include "engine/scene/Scene.h"

#include "engine/render/Renderer.h"
#include "engine/scene/NodeServices.h"

namespace gx {

namespace {

void coverDesignArea(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint({0.5f, 0.5f});
    node.setContentSize(NodeServices::get().getWinSize());
}

}  // namespace

Scene* Scene::create() { return gx::create<Scene>(); }

bool Scene::init() {
    coverDesignArea(*this);
    return true;
}

Layer* Layer::create() { return gx::create<Layer>(); }

bool Layer::init() {
    coverDesignArea(*this);
    return true;
}

ColorLayer* ColorLayer::create(Color4 color) { return gx::create<ColorLayer>(color); }

ColorLayer* ColorLayer::create(Color4 color, float width, float height) {
    return gx::create<ColorLayer>(color, width, height);
}

bool ColorLayer::init(Color4 color) {
    const Size size = NodeServices::get().getWinSize();
    return init(color, size.width, size.height);
}

bool ColorLayer::init(Color4 color, float width, float height) {
    // Sets the anchor and the full design size first; the requested width and height then replace
    // that size, so this call must stay ahead of setContentSize.
    Layer::init();
    setContentSize({width, height});
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (_displayedOpacity == 0) return;
    const Color4 color{_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    const float w = _contentSize.width, h = _contentSize.height;
    // Bottom-left, bottom-right, top-left, top-right in the node's own space, each taken to world
    // space.
    const Vertex corners[4] = {{nodeToWorld.apply({0, 0}), color},
                               {nodeToWorld.apply({w, 0}), color},
                               {nodeToWorld.apply({0, h}), color},
                               {nodeToWorld.apply({w, h}), color}};
    renderer.drawQuad(nullptr, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace gx
