/*
 * Fetches the root's action by tag, giving null unless a Timeline.
 */
#include "foundation/NodeLookup.h"

#include "engine/layout/Timeline.h"

gx::Timeline* timelineOf(const gx::Node* root) {
    return root ? dynamic_cast<gx::Timeline*>(root->getActionByTag(root->getTag())) : nullptr;
}
