// Dialogs.cpp: the state of the DG dialog library, what its parts share (observer
// notification, close requests), and the test-facing inspection and user actions. The panels,
// items, lists and plain DG calls are in the Dialog*.cpp files beside it.
#include "hostsim/Dialogs.hpp"

#include "DialogState.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Resources.hpp"

#include <algorithm>
#include <stdexcept>

namespace hostsim {
namespace dialogs {

DialogStore& Store() {
    // A function-local static is created on first use, so every source reaches the same store
    // whatever order they start in.
    static DialogStore store;
    return store;
}

namespace {

// Registers a reset hook at load time; the hook replaces the whole store but keeps nextSerial, so
// serials stay unique across Resets.
const bool registered = detail::OnReset([] {
    int serial = Store().nextSerial;
    Store() = DialogStore();
    Store().nextSerial = serial;
});

// List-box rows are this high unless the resource or a test says otherwise.
constexpr short kDefaultListRowHeight = 18;
// A scroll bar's range unless the add-on sets another.
constexpr Int32 kDefaultScrollMax = 100;

// Null both when the panel is gone and when it has no item of that id.
ItemRecord* ItemBySerial(int serial, short itemId) {
    PanelRecord* panel = PanelBySerial(serial);
    if (panel == nullptr)
        return nullptr;
    auto found = panel->items.find(itemId);
    return found == panel->items.end() ? nullptr : &found->second;
}

// Only the single-selection list box counts; HasRows adds pop-ups and list views.
bool IsListBox(const std::string& kind) { return kind == "SingleSelListBox"; }
bool HasRows(const std::string& kind) {
    return kind == "PopUp" || kind == "SingleSelListView" || IsListBox(kind);
}

// Calls `call` for an add-on callback; what it lets out is recorded as escaped.
template <typename Call> void CallAddOn(const char* where, Call&& call) {
    // Anything observer code throws is recorded and swallowed, so one failing observer neither
    // aborts the user action nor stops the observers after it.
    try {
        call();
    } catch (const std::exception& e) {
        detail::RecordEscapedException(where, e.what());
    } catch (...) {
        detail::RecordEscapedException(where, "an exception of an unknown type");
    }
}

// Calls `notify(observer, source)` for every observer attached to the item, in the order
// attached, skipping those that an earlier call detached.
template <typename Notify>
void NotifyItem(int serial, short itemId, const char* where, Notify notify) {
    ItemRecord* record = ItemBySerial(serial, itemId);
    if (record == nullptr)
        return;
    // The copy lets handlers attach or detach during the loop; an observer attached meanwhile is
    // not called this round.
    const std::vector<Attachment> snapshot = record->attachments;
    for (const Attachment& a : snapshot) {
        // Looked up again each time because a handler may destroy the panel, erasing the record
        // under the old pointer.
        record = ItemBySerial(serial, itemId);
        if (record == nullptr)
            return;
        // An observer still counts only if the same item and observer pair is attached.
        auto still = std::find_if(
            record->attachments.begin(), record->attachments.end(),
            [&](const Attachment& b) { return b.item == a.item && b.observer == a.observer; });
        if (still == record->attachments.end())
            continue;
        CallAddOn(where, [&] { notify(*a.observer, const_cast<DG::Item*>(a.item)); });
    }
}

// Calls `notify(observer)` for every observer attached to the panel, in the order attached,
// skipping those that an earlier call detached.
template <typename Notify> void NotifyPanel(int serial, const char* where, Notify notify) {
    PanelRecord* panel = PanelBySerial(serial);
    if (panel == nullptr)
        return;
    // The same snapshot and re-check as for items, so panel handlers may attach, detach or destroy
    // the panel.
    const std::vector<DG::PanelObserver*> snapshot = panel->observers;
    for (DG::PanelObserver* observer : snapshot) {
        panel = PanelBySerial(serial);
        if (panel == nullptr)
            return;
        if (std::find(panel->observers.begin(), panel->observers.end(), observer) !=
            panel->observers.end())
            CallAddOn(where, [&] { notify(*observer); });
    }
}

PanelRecord& PanelOrThrow(short resId) {
    // Picks the newest live panel of the id; a missing one throws out_of_range for the test.
    PanelRecord* panel = PanelById(resId);
    if (panel == nullptr)
        throw std::out_of_range("no live dialog " + std::to_string(resId));
    return *panel;
}

ItemRecord& ItemOrThrow(short resId, short itemId) {
    PanelRecord& panel = PanelOrThrow(resId);
    auto found = panel.items.find(itemId);
    if (found == panel.items.end())
        throw std::out_of_range("no " + ItemName(resId, itemId));
    return found->second;
}

// The item a user can act on: it exists, is shown and enabled, and (when `kindCheck` is
// given) of a fitting kind.
int UsableItem(short resId, short itemId, bool (*kindCheck)(const std::string&) = nullptr) {
    // Missing dialogs and items throw out_of_range; a wrong kind or a hidden or disabled item
    // throws logic_error, matching what a user could not do.
    PanelRecord& panel = PanelOrThrow(resId);
    ItemRecord& item = ItemOrThrow(resId, itemId);
    if (kindCheck != nullptr && !kindCheck(item.state.kind))
        throw std::logic_error("the user cannot do that with the " + item.state.kind + " " +
                               ItemName(resId, itemId));
    if (!item.state.visible || !item.state.enabled)
        throw std::logic_error("the user cannot reach the hidden or disabled " +
                               ItemName(resId, itemId));
    // The serial pins the later notification to this panel even if another panel of the same
    // resource id opens meanwhile.
    return panel.panel->Serial();
}

void CountBase(short resId, short itemId, const char* handler) {
    // Keyed by resource id, item id and handler name; panel handlers use item id 0.
    ++Store().baseCalls[std::make_tuple(resId, itemId, std::string(handler))];
}

} // namespace

std::string ItemName(short resId, short itemId) {
    return "item " + std::to_string(itemId) + " of dialog " + std::to_string(resId);
}

PanelRecord* PanelBySerial(int serial) {
    auto found = Store().panels.find(serial);
    return found == Store().panels.end() ? nullptr : &found->second;
}

DialogItemState FromResource(const DialogItemResource& r) {
    DialogItemState s;
    s.id = r.id;
    s.kind = r.kind;
    s.left = r.left;
    s.top = r.top;
    s.width = r.width;
    s.height = r.height;
    s.visible = !r.hidden;
    s.enabled = !r.disabled;
    s.text = r.text;
    // Every item starts with a range top of 100; only scroll bars use it here.
    s.max = kDefaultScrollMax;
    s.itemWidth = static_cast<short>(r.itemWidth);
    s.itemHeight = static_cast<short>(r.itemHeight);
    // Only list boxes get the default row height, and only when the resource gives 0 or less; list
    // views keep whatever the resource gives.
    if (IsListBox(r.kind) && s.itemHeight <= 0)
        s.itemHeight = kDefaultListRowHeight;
    return s;
}

// Asks the panel observers; an accepted close ends a modal dialog with `response` or hides a
// palette.
bool DeliverClose(int serial, short response) {
    PanelRecord* panel = PanelBySerial(serial);
    if (panel == nullptr)
        return false;
    // Starts true, so with no observers, or only base handlers, the close is accepted.
    bool accepted = true;
    DG::PanelCloseRequestEvent event(panel->panel);
    NotifyPanel(serial, "DG::PanelObserver::PanelCloseRequested", [&](DG::PanelObserver& observer) {
        observer.PanelCloseRequested(event, &accepted);
    });
    // Looked up again since a close handler may have destroyed the panel; then nothing is marked
    // and the vote is still returned.
    panel = PanelBySerial(serial);
    if (panel != nullptr && accepted) {
        // For a modal dialog these flags end Invoke's loop; for a palette they hide it.
        panel->state.closed = true;
        panel->state.closeResponse = response;
        panel->state.visible = false;
    }
    return accepted;
}

void DeliverPendingCloses() {
    // Serials are gathered first because delivering runs observer code that can add or erase
    // panels, which would break iteration over the map.
    std::vector<int> serials;
    for (auto& entry : Store().panels)
        if (entry.second.pendingClose != 0)
            serials.push_back(entry.first);
    for (int serial : serials) {
        PanelRecord* panel = PanelBySerial(serial);
        if (panel == nullptr)
            continue;
        short response = panel->pendingClose;
        // Cleared before delivery, so a close posted again during this delivery is not wiped when
        // this one finishes.
        panel->pendingClose = 0;
        DeliverClose(serial, response);
    }
}

void CountItemBase(const DG::ItemEvent& event, const char* handler) {
    // A null source or a gone panel counts under id 0.
    short resId = 0, itemId = 0;
    if (const DG::Item* item = event.GetSource()) {
        itemId = item->GetId();
        if (PanelRecord* panel = PanelBySerial(item->PanelSerial()))
            resId = panel->state.resId;
    }
    CountBase(resId, itemId, handler);
}

void CountPanelBase(const DG::PanelEvent& event, const char* handler) {
    short resId = 0;
    if (const DG::Panel* source = event.GetSource())
        if (PanelRecord* panel = PanelBySerial(source->Serial()))
            resId = panel->state.resId;
    CountBase(resId, 0, handler);
}

// NoError from detail::Enter means the call goes on; anything else is an injected failure.
bool Entered(const char* call) { return detail::Enter(call) == NoError; }

PanelRecord* PanelById(short resId) {
    // std::map runs in ascending serial order, so the last match is the newest: with serials 4 and
    // 9 both for dialog 40, PanelById(40) returns serial 9's record.
    PanelRecord* newest = nullptr;
    for (auto& entry : Store().panels)
        if (entry.second.state.resId == resId)
            newest = &entry.second;
    return newest;
}

ItemRecord* Bound(const DG::ItemBase& item, const char* call) {
    // An injected failure returns null without a misuse record.
    if (!Entered(call))
        return nullptr;
    ItemRecord* record = ItemBySerial(item.PanelSerial(), item.GetId());
    if (record == nullptr)
        detail::RecordMisuse(std::string(call) + " on an item whose panel is gone");
    return record;
}

int RowIndex(const ItemRecord& record, short row, const char* call) {
    const int count = static_cast<int>(record.state.rows.size());
    // With 3 rows, row 1 gives index 0 and row -1 gives 2, while rows 0, 4 or -2 record misuse; on
    // an empty item even -1 fails, since count - 1 is -1.
    const int index = row == -1 ? count - 1 : row - 1;
    if (index < 0 || index >= count) {
        detail::RecordMisuse(std::string(call) + " of row " + std::to_string(row) + " of " +
                             std::to_string(count) + " in item " + std::to_string(record.state.id));
        return -1;
    }
    return index;
}

int TabIndex(const ItemRecord& record, short tab, const char* call) {
    const int count = static_cast<int>(record.state.tabFields.size());
    // There is no bottom shortcut for tabs: -1 is misuse like 0.
    if (tab < 1 || tab > count) {
        detail::RecordMisuse(std::string(call) + " of tab field " + std::to_string(tab) + " of " +
                             std::to_string(count) + " in item " + std::to_string(record.state.id));
        return -1;
    }
    return tab - 1;
}

} // namespace dialogs

using namespace dialogs;

// ---- Test-facing API ----

bool DialogExists(short resId) { return PanelById(resId) != nullptr; }

DialogState Dialog(short resId) {
    PanelRecord& panel = PanelOrThrow(resId);
    // The state is a copy, so later changes do not show in it; the observer count is filled in
    // when read.
    DialogState state = panel.state;
    state.attachedObservers = static_cast<int>(panel.observers.size());
    return state;
}

const DialogItemState& DialogItem(short resId, short itemId) {
    // The reference points into the store and stays valid only until the panel is destroyed or the
    // store is Reset.
    return ItemOrThrow(resId, itemId).state;
}

int AttachedItemObservers(short resId, short itemId) {
    return static_cast<int>(ItemOrThrow(resId, itemId).attachments.size());
}

int ToolTipsEnabledCount() { return Store().toolTipsEnabled; }

void SetListRowHeight(short resId, short itemId, short height) {
    // Overwrites the height with no range check, including the value set from the resource.
    ItemOrThrow(resId, itemId).state.itemHeight = height;
}

void SetTabFieldPositions(short resId, short itemId, short tab, short begin, short end) {
    ItemRecord& item = ItemOrThrow(resId, itemId);
    // Unlike SetTabFieldProperties, a bad tab throws here instead of recording misuse.
    if (tab < 1 || tab > static_cast<short>(item.state.tabFields.size()))
        throw std::out_of_range("no tab field " + std::to_string(tab) + " in " +
                                ItemName(resId, itemId));
    item.state.tabFields[tab - 1].begin = begin;
    item.state.tabFields[tab - 1].end = end;
}

void Click(short resId, short itemId) {
    UserAction([&] {
        // No kind check: any shown, enabled item can be clicked.
        int serial = UsableItem(resId, itemId);
        NotifyItem(serial, itemId, "DG::ItemObserver::SpecClicked",
                   [](DG::ItemObserver& o, DG::Item* source) {
                       o.SpecClicked(DG::ItemClickEvent(source));
                   });
    });
}

void ClickListCell(short resId, short itemId, short row, short x) {
    UserAction([&] {
        int serial = UsableItem(resId, itemId, IsListBox);
        // Only rows 1 to the row count; the bottom-row shortcut -1 is not accepted, and the click
        // point's y is fixed at 1.
        if (row < 1 || row > static_cast<short>(ItemOrThrow(resId, itemId).state.rows.size()))
            throw std::out_of_range("no row " + std::to_string(row) + " in " +
                                    ItemName(resId, itemId));
        NotifyItem(serial, itemId, "DG::ListBoxObserver::ListBoxClicked",
                   [&](DG::ItemObserver& o, DG::Item* source) {
                       DG::ListBoxClickEvent event(source, row, DG::Point{x, 1});
                       // A plain item observer gets the list-box click as SpecClicked.
                       if (auto* listBoxObserver = dynamic_cast<DG::ListBoxObserver*>(&o))
                           listBoxObserver->ListBoxClicked(event);
                       else
                           o.SpecClicked(event);
                   });
    });
}

void TypeText(short resId, short itemId, const std::u16string& text) {
    UserAction([&] {
        int serial =
            UsableItem(resId, itemId, [](const std::string& kind) { return kind == "TextEdit"; });
        // The text is set before notifying, so ItemChanged handlers read the typed text.
        ItemOrThrow(resId, itemId).state.text = text;
        NotifyItem(serial, itemId, "DG::ItemObserver::ItemChanged",
                   [](DG::ItemObserver& o, DG::Item* source) {
                       o.ItemChanged(DG::ItemChangeEvent(source));
                   });
    });
}

void SelectRow(short resId, short itemId, short row) {
    UserAction([&] {
        int serial = UsableItem(resId, itemId, HasRows);
        ItemRecord& item = ItemOrThrow(resId, itemId);
        const short count = static_cast<short>(item.state.rows.size());
        // Lists can be deselected with row 0, but a pop-up needs a row from 1.
        const short lowest = item.state.kind == "PopUp" ? 1 : 0;
        if (row < lowest || row > count)
            throw std::out_of_range("no row " + std::to_string(row) + " in " +
                                    ItemName(resId, itemId));
        // Stored before notifying, and handlers are notified even when the row was already
        // selected.
        item.state.selected = row;
        const bool listBox = IsListBox(item.state.kind);
        NotifyItem(serial, itemId, "DG::ItemObserver::SpecChanged",
                   [&](DG::ItemObserver& o, DG::Item* source) {
                       auto* listBoxObserver = dynamic_cast<DG::ListBoxObserver*>(&o);
                       // ListBoxSelectionChanged goes only to list-box observers of a list box;
                       // every other pair gets SpecChanged.
                       if (listBox && listBoxObserver != nullptr)
                           listBoxObserver->ListBoxSelectionChanged(
                               DG::ListBoxSelectionEvent(source));
                       else
                           o.SpecChanged(DG::ItemChangeEvent(source));
                   });
    });
}

void Scroll(short resId, short itemId, Int32 value) {
    UserAction([&] {
        int serial =
            UsableItem(resId, itemId, [](const std::string& kind) { return kind == "ScrollBar"; });
        DialogItemState& state = ItemOrThrow(resId, itemId).state;
        const Int32 previous = state.value;
        // Clamped into the range: with min 0 and max 100, 150 becomes 100 and -5 becomes 0;
        // observers also receive the value before the scroll.
        state.value = std::max(state.min, std::min(state.max, value));
        NotifyItem(serial, itemId, "DG::ScrollBarObserver::ScrollBarChanged",
                   [&](DG::ItemObserver& o, DG::Item* source) {
                       if (auto* scrollBarObserver = dynamic_cast<DG::ScrollBarObserver*>(&o))
                           scrollBarObserver->ScrollBarChanged(
                               DG::ScrollBarChangeEvent(source, previous));
                       else
                           o.ItemChanged(DG::ItemChangeEvent(source));
                   });
    });
}

void Wheel(short resId, short itemId, const std::vector<std::pair<short, short>>& steps) {
    UserAction([&] {
        int serial = UsableItem(resId, itemId);
        // Observers see enter, then one tracked event per step in order, then exit; empty steps
        // give just enter and exit.
        NotifyItem(serial, itemId, "DG::ItemObserver::ItemWheelTrackEntered",
                   [](DG::ItemObserver& o, DG::Item* source) {
                       // Each observer gets its own processed flag, and its answer is dropped.
                       bool processed = false;
                       o.ItemWheelTrackEntered(DG::ItemWheelEvent(source), &processed);
                   });
        for (const auto& step : steps)
            NotifyItem(serial, itemId, "DG::ItemObserver::ItemWheelTracked",
                       [&](DG::ItemObserver& o, DG::Item* source) {
                           bool processed = false;
                           o.ItemWheelTracked(
                               DG::ItemWheelTrackEvent(source, step.first, step.second),
                               &processed);
                       });
        NotifyItem(serial, itemId, "DG::ItemObserver::ItemWheelTrackExited",
                   [](DG::ItemObserver& o, DG::Item* source) {
                       bool processed = false;
                       o.ItemWheelTrackExited(DG::ItemWheelEvent(source), &processed);
                   });
    });
}

void MouseMove(short resId, short itemId) {
    UserAction([&] {
        int serial = UsableItem(resId, itemId);
        NotifyItem(serial, itemId, "DG::ItemObserver::ItemMouseMoved",
                   [](DG::ItemObserver& o, DG::Item* source) {
                       o.ItemMouseMoved(DG::ItemMouseMoveEvent(source));
                   });
    });
}

std::u16string RequestToolTip(short resId, short itemId) {
    // One string is shared by every observer, so a later handler sees and may overwrite an earlier
    // one's text.
    GS::UniString text;
    UserAction([&] {
        int serial = UsableItem(resId, itemId);
        NotifyItem(serial, itemId, "DG::ItemObserver::ItemToolTipRequested",
                   [&](DG::ItemObserver& o, DG::Item* source) {
                       o.ItemToolTipRequested(DG::ItemHelpEvent(source), &text);
                   });
    });
    return text.Units();
}

void Idle(short resId) {
    UserAction([&] {
        // Idle skips the usability checks; a hidden or disabled dialog still idles.
        PanelRecord& panel = PanelOrThrow(resId);
        DG::PanelIdleEvent event(panel.panel);
        NotifyPanel(panel.panel->Serial(), "DG::PanelObserver::PanelIdle",
                    [&](DG::PanelObserver& observer) { observer.PanelIdle(event); });
    });
}

bool RequestClose(short resId, DG::ModalDialog::ModalResponse response) {
    bool accepted = false;
    // DeliverClose is called directly, so the close is decided before this returns instead of
    // waiting as a posted one would.
    UserAction([&] { accepted = DeliverClose(PanelOrThrow(resId).panel->Serial(), response); });
    return accepted;
}

void QueueDialogScript(short resId, std::vector<std::function<void()>> actions) {
    // Scripts queue per resource id; each Invoke of that dialog takes the oldest.
    Store().scripts[resId].push_back(std::move(actions));
}

int BaseHandlerCalls(short resId, short itemId, const std::string& handler) {
    // A handler never called counts as 0.
    auto found = Store().baseCalls.find(std::make_tuple(resId, itemId, handler));
    return found == Store().baseCalls.end() ? 0 : found->second;
}

} // namespace hostsim
