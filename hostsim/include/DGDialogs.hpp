// DGDialogs.hpp: the DG dialog library: panels (modal dialogs and modeless palettes) and their
// items, built from the add-on's dialog resources, the observers and events of both, and the
// plain DG calls.
//
// The stand-in is headless: every panel and item keeps real state (text, visibility, rows,
// selection, ...) that tests read through hostsim/Dialogs.hpp, and tests act as the user through
// the hostsim:: calls there. The stand-in's choices:
// - A panel's id (GetId, GetPanelId, the plain DG calls) is its resource id; when several live
//   panels share one, the plain calls address the one created last.
// - Setters never notify observers; only the user actions of hostsim/Dialogs.hpp do.
// - Rows count from 1; row 0 means all rows (DeleteItem) or no row (SelectItem of a list), -1
//   the bottom row. A row or tab field outside the item is recorded as misuse and ignored.
// - Binding an item that the dialog resource does not hold, or holds as another kind, is
//   recorded as misuse (the item then has the state of an empty item of the asked kind).
// - A pop-up with rows always has a selected row: appending to an empty pop-up selects row 1.
// - The base observers' handlers do nothing but count their calls
//   (hostsim::BaseHandlerCalls); the stand-in never calls them on its own.
// - An observer destroyed while still attached is recorded as misuse and detached.
#pragma once

#include "APIBase.hpp"
#include "DGImage.hpp"
#include "GSRoot.hpp"

namespace DG {

class Panel;
class Item;

struct Point {
    short x = 0;
    short y = 0;
    short GetX() const { return x; }
    short GetY() const { return y; }
};

// ---- Events ----

class PanelEvent {
public:
    explicit PanelEvent(Panel* source) : source(source) {}
    virtual ~PanelEvent() = default;
    Panel* GetSource() const { return source; }

private:
    Panel* source;
};

class PanelCloseRequestEvent : public PanelEvent {
public:
    using PanelEvent::PanelEvent;
};

class PanelIdleEvent : public PanelEvent {
public:
    using PanelEvent::PanelEvent;
};

// Item events are polymorphic, so a handler can tell a list-box click from a plain one.
class ItemEvent {
public:
    explicit ItemEvent(Item* source) : source(source) {}
    virtual ~ItemEvent() = default;
    Item* GetSource() const { return source; }

private:
    Item* source;
};

class ItemChangeEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
};

class ItemClickEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
};

class ItemMouseMoveEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
};

class ItemHelpEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
};

class ItemUpdateEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
};

class ItemWheelEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
};

class ItemWheelTrackEvent : public ItemEvent {
public:
    ItemWheelTrackEvent(Item* source, short x, short y) : ItemEvent(source), x(x), y(y) {}
    short GetXTrackValue() const { return x; }
    short GetYTrackValue() const { return y; }

private:
    short x, y;
};

class ScrollBarChangeEvent : public ItemEvent {
public:
    ScrollBarChangeEvent(Item* source, Int32 previous) : ItemEvent(source), previous(previous) {}
    Int32 GetPreviousValue() const { return previous; }

private:
    Int32 previous;
};

class ListBoxEventProperty {
public:
    ListBoxEventProperty(short listItem, Point mouseOffset)
        : listItem(listItem), mouseOffset(mouseOffset) {}
    virtual ~ListBoxEventProperty() = default;
    short GetListItem() const { return listItem; }
    // Relative to the list box's left and the row's top edge.
    Point GetMouseOffset() const { return mouseOffset; }

private:
    short listItem;
    Point mouseOffset;
};

class ListBoxClickEvent : public ItemClickEvent, public ListBoxEventProperty {
public:
    ListBoxClickEvent(Item* source, short listItem, Point mouseOffset)
        : ItemClickEvent(source), ListBoxEventProperty(listItem, mouseOffset) {}
};

class ListBoxSelectionEvent : public ItemEvent {
public:
    using ItemEvent::ItemEvent;
};

// ---- Observers ----
// Copying an observer gives a new, unattached one.

class PanelObserver {
public:
    PanelObserver() = default;
    PanelObserver(const PanelObserver&) {}
    PanelObserver& operator=(const PanelObserver&) { return *this; }
    virtual ~PanelObserver();

    // `accepted` arrives true; setting it false refuses the close.
    virtual void PanelCloseRequested(const PanelCloseRequestEvent& event, bool* accepted);
    virtual void PanelIdle(const PanelIdleEvent& event);
};

class ItemObserver {
public:
    ItemObserver() = default;
    ItemObserver(const ItemObserver&) {}
    ItemObserver& operator=(const ItemObserver&) { return *this; }
    virtual ~ItemObserver();

    virtual void ItemChanged(const ItemChangeEvent& event);
    virtual void ItemMouseMoved(const ItemMouseMoveEvent& event);
    // `toolTipText` arrives empty; what it holds afterwards is shown.
    virtual void ItemToolTipRequested(const ItemHelpEvent& event, GS::UniString* toolTipText);
    // `processed` arrives false.
    virtual void ItemWheelTrackEntered(const ItemWheelEvent& event, bool* processed);
    virtual void ItemWheelTracked(const ItemWheelTrackEvent& event, bool* processed);
    virtual void ItemWheelTrackExited(const ItemWheelEvent& event, bool* processed);
    virtual void SpecChanged(const ItemChangeEvent& event);
    virtual void SpecClicked(const ItemClickEvent& event);
};

class ScrollBarObserver : public ItemObserver {
public:
    virtual void ScrollBarChanged(const ScrollBarChangeEvent& event);
};

// Interfaces a list-box observer brings; no event of theirs is sent by the stand-in.
class ListBoxDragSourceObserver {
public:
    virtual ~ListBoxDragSourceObserver() = default;
};
class ListBoxDropTargetObserver {
public:
    virtual ~ListBoxDropTargetObserver() = default;
};

class ListBoxObserver : public ItemObserver,
                        public ListBoxDragSourceObserver,
                        public ListBoxDropTargetObserver {
public:
    virtual void ListBoxSelectionChanged(const ListBoxSelectionEvent& event);
    virtual void ListBoxClicked(const ListBoxClickEvent& event);
};

// ---- Panels ----

class Panel {
public:
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    virtual ~Panel();

    short GetId() const;
    void Attach(PanelObserver& observer);
    void Detach(PanelObserver& observer);
    void EnableItems();
    void DisableItems();

    // The stand-in's own handle of the panel's state.
    int Serial() const { return serial; }

protected:
    enum Kind { ModalKind, PaletteKind };
    Panel(GSResModule module, short resId, GSResModule iconModule, Kind kind);

private:
    int serial = 0;
};

class Dialog : public Panel {
public:
    GS::UniString GetTitle() const;
    void SetTitle(const GS::UniString& title);

protected:
    using Panel::Panel;
};

class ModalDialog : public Dialog {
public:
    enum ModalResponse { Accept = 1, Cancel = 2 };

    ModalDialog(GSResModule module, short resId, GSResModule iconModule);

    // Runs the user actions a test queued for the resource id (hostsim::QueueDialogScript) and
    // answers true when an accepted close request with Accept ended them.
    bool Invoke();
    // The close request is delivered once the running user action returns (at once outside
    // one); the panel observers may refuse it.
    void PostCloseRequest(ModalResponse response);
};

class ModelessBase : public Dialog {
public:
    void Activate();
    void Show(short position = -32768);
    void BringToFront();
    void Hide();
    bool IsVisible() const;
    // Asks the panel observers at once; an accepted close hides the window.
    void SendCloseRequest();
    void SetStatus(short status);
    void BeginEventProcessing();

protected:
    using Dialog::Dialog;
};

class Palette : public ModelessBase {
public:
    Palette(GSResModule module, short resId, GSResModule iconModule);
};

// ---- Items ----

class ItemBase {
public:
    virtual ~ItemBase() = default;
    short GetPanelId() const;
    short GetId() const { return itemId; }

    int PanelSerial() const { return panelSerial; }

protected:
    ItemBase(const Panel& panel, short itemId) : panelSerial(panel.Serial()), itemId(itemId) {}

private:
    int panelSerial;
    short itemId;
};

class Item : public ItemBase {
public:
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    ~Item() override;

    void Attach(ItemObserver& observer);
    void Detach(ItemObserver& observer);
    void Show();
    void Hide();
    void Enable();
    void Disable();
    bool IsVisible() const;
    bool IsEnabled() const;
    short GetWidth() const;
    short GetHeight() const;
    void Redraw();

protected:
    // Binds the resource item of the kind named (e.g. "Button").
    Item(const Panel& panel, short itemId, const char* kind);
};

// Text of a button, static text or text edit.
class ItemTextProperty {
public:
    virtual ~ItemTextProperty() = default;
    GS::UniString GetText() const;
    void SetText(const GS::UniString& text);
};

class ItemIconProperty {
public:
    virtual ~ItemIconProperty() = default;
    Icon GetIcon() const;
    void SetIcon(const Icon& icon);
};

class Button : public Item, public ItemTextProperty {
public:
    Button(const Panel& panel, short itemId);
};

class LeftText : public Item, public ItemTextProperty {
public:
    LeftText(const Panel& panel, short itemId);
};

class TextEdit : public Item, public ItemTextProperty {
public:
    TextEdit(const Panel& panel, short itemId);
};

class PictureItem : public Item, public ItemIconProperty {
public:
    PictureItem(const Panel& panel, short itemId);
};

class IconItem : public Item, public ItemIconProperty {
public:
    IconItem(const Panel& panel, short itemId);
};

class IconButton : public Item, public ItemIconProperty {
public:
    IconButton(const Panel& panel, short itemId);
};

class ScrollBar : public Item {
public:
    ScrollBar(const Panel& panel, short itemId);
    Int32 GetValue() const;
    // Limited to the bar's minimum and maximum.
    void SetValue(Int32 value);
    Int32 GetMin() const;
    Int32 GetMax() const;
    void SetMin(Int32 value);
    // The value is limited to the new maximum.
    void SetMax(Int32 value);
};

// Row operations of pop-ups and list views (one text and one icon per row).
class RowItem : public Item {
public:
    void AppendItem();
    // Row 0 deletes all rows.
    void DeleteItem(short row);
    short GetItemCount() const;
    void SetItemText(short row, const GS::UniString& text);
    GS::UniString GetItemText(short row) const;
    void SetItemIcon(short row, const Icon& icon);
    Icon GetItemIcon(short row) const;
    // False disables (greys) the row.
    void SetItemStatus(short row, bool enabled);
    void SelectItem(short row);
    void DisableDraw();
    void EnableDraw();

protected:
    using Item::Item;
};

class PopUp : public RowItem {
public:
    PopUp(const Panel& panel, short itemId);
    short GetSelectedItem() const;
};

class ListView : public RowItem {
public:
    enum ViewMode { IconView = 0, ListMode = 2 };

    // The first selected row from `from` on; 0 when none.
    short GetSelectedItem(short from = 1) const;
    short GetSelectedCount() const;
    void SetViewMode(short mode);
    short GetViewMode() const;
    void SetItemWidth(short width);
    void SetItemHeight(short height);
    void SetItemSize(short width, short height);
    short GetItemWidth() const;
    short GetItemHeight() const;

protected:
    using RowItem::RowItem;
};

class SingleSelListView : public ListView {
public:
    SingleSelListView(const Panel& panel, short itemId);
};

// A list box: rows of tab fields (columns), each cell with a text and an icon.
class ListBox : public Item {
public:
    void SetTabFieldCount(short count);
    short GetTabFieldCount() const;
    void SetHeaderItemCount(short count);
    short GetHeaderItemCount() const;
    // Begin and end are horizontal positions within the list box.
    void SetTabFieldProperties(short tab, short begin, short end, short justification,
                               short truncation, bool hasSeparator, bool status);
    short GetTabFieldBeginPosition(short tab) const;
    short GetTabFieldEndPosition(short tab) const;

    void AppendItem();
    // Row 0 deletes all rows.
    void DeleteItem(short row);
    short GetItemCount() const;
    void SetTabItemText(short row, short tab, const GS::UniString& text);
    GS::UniString GetTabItemText(short row, short tab) const;
    void SetTabItemIcon(short row, short tab, const Icon& icon);
    Icon GetTabItemIcon(short row, short tab) const;
    short GetItemHeight() const;
    short GetItemWidth() const;
    // Row 0 clears the selection.
    void SelectItem(short row);
    short GetSelectedItem(short from = 1) const;
    short GetSelectedCount() const;
    void DisableDraw();
    void EnableDraw();

protected:
    using Item::Item;
};

class SingleSelListBox : public ListBox {
public:
    SingleSelListBox(const Panel& panel, short itemId);
};

} // namespace DG

// ---- Plain DG calls ----

void DGEnableToolTips();
// The icon of a list-box cell; an empty icon for a cell or item that is not there.
DG::Icon DGListGetTabItemIcon(short panelId, short itemId, short row, short tab);
void DGListSetTabItemIcon(short panelId, short itemId, short row, short tab, const DG::Icon& icon);
void DGSetDialogZPosition(short dialogId, short position);
// The item's rectangle in the dialog (right and bottom exclusive); false, the outputs untouched,
// for an item or dialog that is not there.
bool DGGetItemRect(short dialogId, short itemId, short* left, short* top, short* right,
                   short* bottom);
void DGSetItemVisible(short dialogId, short itemId, bool visible);
// Moves and grows of items are made between DGBeginMoveGrowItems and DGEndMoveGrowItems of their
// dialog; displacements and growths are added to the item's rectangle.
void DGBeginMoveGrowItems(short dialogId);
void DGMoveItem(short dialogId, short itemId, short hDisp, short vDisp);
void DGMoveGrowItem(short dialogId, short itemId, short hDisp, short vDisp, short hGrow,
                    short vGrow);
void DGEndMoveGrowItems(short dialogId);
// Dialog 0 is the dialog in front; item -1 leaves no item focused.
void DGSetFocus(short dialogId, short itemId);
