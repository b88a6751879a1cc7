// DialogState.hpp: the dialog library's state shared by the stand-in's dialog sources.
#pragma once

#include "hostsim/Dialogs.hpp"
#include "hostsim/Resources.hpp"

#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace hostsim::dialogs {

struct Attachment {
    const DG::Item* item;
    DG::ItemObserver* observer;
};

struct ItemRecord {
    DialogItemState state;
    std::vector<Attachment> attachments;
};

struct PanelRecord {
    DialogState state;
    DG::Panel* panel = nullptr;
    std::map<short, ItemRecord> items;
    std::vector<DG::PanelObserver*> observers;
    bool running = false;     // Invoke runs
    short pendingClose = 0;   // a posted close response not yet delivered
    bool movingItems = false; // between DGBeginMoveGrowItems and DGEndMoveGrowItems
};

struct DialogStore {
    int nextSerial = 0; // kept across Reset, so a stale panel never meets a new one's state
    std::map<int, PanelRecord> panels; // by serial
    std::map<short, std::deque<std::vector<std::function<void()>>>> scripts;
    std::map<std::tuple<short, short, std::string>, int> baseCalls;
    int toolTipsEnabled = 0;
    int actionDepth = 0; // user actions running; posted closes wait until it is 0
};

DialogStore& Store();

// The item's record after entering the call `call`; null when the call is made to fail or the
// item's panel is gone (recorded as misuse).
ItemRecord* Bound(const DG::ItemBase& item, const char* call);
// The 0-based index of `row` (-1: the bottom row) among the item's rows; -1 after recording
// misuse for a row that is not there.
int RowIndex(const ItemRecord& record, short row, const char* call);
// The 0-based index of tab field `tab` (from 1); -1 after recording misuse.
int TabIndex(const ItemRecord& record, short tab, const char* call);
// The newest live panel of the resource id, or null.
PanelRecord* PanelById(short resId);
// The live panel of a serial, or null.
PanelRecord* PanelBySerial(int serial);
// "item 7 of dialog 40", for messages.
std::string ItemName(short resId, short itemId);
// An item's state as its resource describes it.
DialogItemState FromResource(const DialogItemResource& r);
// Enters the call (detail::Enter); false when the call is made to fail.
bool Entered(const char* call);
// Counts a base-class handler's call for the event's item or panel (BaseHandlerCalls).
void CountItemBase(const DG::ItemEvent& event, const char* handler);
void CountPanelBase(const DG::PanelEvent& event, const char* handler);

// A list-box cell's icon; a row or tab field that is not there is misuse (a null record: the
// call failed).
void SetCellIcon(ItemRecord* record, short row, short tab, const DG::Icon& icon, const char* call);
DG::Icon CellIcon(ItemRecord* record, short row, short tab, const char* call);

// Asks the panel observers; an accepted close ends a modal dialog with `response` or hides a
// palette. Answers whether it was accepted.
bool DeliverClose(int serial, short response);
// Delivers the close requests posted meanwhile (PostCloseRequest).
void DeliverPendingCloses();

// Runs one user action; posted close requests are delivered when the outermost one ends.
template <typename Action> void UserAction(Action&& action) {
    ++Store().actionDepth;
    try {
        action();
    } catch (...) {
        --Store().actionDepth;
        throw;
    }
    if (--Store().actionDepth == 0)
        DeliverPendingCloses();
}

} // namespace hostsim::dialogs
