/*
 * Finds the scroll view under the pointer and hands a wheel turn to it: turn() asks viewAt(),
 * which picks the tree that innermostAt() searches. The turn is recorded after the view has
 * scrolled, so one without effect leaves no line.
 */
#include "desktop/WheelScroll.h"

#include "desktop/KeyActions.h"
#include "desktop/SessionRecorder.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/PageView.h"
#include "host/DesktopHost.h"

namespace {

// The innermost scroll view at the point in the subtree, the last drawn first; null when none.
gx::ScrollView* innermostAt(gx::Node* node, gx::Point world) {
    if (!node->isVisible()) return nullptr;
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (gx::ScrollView* inner = innermostAt(*it, world)) return inner;
    // Reached when no child matched. A page view is itself passed over, but scroll views inside it
    // were tried above.
    auto* view = dynamic_cast<gx::ScrollView*>(node);
    if (view == nullptr || dynamic_cast<gx::PageView*>(view) != nullptr || !view->isClaimableAt(world)) return nullptr;
    return view;
}

}  // namespace

gx::ScrollView* WheelScroll::viewAt(gx::Point world) {
    if (const host::DesktopHost* host = KeyActions::installedHost(); host != nullptr && host->takesInput())
        return nullptr;
    // With a dialog up, the scene behind it is not searched, even when the dialog has no view at
    // the point.
    gx::Node* root = KeyActions::topDialog();
    if (root == nullptr) root = gx::Director::getInstance()->getRunningScene();
    return root ? innermostAt(root, world) : nullptr;
}

bool WheelScroll::turn(SessionRecorder* recorder, gx::Point world, gx::Point notches) {
    gx::ScrollView* view = viewAt(world);
    if (view == nullptr || !view->scrollByWheel(notches)) return false;
    if (recorder) recorder->wheel(world, notches);
    return true;
}
