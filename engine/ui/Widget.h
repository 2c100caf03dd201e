// Widgets: the nodes of layouts that take touches and show pictures or text. This header holds
// the base class: the touch listener of each widget (one touch, scene-graph priority,
// swallowing), its four event types, the enabled / bright / highlighted states, the hit test in
// world space, and clone(). The widget kinds are in the other headers of engine/ui (Widgets.h
// includes them all). Depends on scene, input and render (sprites and labels draw the
// pictures and texts); never on layout files.
//
// A widget claims a touch that begins inside its box (its content size, through its
// transform) while it is touch-enabled and enabled and it and all its ancestors are visible,
// enabled (ancestor widgets) and, for scroll views and clipping layouts, contain the point.
// ENDED fires only when the finger lifts inside the widget, CANCELED when it lifts outside.
// Inside a scroll view, a touch that starts on a widget and then drags is handed to the
// scroll view: the widget sees CANCELED and the view scrolls.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace gx {

class Sprite;
class TouchListener;

// Where a picture comes from: an image file (LOCAL) or a sprite frame of a loaded sheet (PLIST).
enum class TextureResType { LOCAL, PLIST };

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TextureResType = gx::TextureResType;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    // A plain widget (a touchable box of its content size), autoreleased.
    static Widget* create();
    Widget();
    ~Widget() override;

    // Whether the widget listens to touches at all (off unless the kind says otherwise).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // The one touch callback; a new one replaces the old.
    void addTouchEventListener(TouchCallback callback) { _touchCallback = std::move(callback); }
    const TouchCallback& getTouchEventListener() const { return _touchCallback; }
    // A disabled widget takes no touch, and neither do the widgets inside it.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Bright is the normal look; a button that is not bright shows its disabled picture.
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    // True while a claimed touch is down inside the widget.
    bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool highlighted);
    // On by default: a claimed touch is not offered to the listeners below.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }

    // True when the point (world space, design units) is inside the widget's box.
    virtual bool hitTest(Point worldPoint) const;
    // True when the widget would claim a touch beginning at that point (see the banner).
    bool isClaimableAt(Point worldPoint) const;
    // Where the current or last touch began, moved and ended (world space).
    Point getTouchBeganPosition() const { return _touchBeganPosition; }
    Point getTouchMovePosition() const { return _touchMovePosition; }
    Point getTouchEndPosition() const { return _touchEndPosition; }

    // When on, the widget keeps its content size and stretches its pictures to it; when off
    // (the default), loading a picture makes the content size the picture's size.
    void setStretchToContentSize(bool stretch) { _stretchToContentSize = stretch; }
    bool isStretchToContentSize() const { return _stretchToContentSize; }

    // A copy of the widget, its kind properties, its touch callback and settings, and its
    // children (cloned in turn), autoreleased and unparented. Actions are not copied.
    Widget* clone() const;

    const char* getKind() const override { return "Widget"; }

    // Ends the current press as cancelled (CANCELED fires when one was in progress); the rest
    // of that touch is ignored. A scroll view calls it when it takes over a drag.
    void cancelPress();

protected:
    // The new, empty widget of the same kind that clone() fills.
    virtual Widget* createEmptyCopy() const { return Widget::create(); }
    // Copies the kind's own properties from the model (a widget of the same kind).
    virtual void copyKindProperties(const Widget* /*model*/) {}
    // Clones the model's children into this widget.
    virtual void copyChildrenFrom(const Widget* model);

    // Touch handling; the base fires the events and handles highlighting.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // A scroll container sees the touches of the widgets inside it through this.
    virtual void onChildTouch(TouchEventType /*type*/, Widget* /*sender*/, Touch* /*touch*/) {}
    // The nearest ancestor that watches its children's touches (a scroll view), or null.
    Widget* findScrollingAncestor() const;
    virtual bool watchesChildTouches() const { return false; }
    // Whether touches outside this widget's box miss the widgets inside it.
    virtual bool clipsTouches() const { return false; }
    void fireTouchEvent(TouchEventType type);

    // Draws an unparented sprite that shows one of the widget's pictures: placed at `origin`
    // (widget space) with `size`, tinted by the widget's displayed colour times `tint`.
    void drawPicture(Renderer& renderer, const Transform& nodeToWorld, Sprite* picture, Point origin, Size size,
                     Color3 tint = Color3::white()) const;

private:
    void copyProperties(const Widget* model);

    RefPtr<TouchListener> _listener;
    TouchCallback _touchCallback;
    bool _touchEnabled = false;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _stretchToContentSize = false;
    // A claimed touch is down and still this widget's (not cancelled, not taken by a scroll view).
    bool _pressing = false;
    Point _touchBeganPosition;
    Point _touchMovePosition;
    Point _touchEndPosition;
};

// A copy of a node of a layout tree with its children: widgets through clone(), plain nodes,
// sprites and labels by their properties. Other kinds cannot be copied: null (one logged line).
Node* cloneLayoutNode(const Node* node);

// A picture loaded for a widget: the sprite showing it, or null (one logged line) when the
// frame or file cannot be found.
Sprite* loadWidgetPicture(const std::string& name, TextureResType type);

}  // namespace gx
