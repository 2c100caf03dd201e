// FocusFrame: the outline that marks the button a game controller has focused. It is added as a
// child of that button, over the button's own children, so it follows the button's moves, scale
// and removal without being told; it is as big as the button plus a margin on each side and draws
// four bars along its edges. Owned by the button it is on (its parent); draws nothing else and
// takes no touches. Engine thread only.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

class FocusFrame : public gx::Node {
public:
    // The frame's name in the scene tree.
    static constexpr const char* kName = "focus";
    // Bar thickness and gap between the button's box and the bars, in the button's units.
    static constexpr float kThickness = 6.f;
    static constexpr float kMargin = 4.f;
    // A warm yellow that stands out on the game's dark panels and its coloured buttons.
    static constexpr gx::Color4 kColor{255, 214, 64, 255};

    // A new frame, autoreleased.
    static FocusFrame* create();
    // Puts the frame on the button (its box, over its children), off any earlier one.
    void attachTo(gx::Node* button);

    void draw(gx::Renderer& renderer, const gx::Transform& nodeToWorld) override;
    const char* getKind() const override { return "FocusFrame"; }
};
