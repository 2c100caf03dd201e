// Finding the parts of a node tree built from a layout: a direct child by name as the kind the
// caller expects, and the layout's timeline (the root's running action whose tag is the root's
// own tag, see Factory::getNodeCSB).
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace gx {
class Timeline;
}

// The direct child of `parent` with that name when it is a T; null otherwise (also for a null
// parent).
template <class T>
T* findChild(const gx::Node* parent, const std::string& name) {
    return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

// The timeline running on a layout root, or null when the layout has none.
gx::Timeline* timelineOf(const gx::Node* root);
