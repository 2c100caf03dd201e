// LayerPause: the dialog behind the pause button of both game modes, hung from the top centre of
// the visible area. Resume (running the callback its opener gave it: the free-spin mode
// rebuilds its spinner, so that a spinner chosen in the store meanwhile comes into play), leave
// for the menu (through an interstitial when one is ready and the covering transition), or open
// the store above it. Shows a cross-promotion picture when the catalogue has one, fitted to its
// panel.
#pragma once

#include <functional>

#include "dialogs/Dialog.h"
#include "engine/ui/Widget.h"

class LayerPause : public Dialog<LayerPause> {
public:
    static constexpr const char* kName = "LayerPause";
    // What resuming does to the game under the dialog before it closes.
    using ResumeCallback = std::function<void()>;

    // A built dialog (autoreleased), or null when its layout lacks a button.
    static LayerPause* create();
    bool init() override;
    // How to resume the game under the dialog; without a callback, resuming only closes. A
    // later call replaces the callback.
    void setup(const ResumeCallback& callback);

    // Resume: a click, the resume callback (when set), and the dialog closes.
    void cb_continue(gx::Ref* sender, gx::Widget::TouchEventType type);
    // Menu: shows a ready interstitial and at once starts the transition to the menu.
    void cb_menu(gx::Ref* sender, gx::Widget::TouchEventType type);
    // Store: opens the store above this dialog, without a click.
    void cb_store(gx::Ref* sender, gx::Widget::TouchEventType type);

private:
    // Adds the cross-promotion picture, when there is one, below the title.
    void addPromotion();

    ResumeCallback _resumeCallback;
};
