// Scene, Layer and ColorLayer: the roots and full-screen groups of the scene graph. Each covers
// the design area (content size = the director's design size), and is positioned by its
// bottom-left corner.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace gx {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getKind() const override { return "Scene"; }
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* getKind() const override { return "Layer"; }
};

// A layer filled with one colour (the colour and opacity of the node), drawn as its content
// rectangle with straight-alpha blending.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4 color);
    static ColorLayer* create(Color4 color, float width, float height);
    bool init() override { return init(Color4{0, 0, 0, 0}); }
    bool init(Color4 color);
    bool init(Color4 color, float width, float height);
    const char* getKind() const override { return "ColorLayer"; }
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
};

}  // namespace gx
