/*
 * Shows a pulsing line of text until its key is stored as done. showUnlessDone() checks the key
 * before building anything; the hint keeps the key, so dismiss() can store it and then leave the
 * removal to withdraw().
 */
#include "gameplay/FirstGameHint.h"

#include "engine/actions/Action.h"
#include "engine/ui/Text.h"
#include "foundation/Kit.h"

namespace {

const char* const kFont = "fonts/plain.fnt";
constexpr float kTextScale = 0.8f;
// One breath of the pulse: up to kPulseScale and back, each way in kPulseSeconds.
constexpr float kPulseScale = 1.08f;
constexpr float kPulseSeconds = 0.6f;

}  // namespace

FirstGameHint* FirstGameHint::showUnlessDone(gx::Node* parent, const char* doneKey, const std::string& text,
                                             gx::Point position, int z) {
    if (parent == nullptr || Kit::loadBool(doneKey, false)) return nullptr;
    FirstGameHint* hint = gx::create<FirstGameHint>(doneKey, text);
    if (!hint) return nullptr;
    hint->setPosition(position);
    parent->addChild(hint, z, kNodeName);
    return hint;
}

void FirstGameHint::dismiss(gx::RefPtr<FirstGameHint>& hint) {
    // Stored before withdraw(), which clears the reference through which the key is read.
    if (hint) Kit::saveBool(hint->_doneKey, true);
    withdraw(hint);
}

void FirstGameHint::withdraw(gx::RefPtr<FirstGameHint>& hint) {
    if (!hint) return;
    // The caller's reference keeps the node alive while it leaves its parent; clearing it comes
    // second.
    hint->removeFromParent();
    hint = nullptr;
}

bool FirstGameHint::init(const char* doneKey, const std::string& text) {
    if (!gx::Node::init()) return false;
    _doneKey = doneKey;
    gx::TextBMFont* label = gx::TextBMFont::create(text, kFont);
    if (!label) return false;
    label->setScale(kTextScale);
    addChild(label);
    // The pulse scales the hint node while the label keeps its own 0.8, so the text swings between
    // 0.8 and 0.864. ScaleTo aims at absolute scales, so repeating it does not drift.
    runAction(gx::RepeatForever::create(gx::Sequence::create(gx::ScaleTo::create(kPulseSeconds, kPulseScale),
                                                             gx::ScaleTo::create(kPulseSeconds, 1.f))));
    return true;
}
