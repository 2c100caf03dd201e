#include "engine/scene/NodeDump.h"

#include "engine/scene/Node.h"

namespace gx {

Value dumpNode(const Node* node) {
    if (!node) return Value();
    ValueMap fields;
    node->addDumpFields(fields);
    const Point position = node->getPosition();
    const Node* parent = node->getParent();
    const Point world = parent ? parent->convertToWorldSpace(position) : position;
    fields["kind"] = Value(node->getKind());
    fields["name"] = Value(node->getName());
    fields["tag"] = Value(node->getTag());
    fields["z"] = Value(node->getLocalZOrder());
    fields["x"] = Value(position.x);
    fields["y"] = Value(position.y);
    fields["wx"] = Value(world.x);
    fields["wy"] = Value(world.y);
    fields["visible"] = Value(node->isVisible());
    fields["scale"] = Value(node->getScale());
    fields["rotation"] = Value(node->getRotation());
    fields["opacity"] = Value(static_cast<int>(node->getOpacity()));
    ValueVector children;
    children.reserve(node->getChildrenCount());
    for (const Node* child : node->getChildren()) children.push_back(dumpNode(child));
    fields["children"] = Value(std::move(children));
    return Value(std::move(fields));
}

}  // namespace gx
