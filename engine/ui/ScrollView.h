// ScrollView: a view onto a larger scrolled content (the inner container), dragged by touch
// vertically, horizontally or both, and held at the edges (no bounce, no inertia). Children
// added to the view go into the inner container, and through a ScrollView pointer the child
// lookups and removals work on the inner container's children. The content's position is its
// bottom-left corner in the view's space: (0, 0) shows its bottom-left, and a taller content
// shows its top at y = view height - content height, where it starts.
//
// A touch that begins on a widget inside the view is the widget's until it has moved
// kDragThreshold; then the view takes it over (the widget sees CANCELED) and scrolls. A mouse
// wheel scrolls it by kWheelStep a notch, held at the same edges as a drag.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"

namespace gx {

class ScrollView : public Layout {
public:
    enum class Direction { VERTICAL, HORIZONTAL, BOTH };
    // SCROLLING on every move of the content; the others when a move reaches that edge (the
    // content's top, bottom, left or right edge comes into view).
    enum class EventType { SCROLL_TO_TOP, SCROLL_TO_BOTTOM, SCROLL_TO_LEFT, SCROLL_TO_RIGHT, SCROLLING };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    // Design units a touch that began on a widget inside must move before the view takes it.
    static constexpr float kDragThreshold = 8.f;
    // Design units one notch of a mouse wheel scrolls: about a third of a store tile.
    static constexpr float kWheelStep = 60.f;

    // A vertical view with touch on, autoreleased.
    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    Layout* getInnerContainer() const { return _inner.get(); }
    // The content's size, never smaller than the view; the content's top edge stays where it
    // was, and the position is brought back within the edges.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;
    // Places the content as given (no clamping, no event).
    void setInnerContainerPosition(Point position);
    Point getInnerContainerPosition() const;
    // The content's position range: from (min, min) to (0, 0).
    Point getMinInnerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // Moves the content to the position (held within the edges) over that many seconds, easing
    // out; at once for 0. A drag stops it.
    void scrollToPosition(Point position, float seconds);
    bool isAutoScrolling() const { return _autoScrolling; }
    // Scrolls as a mouse wheel turned by `notches` does (x to the right, y away from the player,
    // as SDL counts them): up shows what is above, and a horizontal view takes down as right.
    // Held within the edges, reported as a drag is; it stops an automatic scroll. True when the
    // content moved.
    bool scrollByWheel(Point notches);
    bool isDragging() const { return _dragging; }

    // The one scroll callback; a new one replaces the old.
    void addEventListener(EventCallback callback) { _eventCallback = std::move(callback); }

    // Children go to, and are found and removed in, the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;

    void setContentSize(Size size) override;
    const char* getKind() const override { return "ScrollView"; }

protected:
    Widget* createEmptyCopy() const override { return ScrollView::create(); }
    void copyKindProperties(const Widget* model) override;
    void copyChildrenFrom(const Widget* model) override;
    bool watchesChildTouches() const override { return true; }
    bool clipsTouches() const override { return true; }
    void onChildTouch(TouchEventType type, Widget* sender, Touch* touch) override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // A drag: started at a point (view space), moved (view space), ended.
    virtual void onDragBegan(Point local);
    virtual void onDragMoved(Point local);
    virtual void onDragEnded(Point local);
    virtual void onAutoScrollEnded() {}
    Point getDragStart() const { return _dragStart; }

    // Moves the content (held within the edges, along the view's direction) and reports it.
    void moveInnerTo(Point position);
    Point clampInner(Point position) const;
    void dispatchEvent(EventType type);

private:
    void stepAutoScroll(float dt);
    void stopAutoScroll();

    RefPtr<Layout> _inner;
    Direction _direction = Direction::VERTICAL;
    EventCallback _eventCallback;
    // The current drag: where it started and last was (view space); whether the content is
    // following it (a child's touch only after the threshold).
    bool _tracking = false;
    bool _dragging = false;
    Point _dragStart;
    Point _dragLast;
    // The running automatic scroll.
    bool _autoScrolling = false;
    Point _autoFrom;
    Point _autoTo;
    float _autoSeconds = 0.f;
    float _autoElapsed = 0.f;
};

}  // namespace gx
