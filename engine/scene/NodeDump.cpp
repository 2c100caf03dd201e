/*
 * Turns a node and its descendants into nested maps by recursion, one map per node with its
 * children as a list.
 */
#include "engine/scene/NodeDump.h"

#include "engine/scene/Node.h"

namespace gx {

Value dumpNode(const Node* node) {
    if (!node) return Value();
    ValueMap fields;
    // Runs before the common keys are written, so if a kind adds a key such as "x", the common
    // value replaces it.
    node->addDumpFields(fields);
    const Point position = node->getPosition();
    const Node* parent = node->getParent();
    // The position is in the parent's space, so the parent converts it; a root's position is taken
    // as the world point unchanged.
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
    const Size size = node->getContentSize();
    // One positive side is enough, so a 100 x 0 node still gets a box.
    if (size.width > 0 || size.height > 0) {
        const Rect box = node->getNodeToWorldTransform().apply(Rect(Point(), size));
        fields["box"] =
            Value(ValueVector{Value(box.origin.x), Value(box.origin.y), Value(box.size.width), Value(box.size.height)});
    }
    ValueVector children;
    children.reserve(node->getChildrenCount());
    for (const Node* child : node->getChildren()) children.push_back(dumpNode(child));
    fields["children"] = Value(std::move(children));
    return Value(std::move(fields));
}

}  // namespace gx
