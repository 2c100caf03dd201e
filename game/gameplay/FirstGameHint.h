// FirstGameHint: a short animated line over a mode ("Tap to reverse the spinner") shown in its
// games until the player has once done what it says; then it is stored as done (a key of our
// own, absent on a fresh install) and never shown again. It only adds a picture, the node named
// "hint": it has no touch listener, logs nothing, plays nothing and draws no random numbers, so
// the mode runs to the same frames with it as without it. The mode owns the hint as a child of
// its layer and holds it until it is dismissed. Engine thread only.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class FirstGameHint : public gx::Node {
public:
    static constexpr const char* kNodeName = "hint";

    // Adds a pulsing hint showing `text` to `parent` at `position` (parent's space), at that
    // z-order, unless the stored `doneKey` says it was dismissed; the hint, or null.
    static FirstGameHint* showUnlessDone(gx::Node* parent, const char* doneKey, const std::string& text,
                                         gx::Point position, int z);
    // Stores the hint as done, takes it away and clears `hint`; nothing for a null hint.
    static void dismiss(gx::RefPtr<FirstGameHint>& hint);
    // Takes the hint away without storing it as done (the game ended before the player did what
    // it says: the next game shows it again) and clears `hint`; nothing for a null hint.
    static void withdraw(gx::RefPtr<FirstGameHint>& hint);

    using gx::Node::init;
    bool init(const char* doneKey, const std::string& text);

private:
    std::string _doneKey;
};
