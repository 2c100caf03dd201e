/*
 * Turns a horizontal list into pages by giving each item the size of the view, so page n sits at
 * an inner x of -n times the view's width. The rest follows _currentPage: turnTo() changes it and
 * slides there, setCurrentPageIndex() changes it and moves at once, and doLayout() clamps it after
 * the items change. The end of a touch reaches onDragEnded(), which picks a target for turnTo().
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace gx {

PageView* PageView::create() { return gx::create<PageView>(); }

bool PageView::init() {
    if (!ListView::init()) return false;
    // After the base init, since setDirection() moves the inner container created there.
    setDirection(Direction::HORIZONTAL);
    return true;
}

void PageView::addPage(Widget* page) { pushBackCustomItem(page); }

void PageView::insertPage(Widget* page, int index) {
    // Compared with the later count to tell whether the page was accepted. With A and B and B
    // shown at 1, an insert at 0 puts B at 2, so the index follows.
    const size_t before = getItemCount();
    index = std::clamp(index, 0, static_cast<int>(before));
    insertCustomItem(page, index);
    // The page shown stays the same page.
    if (getItemCount() > before && before > 0 && index <= _currentPage) setCurrentPageIndex(_currentPage + 1);
}

void PageView::removePage(Widget* page) { removeItem(getIndex(page)); }

void PageView::removePageAtIndex(int index) { removeItem(index); }

void PageView::removeAllPages() { removeAllItems(); }

void PageView::doLayout() {
    const Size view = getContentSize();
    for (const auto& page : items()) page->setContentSize(view);
    ListView::doLayout();
    // Items changed: keep showing a page that exists.
    const int last = std::max(0, static_cast<int>(getItemCount()) - 1);
    _currentPage = std::clamp(_currentPage, 0, last);
    // A running slide or drag is left alone, or the content would jump under it.
    if (!isAutoScrolling() && !isDragging())
        setInnerContainerPosition(clampInner({-view.width * static_cast<float>(_currentPage), 0.f}));
}

void PageView::setCurrentPageIndex(int index) {
    const int last = std::max(0, static_cast<int>(getItemCount()) - 1);
    _currentPage = std::clamp(index, 0, last);
    moveInnerTo({-getContentSize().width * static_cast<float>(_currentPage), 0.f});
}

void PageView::scrollToPage(int index) { turnTo(index, kTurnSeconds); }

void PageView::turnTo(int index, float seconds) {
    const int last = std::max(0, static_cast<int>(getItemCount()) - 1);
    index = std::clamp(index, 0, last);
    const bool changed = index != _currentPage;
    // Set before the slide, so TURNING comes at the start of a turn with the new index in place.
    _currentPage = index;
    RefPtr<PageView> keepAlive(this);
    scrollToPosition({-getContentSize().width * static_cast<float>(index), 0.f}, seconds);
    if (changed && _pageCallback) {
        const PageCallback callback = _pageCallback;
        callback(this, EventType::TURNING);
    }
}

float PageView::getEffectiveTurnThreshold() const {
    return _turnThreshold > 0.f ? _turnThreshold : getContentSize().width / 4;
}

void PageView::onDragEnded(Point local) {
    // Read before the base call, which clears it. With a width of 400 the default threshold is
    // 100: a drag from 300 to 180 covers -120 and goes to the next page. turnTo() clamps a target
    // past either end.
    const bool dragged = isDragging();
    ListView::onDragEnded(local);
    int target = _currentPage;
    if (dragged) {
        const float distance = local.x - getDragStart().x;
        if (distance < -getEffectiveTurnThreshold()) ++target;
        if (distance > getEffectiveTurnThreshold()) --target;
    }
    // Also after a tap, which may have stopped a turn half-way: every touch ends on a page.
    turnTo(target, kTurnSeconds);
}

void PageView::copyKindProperties(const Widget* model) {
    ListView::copyKindProperties(model);
    const auto* view = static_cast<const PageView*>(model);
    _turnThreshold = view->_turnThreshold;
    _pageCallback = view->_pageCallback;
}

void PageView::copyChildrenFrom(const Widget* model) {
    ListView::copyChildrenFrom(model);
    // Needs the pages in place, as the index is clamped to their count; it also settles a position
    // copied half-way through a turn.
    setCurrentPageIndex(static_cast<const PageView*>(model)->_currentPage);
}

}  // namespace gx
