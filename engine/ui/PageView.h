// PageView: pages side by side, each the size of the view, shown one at a time. A horizontal
// drag longer than the turn threshold turns to the next or previous page when the finger lifts
// (a shorter one springs back); every change of the current page reports TURNING.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/ListView.h"

namespace gx {

class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using PageCallback = std::function<void(Ref* sender, EventType type)>;

    // Seconds a turn takes to slide into place.
    static constexpr float kTurnSeconds = 0.25f;

    // An empty page view, autoreleased.
    static PageView* create();
    bool init() override;

    // Adds a page at the end / at the index (clamped); the page takes the view's size.
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    std::vector<Widget*> getPages() const { return getItems(); }

    // The page shown (0 when there is none).
    int getCurrentPageIndex() const { return _currentPage; }
    // Shows the page at once (clamped), without an event.
    void setCurrentPageIndex(int index);
    // Slides to the page (clamped); TURNING when the current page changes.
    void scrollToPage(int index);

    // Design units a drag must cover to turn; 0 (the default) means a quarter of the width.
    void setTurnThreshold(float units) { _turnThreshold = units; }
    float getTurnThreshold() const { return _turnThreshold; }
    float getEffectiveTurnThreshold() const;

    using ScrollView::addEventListener;
    // The one page callback; a new one replaces the old.
    void addEventListener(PageCallback callback) { _pageCallback = std::move(callback); }

    void doLayout() override;
    const char* getKind() const override { return "PageView"; }

protected:
    Widget* createEmptyCopy() const override { return PageView::create(); }
    void copyKindProperties(const Widget* model) override;
    void copyChildrenFrom(const Widget* model) override;
    void onDragEnded(Point local) override;

private:
    void turnTo(int index, float seconds);

    int _currentPage = 0;
    float _turnThreshold = 0.f;
    PageCallback _pageCallback;
};

}  // namespace gx
