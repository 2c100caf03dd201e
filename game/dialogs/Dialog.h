// Dialog: the pattern every dialog of the game shares. A dialog is a plain node without touch
// handling of its own, made by the factory pattern (gx::create<LayerX>()). Its building step
// loads its layout through the layout cache, places the root (at the centre of the visible area
// unless the dialog says otherwise) and adds it as the dialog's only layout child; widgets are
// then looked up by name among the root's direct children (findChild, NodeLookup.h).
//
// addToCurrentScene() adds the dialog to the running scene as a direct child at local z-order 3
// under its class name, and the class-level have() is true while the running scene has a direct
// child of that name: the game modes ask it every frame to hold play. A dialog closes by
// removing itself, or goes with its scene.
//
// Each dialog class derives from Dialog<itself> and names itself:
//     class LayerGameOver : public Dialog<LayerGameOver> {
//     public:
//         static constexpr const char* kName = "LayerGameOver";
//         ...
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

// Wires the button that is a direct child of `root` under `name` to `handler`; false (logged)
// when there is no such button. Shared by the dialogs and the screens built from layouts.
bool wireButton(gx::Node* root, const std::string& name, gx::Widget::TouchCallback handler);

// The parts of the pattern that do not depend on the dialog's class.
class DialogNode : public gx::Node {
public:
    static constexpr int kZOrder = 3;

    // True when the director's running scene has a direct child with this name.
    static bool isInRunningScene(const std::string& name);

    // How a caller pops a dialog into view: scale 0 at once, then scale 1 after the delay
    // (0 seconds: from the next frame on).
    void popIn(float delaySeconds);

protected:
    // Adds this node to the running scene at kZOrder under `name`; nothing without a scene.
    void addToRunningScene(const std::string& name);
    // Builds the layout through the layout cache, places its root at `position` and adds it;
    // the root, or null (logged) when the layout could not be built.
    gx::Node* loadLayout(const std::string& file, gx::Point position);
};

template <class T>
class Dialog : public DialogNode {
public:
    void addToCurrentScene() { addToRunningScene(T::kName); }
    static bool have() { return isInRunningScene(T::kName); }
};
