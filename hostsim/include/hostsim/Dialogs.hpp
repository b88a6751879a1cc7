// Dialogs.hpp: the test-facing side of the DG dialog library: the state of live panels and
// their items, the user's actions on them, the scripts that modal dialogs run, and the calls of
// the base observers' handlers.
//
// Dialogs are addressed by their resource id (the newest live panel of that id), items by
// their id in it. Addressing a panel or item that does not exist throws std::out_of_range: a
// fault of the test, not of the add-on.
#pragma once

#include "DGDialogs.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hostsim {

struct DialogCellState {
    std::u16string text;
    std::shared_ptr<const DG::Icon> icon; // a copy of the icon set, null for none
};

struct DialogRowState {
    std::vector<DialogCellState> cells; // one per tab field (one for pop-ups and list views)
    bool enabled = true;
};

struct TabFieldState {
    short begin = 0, end = 0;
    short justification = 0, truncation = 0;
    bool hasSeparator = false, status = true;
};

struct DialogItemState {
    short id = 0;
    std::string kind; // the resource's kind ("Button", "PopUp", ...)
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    bool bound = false; // a DG item object was made for it
    std::u16string text;
    std::shared_ptr<const DG::Icon> icon; // icon items: a copy of the icon set, null for none
    Int32 value = 0, min = 0, max = 0;    // scroll bars
    std::vector<DialogRowState> rows;
    short selected = 0;                  // 0: none
    short viewMode = 0;                  // list views
    short itemWidth = 0, itemHeight = 0; // list views: the tile size; list boxes: row height
    std::vector<TabFieldState> tabFields;
    short headerItemCount = 0;
    bool drawDisabled = false;
    int redrawCount = 0;
};

struct DialogState {
    short resId = 0;
    bool modal = false;
    std::u16string title;
    bool visible = false;
    bool itemsEnabled = true;      // the last EnableItems / DisableItems (each sets every item)
    bool closed = false;           // an accepted close request ended or hid it, or the modal loop
                                   // ended without one (as Cancel)
    short closeResponse = 0;       // the response of the last close (Accept 1, Cancel 2)
    int attachedObservers = 0;     // panel observers
    short status = -1;             // palettes: the last SetStatus, -1 before one
    bool processingEvents = false; // palettes: BeginEventProcessing was called
};

bool DialogExists(short resId);
DialogState Dialog(short resId);
// The item's live state: valid until its panel is destroyed.
const DialogItemState& DialogItem(short resId, short itemId);
// Number of observers attached to an item (through any of its item objects).
int AttachedItemObservers(short resId, short itemId);
int ToolTipsEnabledCount();

// Settings a test makes as the host's layout would: a list box's row height and the position
// of one of its tab fields.
void SetListRowHeight(short resId, short itemId, short height);
void SetTabFieldPositions(short resId, short itemId, short tab, short begin, short end);

// ---- The user's actions ----
// Each changes the item's state first, then notifies every observer attached to the item (in
// the order attached); exceptions that an observer lets out are recorded as escaped. A close
// request that the add-on posted meanwhile is delivered when the outermost action returns.

void Click(short resId, short itemId);
// A click on the list-box cell of `row` at horizontal position `x`: list-box observers get
// ListBoxClicked, others SpecClicked with the same list-box click event. The selection stays.
void ClickListCell(short resId, short itemId, short row, short x);
// Sets the text, then ItemChanged.
void TypeText(short resId, short itemId, const std::u16string& text);
// Selects the row (0: none), then SpecChanged (list boxes: ListBoxSelectionChanged to list-box
// observers).
void SelectRow(short resId, short itemId, short row);
// Sets the scroll bar's value (limited to its range), then ScrollBarChanged with the previous
// value to scroll-bar observers and ItemChanged to others.
void Scroll(short resId, short itemId, Int32 value);
// A wheel track: entered, one tracked event per (x, y) step, exited.
void Wheel(short resId, short itemId, const std::vector<std::pair<short, short>>& steps);
void MouseMove(short resId, short itemId);
// The tool-tip text the observers supplied (empty when none).
std::u16string RequestToolTip(short resId, short itemId);
void Idle(short resId);
// The user closes the dialog (the close box: Cancel). Asks the panel observers; an accepted
// close ends a running modal dialog with `response` or hides a palette (the object stays).
// Answers whether it was accepted.
bool RequestClose(short resId, DG::ModalDialog::ModalResponse response = DG::ModalDialog::Cancel);

// ---- Modal dialogs ----

// Queues one script for the next Invoke of a modal dialog of `resId` (scripts run in the order
// queued). Invoke runs the actions in order and stops after the one during which a close was
// accepted; a script that ends without one ends the dialog as Cancel, and no script at all
// likewise.
void QueueDialogScript(short resId, std::vector<std::function<void()>> actions);

// ---- Base observer handlers ----

// How often the base class handler `handler` ("SpecClicked", "PanelIdle", ...) ran for events
// of the item (item id 0: of the panel itself).
int BaseHandlerCalls(short resId, short itemId, const std::string& handler);

} // namespace hostsim
