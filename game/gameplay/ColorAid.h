// ColorAid: the colour aid for players who cannot tell the palette apart. While it is on, every
// arm of the color-match spinner and every ball carries a white symbol for its colour: a shape
// per palette index (arm i and a ball of colour id i share one), and a star on the special white
// ball. It only adds pictures: the symbols are children named "aid" that nothing in play looks
// at, so collisions, timing and sounds stay as they are; while it is off no "aid" node exists.
//
// The switch is stored (a key of our own; absent means off) and read afresh on every query, so
// that the command line, a key or a test may change it at any time; the color-match mode asks
// every frame and its symbols follow. The free-spin spinners have no arm nodes (their caps are
// drawn into one picture) and nothing to match, so that mode shows none. Symbols come from the
// sheet "res/aid.plist", loaded the first time one is made. Static functions; engine thread only.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class ColorAid {
public:
    // The name of every symbol node.
    static constexpr const char* kNodeName = "aid";
    static constexpr const char* kSheet = "res/aid.plist";

    // The stored switch; false when never stored.
    static bool isOn();
    // Stores the switch.
    static void setOn(bool on);
    static void toggle();

    // Gives `owner` the symbol of `colorId` at `centre` (owner's space), scaled and at that
    // z-order, when `on` and it has none; takes it away when not `on`. The symbol shows nothing
    // for a colour id that has none (a ball not yet coloured).
    static void show(gx::Node* owner, int colorId, gx::Point centre, float scale, int z, bool on);
    // Shows the symbol of `colorId` on the symbol `owner` carries; nothing when it carries none.
    static void relabel(gx::Node* owner, int colorId);
    // The sprite-frame name of the symbol of a colour id (1 to 9, or the special ball's 10);
    // empty for any other id.
    static std::string frameName(int colorId);

    // Palette indices with a symbol of their own.
    static constexpr int kShapes = 9;
};
