// Node: the element of the scene graph. Owns its children (ordered by local z-order, then by
// insertion), and has a name, a tag, a transform (position, anchor point, content size, rotation
// in degrees clockwise, scale), visibility, colour and opacity with cascading, per-frame
// scheduling and running actions. Depends on engine/base; the director supplies the scheduler,
// the action manager and the event dispatcher. Draws nothing itself (drawing lives in render).
//
// Lifecycle: onEnter reaches a node before its children, onExit reaches the children first.
// A node that is not in the running scene has its scheduled work and actions paused.
// Changing the tree from a handler is safe: traversals work on a snapshot of the children.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace gx {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A new empty node, autoreleased.
    static Node* create();
    Node();
    virtual bool init() { return true; }
    ~Node() override;

    // Children. addChild retains the child; removing releases it. With cleanup, the removed
    // subtree's actions and scheduled work are stopped too.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // The first direct child with that tag or name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Direct children in drawing order (local z-order, then insertion).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    void reorderChild(Node* child, int localZOrder);

    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }

    // Transform properties (design units; rotation in degrees, clockwise positive).
    virtual void setPosition(Point p) { _position = p; }
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Point(x, _position.y)); }
    void setPositionY(float y) { setPosition(Point(_position.x, y)); }
    // Normalised (0..1) point of the content that sits at the position and that rotation and
    // scale turn around.
    virtual void setAnchorPoint(Point anchor) { _anchorPoint = anchor; }
    const Point& getAnchorPoint() const { return _anchorPoint; }
    Point getAnchorPointInPoints() const;
    virtual void setContentSize(Size size) { _contentSize = size; }
    const Size& getContentSize() const { return _contentSize; }
    virtual void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }
    virtual void setScale(float s) { _scaleX = _scaleY = s; }
    void setScale(float sx, float sy) { _scaleX = sx; _scaleY = sy; }
    void setScaleX(float s) { _scaleX = s; }
    void setScaleY(float s) { _scaleY = s; }
    // The x scale (the uniform scale when both are the same).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // When set, the position names the bottom-left corner instead of the anchor (layers, scenes).
    void setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // Colour and opacity. The displayed values include the parents' when they cascade.
    virtual void setColor(Color3 color);
    const Color3& getColor() const { return _realColor; }
    const Color3& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }

    // Coordinate conversion. "World" is the running scene's space, in design units.
    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Point convertToWorldSpace(Point nodePoint) const;
    Point convertToNodeSpace(Point worldPoint) const;
    // The same, with node points measured from the anchor point.
    Point convertToWorldSpaceAR(Point nodePoint) const;
    Point convertToNodeSpaceAR(Point worldPoint) const;
    // The content rectangle in the parent's space (axis-aligned box around it when rotated).
    Rect getBoundingBox() const;

    // The node's kind in state dumps ("Node", "Sprite", "Button", ...).
    virtual const char* getKind() const { return "Node"; }
    // Adds the kind's own members to a state dump ("text", "percent", "frame").
    virtual void addDumpFields(ValueMap&) const {}

    // Drawing. visit draws the visible subtree in order: children below z-order 0, the node,
    // then the other children; draw paints the node alone (a plain node paints nothing).
    virtual void visit(Renderer& renderer, const Transform& parentToWorld);
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld);

    // Lifecycle, called by the tree when the node joins or leaves the running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this subtree's actions and scheduled work.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // Pauses or resumes this node's actions, scheduled work and touch listeners.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // Scheduling. update(dt) runs every frame after scheduleUpdate(); a keyed callback runs every
    // `interval` seconds (0: every frame), replacing an earlier one under the same key.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Actions. runAction retains the action until it ends or is stopped; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    // The first running action with that tag, or null.
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

protected:
    void insertChild(Node* child, int localZOrder);
    void sortChildrenIfNeeded() const;
    void updateDisplayedColor(Color3 parentColor);
    void updateDisplayedOpacity(uint8_t parentOpacity);
    std::vector<RefPtr<Node>> snapshotChildren() const;

    Node* _parent = nullptr;
    mutable std::vector<Node*> _children;
    mutable bool _reorderChildDirty = false;
    std::string _name;
    int _tag = kInvalidTag;
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;

    Point _position;
    Point _anchorPoint;
    Size _contentSize;
    float _rotation = 0.f;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;

    Color3 _realColor = Color3::white();
    Color3 _displayedColor = Color3::white();
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    bool _running = false;
    bool _paused = false;
};

}  // namespace gx
