/*
 * Gives widgets their touch handling, the drawing of their pictures and their deep copying. The
 * dispatcher calls the listener's lambdas, which lead to the onTouch methods; these tell the
 * nearest scrolling ancestor first and then fire the widget's own callback. Both halves share
 * _pressing: it is set when a touch is claimed, and once cleared, by a lift or by cancelPress(),
 * the callback hears no more of that touch. Copying recurses between clone() for widgets and
 * cloneLayoutNode() for any node.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/text/Label.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

namespace gx {

namespace {

// Scales one colour channel by another, with 255 as the neutral value: 128 and 128 give 16384 /
// 255 = 64, rounded down.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); }

EventDispatcher& dispatcher() { return Director::getInstance()->getEventDispatcher(); }

void copyNodeProperties(Node* to, const Node* from) {
    to->setName(from->getName());
    to->setTag(from->getTag());
    to->setLocalZOrder(from->getLocalZOrder());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setContentSize(from->getContentSize());
    to->setPosition(from->getPosition());
    to->setRotation(from->getRotation());
    to->setScale(from->getScaleX(), from->getScaleY());
    to->setIgnoreAnchorPointForPosition(from->isIgnoreAnchorPointForPosition());
    to->setVisible(from->isVisible());
    to->setCascadeColorEnabled(from->isCascadeColorEnabled());
    to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    to->setColor(from->getColor());
    to->setOpacity(from->getOpacity());
}

void cloneChildrenInto(Node* to, const Node* from) {
    for (const Node* child : from->getChildren())
        if (Node* copy = cloneLayoutNode(child)) to->addChild(copy, child->getLocalZOrder());
}

}  // namespace

Widget* Widget::create() { return gx::create<Widget>(); }

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget::~Widget() {
    if (_listener) dispatcher().removeEventListener(_listener.get());
}

// --- states ---------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    // Without this return, a second enabling call would register another listener and lose hold of
    // the first.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (!enabled) {
        dispatcher().removeEventListener(_listener.get());
        _listener = nullptr;
        // A press under way ends silently here; unlike cancelPress(), no CANCELED is fired.
        _pressing = false;
        setHighlighted(false);
        return;
    }
    _listener = TouchListener::create();
    _listener->setSwallowTouches(_swallowTouches);
    // The dispatcher drops a node's listeners when the node goes, so `this` is valid in them.
    _listener->onTouchBegan = [this](Touch* touch, TouchEvent*) { return onTouchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch, TouchEvent*) { onTouchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch, TouchEvent*) { onTouchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch* touch, TouchEvent*) { onTouchCancelled(touch); };
    dispatcher().addListenerWithSceneGraphPriority(_listener.get(), this);
}

// Only the flag changes here. isClaimableAt() reads it when a touch begins, so a press already
// down runs on to its end.
void Widget::setEnabled(bool enabled) { _enabled = enabled; }

void Widget::setBright(bool bright) { _bright = bright; }

void Widget::setHighlighted(bool highlighted) { _highlighted = highlighted; }

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

// --- touches --------------------------------------------------------------------------------

bool Widget::hitTest(Point worldPoint) const {
    // Testing in the widget's own space takes rotation and scale into account: at scale 2, a point
    // 150 units right of the left edge becomes local x = 75, inside a box 100 wide.
    const Point local = convertToNodeSpace(worldPoint);
    return Rect(Point(), getContentSize()).containsPoint(local);
}

bool Widget::isClaimableAt(Point worldPoint) const {
    if (!_touchEnabled || !_enabled) return false;
    // The walk starts at the widget itself, so its own visibility is checked too. Plain nodes on
    // the way up count only for visibility; ancestor widgets must also be enabled and, if they
    // clip, contain the point.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        const auto* w = dynamic_cast<const Widget*>(n);
        if (!w || w == this) continue;
        if (!w->isEnabled()) return false;
        // Content scrolled or clipped out of an ancestor's box cannot be touched.
        if (w->clipsTouches() && !w->hitTest(worldPoint)) return false;
    }
    return hitTest(worldPoint);
}

// Starts at the parent, so a scroll view never finds itself, and stops at the first match: with
// nested scroll views, only the inner one is told.
Widget* Widget::findScrollingAncestor() const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->watchesChildTouches()) return w;
    }
    return nullptr;
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!_touchCallback) return;
    // A copy: the callback may replace itself.
    const TouchCallback callback = _touchCallback;
    callback(this, type);
}

bool Widget::onTouchBegan(Touch* touch) {
    if (!isClaimableAt(touch->getLocation())) return false;
    // A handler may remove this widget from the tree; it lives until the handling is over.
    RefPtr<Widget> keepAlive(this);
    // The press state is set before anyone is notified, so a cancelPress() made from the ancestor
    // or the callback finds a press to end.
    _touchBeganPosition = touch->getLocation();
    _pressing = true;
    setHighlighted(true);
    if (Widget* parent = findScrollingAncestor()) parent->onChildTouch(TouchEventType::BEGAN, this, touch);
    fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    RefPtr<Widget> keepAlive(this);
    _touchMovePosition = touch->getLocation();
    // The ancestor is told even when _pressing is false, since it still needs the moves after
    // taking the drag over. It may call cancelPress() within this very call, which is why
    // _pressing is tested only afterwards.
    if (Widget* parent = findScrollingAncestor()) parent->onChildTouch(TouchEventType::MOVED, this, touch);
    if (!_pressing) return;
    // The highlight goes off when the finger slides out and comes back when it returns; MOVED
    // fires in both cases.
    setHighlighted(hitTest(touch->getLocation()));
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> keepAlive(this);
    _touchEndPosition = touch->getLocation();
    if (Widget* parent = findScrollingAncestor()) parent->onChildTouch(TouchEventType::ENDED, this, touch);
    if (!_pressing) return;
    // Cleared before the callback runs, so a cancelPress() from inside it does not fire a second
    // closing event.
    _pressing = false;
    const bool inside = hitTest(touch->getLocation());
    setHighlighted(false);
    fireTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch) {
    RefPtr<Widget> keepAlive(this);
    _touchEndPosition = touch->getLocation();
    if (Widget* parent = findScrollingAncestor()) parent->onChildTouch(TouchEventType::CANCELED, this, touch);
    if (!_pressing) return;
    _pressing = false;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

// Calling it again is harmless, as only the first call finds _pressing set. The scrolling ancestor
// is not notified.
void Widget::cancelPress() {
    if (!_pressing) return;
    RefPtr<Widget> keepAlive(this);
    _pressing = false;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

// --- drawing --------------------------------------------------------------------------------

void Widget::drawPicture(Renderer& renderer, const Transform& nodeToWorld, Sprite* picture, Point origin, Size size,
                         Color3 tint) const {
    if (!picture) return;
    const Size own = picture->getContentSize();
    // Guards the divisions below against a picture with no size, and skips boxes with no area.
    if (own.width <= 0 || own.height <= 0 || size.width <= 0 || size.height <= 0) return;
    picture->setAnchorPoint({0.f, 0.f});
    picture->setPosition(origin);
    // Each axis is stretched on its own: a 50 by 20 picture in a 200 by 40 box gets scales 4 and
    // 2.
    picture->setScale(size.width / own.width, size.height / own.height);
    const Color3 c = getDisplayedColor();
    picture->setColor({multiply(c.r, tint.r), multiply(c.g, tint.g), multiply(c.b, tint.b)});
    picture->setOpacity(getDisplayedOpacity());
    picture->visit(renderer, nodeToWorld);
}

// --- cloning --------------------------------------------------------------------------------

Widget* Widget::clone() const {
    Widget* copy = createEmptyCopy();
    // The order matters: the stretch flag and node size are in place before copyKindProperties(),
    // where a kind may load its content and resize itself by that flag.
    copy->copyProperties(this);
    copy->copyKindProperties(this);
    copy->copyChildrenFrom(this);
    return copy;
}

void Widget::copyProperties(const Widget* model) {
    _stretchToContentSize = model->_stretchToContentSize;
    copyNodeProperties(this, model);
    setTouchEnabled(model->_touchEnabled);
    setSwallowTouches(model->_swallowTouches);
    // setEnabled() and setBright() are virtual, so a kind's overrides run here on a copy that does
    // not yet have its kind properties.
    setEnabled(model->_enabled);
    setBright(model->_bright);
    // The copied callback receives the clone as its sender, because fireTouchEvent() passes the
    // widget it runs on.
    _touchCallback = model->_touchCallback;
}

void Widget::copyChildrenFrom(const Widget* model) { cloneChildrenInto(this, model); }

Node* cloneLayoutNode(const Node* node) {
    if (!node) return nullptr;
    // Widgets leave here, so the kind names below are compared only for other nodes.
    if (const auto* widget = dynamic_cast<const Widget*>(node)) return widget->clone();
    const std::string kind = node->getKind();
    Node* copy = nullptr;
    if (kind == "Node") {
        copy = Node::create();
    } else if (kind == "Sprite") {
        const auto* model = static_cast<const Sprite*>(node);
        Sprite* sprite = Sprite::create();
        if (SpriteFrame* frame = model->getSpriteFrame()) {
            sprite->setSpriteFrame(frame);
            // A rect is set only when the model shows something other than the whole frame, such
            // as a 60 wide strip of a 100 wide one.
            if (model->getTextureRect() != Rect(Point(), frame->getOriginalSize()))
                sprite->setTextureRect(model->getTextureRect());
        }
        sprite->setBlendFunc(model->getBlendFunc());
        sprite->setFlippedX(model->isFlippedX());
        sprite->setFlippedY(model->isFlippedY());
        copy = sprite;
    } else if (kind == "Label") {
        const auto* model = static_cast<const Label*>(node);
        Label* label = model->isBMFont() ? Label::createWithBMFont(model->getFontFile(), model->getString())
                                         : Label::createWithTTF(model->getString(), model->getFontFile(),
                                                                model->getFontSize());
        if (label) {
            label->setTextColor(model->getTextColor());
            label->setAlignment(model->getAlignment());
            label->setMaxLineWidth(model->getMaxLineWidth());
            label->setBlendFunc(model->getBlendFunc());
        }
        copy = label;
    }
    // Also reached when a label could not be created. The node's children are left out with it.
    if (!copy) {
        log("widget: a %s child cannot be copied; the clone leaves it out", kind.c_str());
        return nullptr;
    }
    // Runs after the picture or text is set, so the model's size, scale and colour are the values
    // written last.
    copyNodeProperties(copy, node);
    cloneChildrenInto(copy, node);
    return copy;
}

Sprite* loadWidgetPicture(const std::string& name, TextureResType type) {
    // An empty name means no picture: null is returned without trying to load or logging here.
    if (name.empty()) return nullptr;
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

}  // namespace gx
