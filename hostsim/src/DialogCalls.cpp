// DialogCalls.cpp: the plain DG calls that name a dialog and item by id.
#include "DialogState.hpp"
#include "hostsim/Detail.hpp"

#include <string>

using namespace hostsim;
using namespace hostsim::dialogs;

// ---- Plain DG calls ----

void DGEnableToolTips() {
    // Counts the calls; when Entered fails nothing is counted.
    if (Entered("DGEnableToolTips"))
        ++Store().toolTipsEnabled;
}

void DGSetDialogZPosition(short dialogId, short position) {
    // Only checks that the dialog is open; the position is not stored.
    if (!Entered("DGSetDialogZPosition"))
        return;
    if (PanelById(dialogId) == nullptr)
        detail::RecordMisuse("DGSetDialogZPosition of dialog " + std::to_string(dialogId) +
                             ", which is not open");
}

namespace {
// The list box addressed by the plain calls, or null after recording misuse.
ItemRecord* ListBoxById(short panelId, short itemId, const char* call) {
    // With no panel, a default iterator stands in. It is never compared, because the null test
    // comes first.
    PanelRecord* panel = PanelById(panelId);
    auto found =
        panel == nullptr ? std::map<short, ItemRecord>::iterator() : panel->items.find(itemId);
    if (panel == nullptr || found == panel->items.end() ||
        found->second.state.kind != "SingleSelListBox") {
        detail::RecordMisuse(std::string(call) + " of " + ItemName(panelId, itemId) +
                             ", which is no list box of an open dialog");
        return nullptr;
    }
    return &found->second;
}
} // namespace

DG::Icon DGListGetTabItemIcon(short panelId, short itemId, short row, short tab) {
    const char* call = "DGListGetTabItemIcon";
    if (!Entered(call))
        return DG::Icon();
    // A null record from ListBoxById is passed on to CellIcon together with the call name.
    return CellIcon(ListBoxById(panelId, itemId, call), row, tab, call);
}

void DGListSetTabItemIcon(short panelId, short itemId, short row, short tab, const DG::Icon& icon) {
    const char* call = "DGListSetTabItemIcon";
    if (Entered(call))
        SetCellIcon(ListBoxById(panelId, itemId, call), row, tab, icon, call);
}

namespace {
// The item addressed by a plain call, or null after recording misuse.
ItemRecord* ItemById(short panelId, short itemId, const char* call) {
    PanelRecord* panel = PanelById(panelId);
    auto found =
        panel == nullptr ? std::map<short, ItemRecord>::iterator() : panel->items.find(itemId);
    if (panel == nullptr || found == panel->items.end()) {
        detail::RecordMisuse(std::string(call) + " of " + ItemName(panelId, itemId) +
                             ", which is no item of an open dialog");
        return nullptr;
    }
    return &found->second;
}

// The item to move, or null after recording misuse (also outside a begin and end pair).
ItemRecord* MovableItem(short panelId, short itemId, const char* call) {
    ItemRecord* item = ItemById(panelId, itemId, call);
    // Items may move only while the panel's movingItems flag is set, between DGBeginMoveGrowItems
    // and DGEndMoveGrowItems.
    if (item != nullptr && !PanelById(panelId)->movingItems) {
        detail::RecordMisuse(std::string(call) + " of " + ItemName(panelId, itemId) +
                             " outside DGBeginMoveGrowItems and DGEndMoveGrowItems");
        return nullptr;
    }
    return item;
}

void SetMovingItems(short panelId, bool moving, const char* call) {
    if (!Entered(call))
        return;
    PanelRecord* panel = PanelById(panelId);
    // A begin while already moving, or an end while not moving, is recorded as out of turn and
    // leaves the flag as it was.
    if (panel == nullptr || panel->movingItems == moving) {
        detail::RecordMisuse(std::string(call) + " of dialog " + std::to_string(panelId) +
                             (panel == nullptr ? ", which is not open" : " out of turn"));
        return;
    }
    panel->movingItems = moving;
}
} // namespace

bool DGGetItemRect(short dialogId, short itemId, short* left, short* top, short* right,
                   short* bottom) {
    const char* call = "DGGetItemRect";
    if (!Entered(call))
        return false;
    ItemRecord* item = ItemById(dialogId, itemId, call);
    if (item == nullptr)
        return false;
    const DialogItemState& s = item->state;
    *left = static_cast<short>(s.left);
    *top = static_cast<short>(s.top);
    *right = static_cast<short>(s.left + s.width);
    *bottom = static_cast<short>(s.top + s.height);
    return true;
}

void DGSetItemVisible(short dialogId, short itemId, bool visible) {
    const char* call = "DGSetItemVisible";
    if (!Entered(call))
        return;
    if (ItemRecord* item = ItemById(dialogId, itemId, call))
        item->state.visible = visible;
}

void DGBeginMoveGrowItems(short dialogId) {
    SetMovingItems(dialogId, true, "DGBeginMoveGrowItems");
}

void DGEndMoveGrowItems(short dialogId) { SetMovingItems(dialogId, false, "DGEndMoveGrowItems"); }

void DGMoveItem(short dialogId, short itemId, short hDisp, short vDisp) {
    const char* call = "DGMoveItem";
    if (!Entered(call))
        return;
    if (ItemRecord* item = MovableItem(dialogId, itemId, call)) {
        // Displacements add to the position; the size stays the same.
        item->state.left += hDisp;
        item->state.top += vDisp;
    }
}

void DGMoveGrowItem(short dialogId, short itemId, short hDisp, short vDisp, short hGrow,
                    short vGrow) {
    const char* call = "DGMoveGrowItem";
    if (!Entered(call))
        return;
    if (ItemRecord* item = MovableItem(dialogId, itemId, call)) {
        item->state.left += hDisp;
        item->state.top += vDisp;
        // Growth adds to the size: width 80 with hGrow -10 gives 70.
        item->state.width += hGrow;
        item->state.height += vGrow;
    }
}

void DGSetFocus(short dialogId, short itemId) {
    const char* call = "DGSetFocus";
    if (!Entered(call))
        return;
    // Dialog id 0 is ignored without recording misuse.
    if (dialogId == 0)
        return;
    // Item id -1 stands for the dialog itself, so only the dialog is checked for being open.
    if (itemId == -1) {
        if (PanelById(dialogId) == nullptr)
            detail::RecordMisuse(std::string(call) + " of dialog " + std::to_string(dialogId) +
                                 ", which is not open");
        return;
    }
    // The result is unused; the lookup only records misuse for an unknown item, and focus is not
    // stored.
    ItemById(dialogId, itemId, call);
}
