/*
 * Keeps an ordered list of widgets beside the scroll view's inner container and places them in a
 * column or a row. Adding or removing items, resizing the view and changing margin, alignment or
 * direction end in doLayout(), which sizes the container first and then positions the items. The
 * order in _items decides the layout while the container holds the nodes, so methods call items()
 * to bring the two in step before they use an index or a count.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace gx {

ListView* ListView::create() { return gx::create<ListView>(); }

const std::vector<RefPtr<Widget>>& ListView::items() const {
    // An item counts as long as its parent is the inner container. Pruning happens inside a const
    // call, hence the mutable vector, and the returned reference is to the live list.
    std::erase_if(_items, [this](const RefPtr<Widget>& w) { return w->getParent() != getInnerContainer(); });
    return _items;
}

size_t ListView::getItemCount() const { return items().size(); }

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<int>(items().size())); }

void ListView::insertCustomItem(Widget* item, int index) {
    GX_ASSERT(item && !item->getParent(), "a list item must be a widget without a parent");
    if (!item || item->getParent()) return;
    index = std::clamp(index, 0, static_cast<int>(items().size()));
    // The parent has to be set before the item enters _items, because items() drops a widget that
    // is not in the inner container.
    ScrollView::addChild(item);
    _items.insert(_items.begin() + index, RefPtr<Widget>(item));
    doLayout();
}

void ListView::removeItem(int index) {
    if (index < 0 || index >= static_cast<int>(items().size())) return;
    removeChild(_items[static_cast<size_t>(index)].get());
}

void ListView::removeLastItem() { removeItem(static_cast<int>(items().size()) - 1); }

void ListView::removeAllItems() {
    // The copy keeps the widgets alive through the loop, and the ScrollView call skips the layout
    // that removeChild() here would run for each one.
    const auto items = _items;
    _items.clear();
    for (const auto& item : items) ScrollView::removeChild(item.get());
    doLayout();
}

Widget* ListView::getItem(int index) const {
    if (index < 0 || index >= static_cast<int>(items().size())) return nullptr;
    return _items[static_cast<size_t>(index)].get();
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> out;
    out.reserve(items().size());
    for (const auto& item : _items) out.push_back(item.get());
    return out;
}

int ListView::getIndex(const Widget* item) const {
    for (size_t i = 0; i < items().size(); ++i)
        if (_items[i].get() == item) return static_cast<int>(i);
    return -1;
}

void ListView::setItemsMargin(float margin) {
    _margin = margin;
    doLayout();
}

void ListView::setItemAlign(ItemAlign align) {
    _align = align;
    doLayout();
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
    doLayout();
}

void ListView::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(_items.begin(), _items.end(), [&](const RefPtr<Widget>& w) { return w.get() == child; });
    if (it == _items.end()) {
        ScrollView::removeChild(child, cleanup);
        return;
    }
    // Holds the widget while both the list and the parent let go of it.
    const RefPtr<Widget> item = *it;
    _items.erase(it);
    ScrollView::removeChild(item.get(), cleanup);
    doLayout();
}

void ListView::removeAllChildren(bool cleanup) {
    _items.clear();
    ScrollView::removeAllChildren(cleanup);
    doLayout();
}

void ListView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    doLayout();
}

void ListView::doLayout() {
    // The content size can be set before init() has made the inner container.
    if (!getInnerContainer()) return;
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    // Each item's box: its content size times its scale.
    auto boxOf = [](const Widget* w) {
        return Size(w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
    };
    float total = 0.f;
    for (const auto& item : items()) {
        const Size box = boxOf(item.get());
        total += vertical ? box.height : box.width;
    }
    if (!_items.empty()) total += _margin * static_cast<float>(_items.size() - 1);
    const Size view = getContentSize();
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    // Read back because the container is never smaller than the view: with a view 100 high, two
    // items of 30 and a margin of 10, the total is 70 but the height is 100, so the items' bottoms
    // land at 70 and 30.
    const Size inner = getInnerContainerSize();

    // Offset across the list: an extent of 40 in a room of 100 gives 0, 30 or 60 for START, CENTER
    // and END. An extent larger than the room makes the last two negative.
    auto across = [this](float room, float extent) {
        switch (_align) {
            case ItemAlign::START: return 0.f;
            case ItemAlign::CENTER: return (room - extent) / 2;
            case ItemAlign::END: return room - extent;
        }
        return 0.f;
    };
    float along = vertical ? inner.height : 0.f;  // the next item's top (vertical) or left edge
    for (const auto& item : _items) {
        const Size box = boxOf(item.get());
        Point corner;  // the item box's bottom-left corner
        if (vertical) {
            corner = {across(inner.width, box.width), along - box.height};
            along -= box.height + _margin;
        } else {
            // START is the top of a horizontal list.
            corner = {along, inner.height - box.height - across(inner.height, box.height)};
            along += box.width + _margin;
        }
        const Point anchor = item->getAnchorPoint();
        item->setPosition(corner.x + anchor.x * box.width, corner.y + anchor.y * box.height);
    }
}

void ListView::copyKindProperties(const Widget* model) {
    ScrollView::copyKindProperties(model);
    const auto* list = static_cast<const ListView*>(model);
    _margin = list->_margin;
    _align = list->_align;
}

void ListView::copyChildrenFrom(const Widget* model) {
    const auto* list = static_cast<const ListView*>(model);
    for (const auto& item : list->items()) pushBackCustomItem(item->clone());
    // Set last, since each item added lays the list out again and can move the content.
    const Point position = list->getInnerContainerPosition();
    setInnerContainerPosition(position);
}

}  // namespace gx
