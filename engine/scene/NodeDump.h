// NodeDump: the state of a node tree as a value tree, for state dumps (the game's "dump" input
// command, the layout previewer) and tests: {"kind", "name", "tag", "z", "x", "y", "wx", "wy",
// "visible", "scale", "rotation", "opacity", "children": [...]} plus the fields each kind adds
// (addDumpFields: "text", "percent", "frame"). x, y are the position in the parent's space;
// wx, wy the same point in world space; visible is the node's own flag. A node with a content
// size also has "box": [X, Y, W, H], the axis-aligned world-space bound of its own content
// (rotation and scale of the node and its parents applied; design units, y up).
#pragma once

#include "engine/base/Value.h"

namespace gx {

class Node;

// The dump of the node and its subtree (children in drawing order); null for a null node.
Value dumpNode(const Node* node);

}  // namespace gx
