#include "dialogs/Dialog.h"

#include "bridge/Tuklog.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "foundation/Factory.h"

bool DialogNode::isInRunningScene(const std::string& name) {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(name) != nullptr;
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
    addChild(root);
    return root;
}
