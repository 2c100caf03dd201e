// LayerStore: the spinner store dialog, and the spinner catalogue behind it.
//
// The catalogue ("store_data.xml") is class-wide: load() reads it once at start-up and grants
// the first default spinner to a new player; getdata() and getSelectedData() answer the game
// modes, which need no dialog. Every child element of the root is one spinner, named by the
// element and described by its attributes as text ("pos", "coin", "image", "default",
// "result", "result2", "color1"...). The player's state lives in the stored settings: the coin
// balance, the selected spinner's name, and one owned flag per spinner under its name; all of it
// is read and changed through PlayerProgress, and the balance text follows every change.
//
// The dialog shows one tile per spinner in the scroll view "ScrollView_1", placed by "pos": an
// owned or default spinner shows its picture, a locked one the lock over the dark silhouette of
// its picture and its price on a pill. Pressing a tile selects an owned spinner, or buys and
// selects it when the balance covers the price.
#pragma once

#include <map>
#include <string>

#include "dialogs/Dialog.h"
#include "engine/base/Property.h"
#include "engine/ui/Widget.h"
#include "services/PlayerProgress.h"

namespace gx {
class ScrollView;
class TextBMFont;
}  // namespace gx

class LayerStore : public Dialog<LayerStore> {
public:
    static constexpr const char* kName = "LayerStore";

    using ItemData = std::map<std::string, std::string>;
    using Catalogue = std::map<std::string, ItemData>;

    // Spinner name -> its attributes, in name order; empty until load().
    static const Catalogue& catalogue() { return _xmlData; }

    // Reads the catalogue afresh (a missing or malformed file leaves it empty, with one logged
    // line) and grants the first default spinner in name order when it is not owned yet:
    // owned, and stored as the selected spinner.
    static void load();
    // A copy of the spinner's attributes; empty for a name that is not in the catalogue.
    static ItemData getdata(const std::string& name);
    // The selected spinner's attributes. When the stored name is not in the catalogue: those of
    // the first default spinner in name order (the first spinner when none is default), with
    // one logged line; empty only when the catalogue is.
    static ItemData getSelectedData();

    // A built dialog (autoreleased), or null when its layout lacks what it needs.
    static LayerStore* create();
    bool init() override;

    // Replaces the scroll view's content with one tile per spinner and scrolls to the selected one.
    void buildUI();

    // A tile pressed: selects the spinner `name` when owned; otherwise buys it for `price` coins
    // and selects it when the balance allows, and does nothing else when it does not.
    void cb_buy(gx::Ref* sender, gx::Widget::TouchEventType type, int price, const std::string& name);
    // Back: closes the dialog.
    void cb_close(gx::Ref* sender, gx::Widget::TouchEventType type);

protected:
    // The scroll view holding the tiles (a child of the layout).
    gx::ScrollView* scrollView = nullptr;

    // The balance text.
    GX_PROPERTY(gx::TextBMFont*, coinLabel, CoinLabel)

private:
    friend class GameServices;
    static Catalogue _xmlData;

    // Makes one tile of the spinner from the template and adds it to the scroll view.
    gx::Widget* addTile(const std::string& name, const ItemData& data, const std::string& selected);
    // Shows the selection mark on `tile` alone.
    void markSelected(gx::Widget* tile);
    // The balance text shows the player's balance.
    void showBalance();

    // The tile every spinner's tile is cloned from, taken out of the scroll view.
    gx::RefPtr<gx::Widget> itemTemplate;
    PlayerProgress::Subscription subscription;
};
