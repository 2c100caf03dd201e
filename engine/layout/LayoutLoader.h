// The layout module: builds node trees and their animation timelines from layout files (.csb,
// our own binary; its readable source and both encodings are described in LayoutFormat.md).
// Every tree built is new and shares no state with another tree built from the same bytes.
// A buffer that is empty, truncated or corrupt yields null and one logged line ("layout: ...");
// nothing is ever read past its end. Depends on scene, ui, render and particles; never on
// the game. Files are read through FileLookup. Layouts built from bytes are decoded once and
// kept (up to 64, by their bytes), so building again from the same bytes only builds.
//
// Parts: LayoutDocument.h (the file in memory), LayoutBinary.h (the .csb encoding),
// LayoutSource.h (the JSON source), Timeline.h (the animation action), this file (building).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/layout/LayoutDocument.h"
#include "engine/layout/Timeline.h"

namespace gx {

class Node;

class LayoutLoader {
public:
    // A new tree (autoreleased, unparented) built from the layout's bytes, or null with one
    // logged line when they are no valid layout.
    static Node* createNode(const std::vector<uint8_t>& bytes);
    // A new timeline (autoreleased, not running) of the layout, or null: with one logged line
    // (naming `fileName`) when the bytes are no valid layout, silently when it has no timeline.
    static Timeline* createTimeline(const std::vector<uint8_t>& bytes, const std::string& fileName);
    // The same for a file found through FileLookup; a missing or empty file logs one line.
    static Node* createNodeFromFile(const std::string& file);
    static Timeline* createTimelineFromFile(const std::string& file);

    // A new tree built from a document already read (autoreleased), after loading its sprite
    // sheets.
    static Node* buildNode(const LayoutDocument& document);
};

}  // namespace gx
