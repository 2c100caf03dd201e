// Layout: the plain container widget. It may fill its box with a background colour; with
// clipping on (always for scroll views), what lies outside its box is neither drawn nor touched.
#pragma once

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace gx {

class Layout : public Widget {
public:
    // An empty container (anchor at the bottom-left, no touch), autoreleased.
    static Layout* create();
    Layout();

    // Fills the box with the colour (its alpha times the node's displayed opacity).
    void setBackgroundColor(Color4 color);
    void removeBackgroundColor() { _hasBackground = false; }
    bool hasBackgroundColor() const { return _hasBackground; }
    Color4 getBackgroundColor() const { return _background; }
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void visit(Renderer& renderer, const Transform& parentToWorld) override;
    const char* getKind() const override { return "Layout"; }

protected:
    Widget* createEmptyCopy() const override { return Layout::create(); }
    void copyKindProperties(const Widget* model) override;
    bool clipsTouches() const override { return _clipping; }

private:
    Color4 _background{0, 0, 0, 0};
    bool _hasBackground = false;
    bool _clipping = false;
};

}  // namespace gx
