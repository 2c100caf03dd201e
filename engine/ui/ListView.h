// ListView: a scroll view that lays its items out in a column from the top (VERTICAL) or a row
// from the left (HORIZONTAL), with a margin between items and an alignment across the list.
// The content grows with the items; the list lays out again whenever items are added or
// removed (doLayout() after an item changes size).
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace gx {

class ListView : public ScrollView {
public:
    // Where items sit across the list: left / centre / right of a vertical list, top / centre /
    // bottom of a horizontal one.
    enum class ItemAlign { START, CENTER, END };

    // A vertical list, autoreleased.
    static ListView* create();

    // Adds the item at the end / before position `index` (clamped to 0..count).
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int index);
    // Removes one item (out-of-range indexes do nothing), the last one, or all of them.
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    // The item at the index, or null.
    Widget* getItem(int index) const;
    std::vector<Widget*> getItems() const;
    // The item's index, or -1.
    int getIndex(const Widget* item) const;
    size_t getItemCount() const;

    // Design units between neighbouring items.
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _margin; }
    void setItemAlign(ItemAlign align);
    ItemAlign getItemAlign() const { return _align; }
    // VERTICAL or HORIZONTAL (BOTH counts as VERTICAL).
    void setDirection(Direction direction) override;

    // Places every item and sizes the content to hold them.
    virtual void doLayout();

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    void setContentSize(Size size) override;
    const char* getKind() const override { return "ListView"; }

protected:
    Widget* createEmptyCopy() const override { return ListView::create(); }
    void copyKindProperties(const Widget* model) override;
    void copyChildrenFrom(const Widget* model) override;

    // The items still in the list: those the game removed from the content directly are
    // dropped first.
    const std::vector<RefPtr<Widget>>& items() const;

    mutable std::vector<RefPtr<Widget>> _items;

private:
    float _margin = 0.f;
    ItemAlign _align = ItemAlign::CENTER;
};

}  // namespace gx
