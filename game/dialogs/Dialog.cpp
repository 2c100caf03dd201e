/*
 * Shared steps for dialogs: build the layout and hang it under the dialog, connect its buttons,
 * add the dialog to the running scene by name and make it appear. Missing layouts and buttons are
 * logged and reported through the return value.
 */
#include "dialogs/Dialog.h"

#include "bridge/Tuklog.h"
#include "engine/actions/Action.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "foundation/Factory.h"
#include "foundation/NodeLookup.h"
#include "foundation/VisibleRect.h"

bool wireButton(gx::Node* root, const std::string& name, gx::Widget::TouchCallback handler) {
    auto* button = findChild<gx::Button>(root, name);
    if (!button) {
        Tuklog::e("layout has no button %s", name.c_str());
        return false;
    }
    button->addTouchEventListener(std::move(handler));
    return true;
}

// Looks for the name that addToRunningScene gives the node, so the two must be called with the
// same text. False when no scene is running.
bool DialogNode::isInRunningScene(const std::string& name) {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(name) != nullptr;
}

void DialogNode::popIn(float delaySeconds) {
    // Invisible at scale 0 until the delay has passed, then full size in one step.
    setScale(0.f);
    runAction(gx::Sequence::create(gx::DelayTime::create(delaySeconds),
                                   gx::CallFunc::create([this] { setScale(1.f); })));
}

void DialogNode::addToRunningScene(const std::string& name) {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(this, kZOrder, name);
}

gx::Node* DialogNode::loadLayout(const std::string& file, gx::Point position) {
    gx::Node* root = Factory::getInstance()->getNodeCSB(file);
    if (!root) {
        Tuklog::e("dialog layout %s could not be built", file.c_str());
        return nullptr;
    }
    root->setPosition(position);
    // Needs the layout's child named "bg" as the second argument.
    VisibleRect::fitToVisibleWidth(root, root->getChildByName("bg"));
    addChild(root);
    return root;
}
