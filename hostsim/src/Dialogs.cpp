// Dialogs.cpp: panels, items and observers of the DG dialog library and the test-facing user
// actions that drive them.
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
    static DialogStore store;
    return store;
}

namespace {

const bool registered = detail::OnReset([] {
    int serial = Store().nextSerial;
    Store() = DialogStore();
    Store().nextSerial = serial;
});

// List-box rows are this high unless the resource or a test says otherwise.
constexpr short kDefaultListRowHeight = 18;
// A scroll bar's range unless the add-on sets another.
constexpr Int32 kDefaultScrollMax = 100;

std::string ItemName(short resId, short itemId) {
    return "item " + std::to_string(itemId) + " of dialog " + std::to_string(resId);
}

PanelRecord* PanelBySerial(int serial) {
    auto found = Store().panels.find(serial);
    return found == Store().panels.end() ? nullptr : &found->second;
}

ItemRecord* ItemBySerial(int serial, short itemId) {
    PanelRecord* panel = PanelBySerial(serial);
    if (panel == nullptr)
        return nullptr;
    auto found = panel->items.find(itemId);
    return found == panel->items.end() ? nullptr : &found->second;
}

bool IsListBox(const std::string& kind) { return kind == "SingleSelListBox"; }
bool HasRows(const std::string& kind) {
    return kind == "PopUp" || kind == "SingleSelListView" || IsListBox(kind);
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
    s.max = kDefaultScrollMax;
    s.itemWidth = static_cast<short>(r.itemWidth);
    s.itemHeight = static_cast<short>(r.itemHeight);
    if (IsListBox(r.kind) && s.itemHeight <= 0)
        s.itemHeight = kDefaultListRowHeight;
    return s;
}

// Calls `call` for an add-on callback; what it lets out is recorded as escaped.
template <typename Call> void CallAddOn(const char* where, Call&& call) {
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
    const std::vector<Attachment> snapshot = record->attachments;
    for (const Attachment& a : snapshot) {
        record = ItemBySerial(serial, itemId);
        if (record == nullptr)
            return;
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

// Asks the panel observers; an accepted close ends a modal dialog with `response` or hides a
// palette.
bool DeliverClose(int serial, short response) {
    PanelRecord* panel = PanelBySerial(serial);
    if (panel == nullptr)
        return false;
    bool accepted = true;
    DG::PanelCloseRequestEvent event(panel->panel);
    NotifyPanel(serial, "DG::PanelObserver::PanelCloseRequested", [&](DG::PanelObserver& observer) {
        observer.PanelCloseRequested(event, &accepted);
    });
    panel = PanelBySerial(serial);
    if (panel != nullptr && accepted) {
        panel->state.closed = true;
        panel->state.closeResponse = response;
        panel->state.visible = false;
    }
    return accepted;
}

void DeliverPendingCloses() {
    std::vector<int> serials;
    for (auto& entry : Store().panels)
        if (entry.second.pendingClose != 0)
            serials.push_back(entry.first);
    for (int serial : serials) {
        PanelRecord* panel = PanelBySerial(serial);
        if (panel == nullptr)
            continue;
        short response = panel->pendingClose;
        panel->pendingClose = 0;
        DeliverClose(serial, response);
    }
}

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

PanelRecord& PanelOrThrow(short resId) {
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
    PanelRecord& panel = PanelOrThrow(resId);
    ItemRecord& item = ItemOrThrow(resId, itemId);
    if (kindCheck != nullptr && !kindCheck(item.state.kind))
        throw std::logic_error("the user cannot do that with the " + item.state.kind + " " +
                               ItemName(resId, itemId));
    if (!item.state.visible || !item.state.enabled)
        throw std::logic_error("the user cannot reach the hidden or disabled " +
                               ItemName(resId, itemId));
    return panel.panel->Serial();
}

void CountBase(short resId, short itemId, const char* handler) {
    ++Store().baseCalls[std::make_tuple(resId, itemId, std::string(handler))];
}

void CountItemBase(const DG::ItemEvent& event, const char* handler) {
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

bool Entered(const char* call) { return detail::Enter(call) == NoError; }

} // namespace

PanelRecord* PanelById(short resId) {
    PanelRecord* newest = nullptr;
    for (auto& entry : Store().panels)
        if (entry.second.state.resId == resId)
            newest = &entry.second;
    return newest;
}

ItemRecord* Bound(const DG::ItemBase& item, const char* call) {
    if (!Entered(call))
        return nullptr;
    ItemRecord* record = ItemBySerial(item.PanelSerial(), item.GetId());
    if (record == nullptr)
        detail::RecordMisuse(std::string(call) + " on an item whose panel is gone");
    return record;
}

int RowIndex(const ItemRecord& record, short row, const char* call) {
    const int count = static_cast<int>(record.state.rows.size());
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
    DialogState state = panel.state;
    state.attachedObservers = static_cast<int>(panel.observers.size());
    return state;
}

const DialogItemState& DialogItem(short resId, short itemId) {
    return ItemOrThrow(resId, itemId).state;
}

int AttachedItemObservers(short resId, short itemId) {
    return static_cast<int>(ItemOrThrow(resId, itemId).attachments.size());
}

int ToolTipsEnabledCount() { return Store().toolTipsEnabled; }

void SetListRowHeight(short resId, short itemId, short height) {
    ItemOrThrow(resId, itemId).state.itemHeight = height;
}

void SetTabFieldPositions(short resId, short itemId, short tab, short begin, short end) {
    ItemRecord& item = ItemOrThrow(resId, itemId);
    if (tab < 1 || tab > static_cast<short>(item.state.tabFields.size()))
        throw std::out_of_range("no tab field " + std::to_string(tab) + " in " +
                                ItemName(resId, itemId));
    item.state.tabFields[tab - 1].begin = begin;
    item.state.tabFields[tab - 1].end = end;
}

void Click(short resId, short itemId) {
    UserAction([&] {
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
        if (row < 1 || row > static_cast<short>(ItemOrThrow(resId, itemId).state.rows.size()))
            throw std::out_of_range("no row " + std::to_string(row) + " in " +
                                    ItemName(resId, itemId));
        NotifyItem(serial, itemId, "DG::ListBoxObserver::ListBoxClicked",
                   [&](DG::ItemObserver& o, DG::Item* source) {
                       DG::ListBoxClickEvent event(source, row, DG::Point{x, 1});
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
        const short lowest = item.state.kind == "PopUp" ? 1 : 0;
        if (row < lowest || row > count)
            throw std::out_of_range("no row " + std::to_string(row) + " in " +
                                    ItemName(resId, itemId));
        item.state.selected = row;
        const bool listBox = IsListBox(item.state.kind);
        NotifyItem(serial, itemId, "DG::ItemObserver::SpecChanged",
                   [&](DG::ItemObserver& o, DG::Item* source) {
                       auto* listBoxObserver = dynamic_cast<DG::ListBoxObserver*>(&o);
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
        NotifyItem(serial, itemId, "DG::ItemObserver::ItemWheelTrackEntered",
                   [](DG::ItemObserver& o, DG::Item* source) {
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
        PanelRecord& panel = PanelOrThrow(resId);
        DG::PanelIdleEvent event(panel.panel);
        NotifyPanel(panel.panel->Serial(), "DG::PanelObserver::PanelIdle",
                    [&](DG::PanelObserver& observer) { observer.PanelIdle(event); });
    });
}

bool RequestClose(short resId, DG::ModalDialog::ModalResponse response) {
    bool accepted = false;
    UserAction([&] { accepted = DeliverClose(PanelOrThrow(resId).panel->Serial(), response); });
    return accepted;
}

void QueueDialogScript(short resId, std::vector<std::function<void()>> actions) {
    Store().scripts[resId].push_back(std::move(actions));
}

int BaseHandlerCalls(short resId, short itemId, const std::string& handler) {
    auto found = Store().baseCalls.find(std::make_tuple(resId, itemId, handler));
    return found == Store().baseCalls.end() ? 0 : found->second;
}

} // namespace hostsim

using namespace hostsim;
using namespace hostsim::dialogs;

// ---- Observers ----

DG::PanelObserver::~PanelObserver() {
    for (auto& entry : Store().panels) {
        auto& observers = entry.second.observers;
        auto found = std::find(observers.begin(), observers.end(), this);
        if (found == observers.end())
            continue;
        observers.erase(found);
        detail::RecordMisuse("a panel observer was destroyed while attached to dialog " +
                             std::to_string(entry.second.state.resId));
    }
}

void DG::PanelObserver::PanelCloseRequested(const PanelCloseRequestEvent& event, bool*) {
    CountPanelBase(event, "PanelCloseRequested");
}

void DG::PanelObserver::PanelIdle(const PanelIdleEvent& event) {
    CountPanelBase(event, "PanelIdle");
}

DG::ItemObserver::~ItemObserver() {
    for (auto& panel : Store().panels)
        for (auto& item : panel.second.items) {
            auto& attachments = item.second.attachments;
            auto kept = std::remove_if(attachments.begin(), attachments.end(),
                                       [this](const Attachment& a) { return a.observer == this; });
            if (kept == attachments.end())
                continue;
            attachments.erase(kept, attachments.end());
            detail::RecordMisuse("an item observer was destroyed while attached to " +
                                 ItemName(panel.second.state.resId, item.first));
        }
}

void DG::ItemObserver::ItemChanged(const ItemChangeEvent& event) {
    CountItemBase(event, "ItemChanged");
}
void DG::ItemObserver::ItemMouseMoved(const ItemMouseMoveEvent& event) {
    CountItemBase(event, "ItemMouseMoved");
}
void DG::ItemObserver::ItemToolTipRequested(const ItemHelpEvent& event, GS::UniString*) {
    CountItemBase(event, "ItemToolTipRequested");
}
void DG::ItemObserver::ItemWheelTrackEntered(const ItemWheelEvent& event, bool*) {
    CountItemBase(event, "ItemWheelTrackEntered");
}
void DG::ItemObserver::ItemWheelTracked(const ItemWheelTrackEvent& event, bool*) {
    CountItemBase(event, "ItemWheelTracked");
}
void DG::ItemObserver::ItemWheelTrackExited(const ItemWheelEvent& event, bool*) {
    CountItemBase(event, "ItemWheelTrackExited");
}
void DG::ItemObserver::SpecChanged(const ItemChangeEvent& event) {
    CountItemBase(event, "SpecChanged");
}
void DG::ItemObserver::SpecClicked(const ItemClickEvent& event) {
    CountItemBase(event, "SpecClicked");
}
void DG::ScrollBarObserver::ScrollBarChanged(const ScrollBarChangeEvent& event) {
    CountItemBase(event, "ScrollBarChanged");
}
void DG::ListBoxObserver::ListBoxSelectionChanged(const ListBoxSelectionEvent& event) {
    CountItemBase(event, "ListBoxSelectionChanged");
}
void DG::ListBoxObserver::ListBoxClicked(const ListBoxClickEvent& event) {
    CountItemBase(event, "ListBoxClicked");
}

// ---- Panels ----

DG::Panel::Panel(GSResModule module, short resId, GSResModule iconModule, Kind kind) {
    detail::Enter(kind == ModalKind ? "DG::ModalDialog::ModalDialog" : "DG::Palette::Palette");
    if (module != ACAPI_GetOwnResModule() || iconModule != ACAPI_GetOwnResModule())
        detail::RecordMisuse("dialog " + std::to_string(resId) +
                             " made with a module that is not the add-on's");
    serial = ++Store().nextSerial;
    PanelRecord& record = Store().panels[serial];
    record.panel = this;
    record.state.resId = resId;
    record.state.modal = kind == ModalKind;
    const DialogResource* resource = FindDialog(resId);
    if (resource == nullptr) {
        detail::RecordMisuse("dialog " + std::to_string(resId) +
                             " is not in the add-on's resources");
        return;
    }
    record.state.title = resource->title;
    for (const DialogItemResource& item : resource->items)
        record.items[item.id].state = FromResource(item);
}

DG::Panel::~Panel() { Store().panels.erase(serial); }

short DG::Panel::GetId() const {
    detail::Enter("DG::Panel::GetId");
    PanelRecord* record = PanelBySerial(serial);
    return record == nullptr ? 0 : record->state.resId;
}

void DG::Panel::Attach(PanelObserver& observer) {
    if (!Entered("DG::Panel::Attach"))
        return;
    if (PanelRecord* record = PanelBySerial(serial))
        if (std::find(record->observers.begin(), record->observers.end(), &observer) ==
            record->observers.end())
            record->observers.push_back(&observer);
}

void DG::Panel::Detach(PanelObserver& observer) {
    if (!Entered("DG::Panel::Detach"))
        return;
    PanelRecord* record = PanelBySerial(serial);
    if (record == nullptr)
        return;
    auto found = std::find(record->observers.begin(), record->observers.end(), &observer);
    if (found == record->observers.end()) {
        detail::RecordMisuse("Detach of a panel observer that is not attached to dialog " +
                             std::to_string(record->state.resId));
        return;
    }
    record->observers.erase(found);
}

namespace {
// The panel-wide call sets every item's own state, so a single item can be enabled again
// after all were disabled.
void SetAllItemsEnabled(PanelRecord& record, bool enabled) {
    record.state.itemsEnabled = enabled;
    for (auto& item : record.items)
        item.second.state.enabled = enabled;
}
} // namespace

void DG::Panel::EnableItems() {
    if (Entered("DG::Panel::EnableItems"))
        if (PanelRecord* record = PanelBySerial(serial))
            SetAllItemsEnabled(*record, true);
}

void DG::Panel::DisableItems() {
    if (Entered("DG::Panel::DisableItems"))
        if (PanelRecord* record = PanelBySerial(serial))
            SetAllItemsEnabled(*record, false);
}

GS::UniString DG::Dialog::GetTitle() const {
    if (!Entered("DG::Dialog::GetTitle"))
        return GS::UniString();
    PanelRecord* record = PanelBySerial(Serial());
    return record == nullptr ? GS::UniString() : GS::UniString(record->state.title);
}

void DG::Dialog::SetTitle(const GS::UniString& title) {
    if (Entered("DG::Dialog::SetTitle"))
        if (PanelRecord* record = PanelBySerial(Serial()))
            record->state.title = title.Units();
}

DG::ModalDialog::ModalDialog(GSResModule module, short resId, GSResModule iconModule)
    : Dialog(module, resId, iconModule, ModalKind) {}

bool DG::ModalDialog::Invoke() {
    if (!Entered("DG::ModalDialog::Invoke"))
        return false;
    const int serial = Serial();
    PanelRecord* record = PanelBySerial(serial);
    if (record == nullptr)
        return false;
    if (record->running) {
        detail::RecordMisuse("Invoke of dialog " + std::to_string(record->state.resId) +
                             " while it runs");
        return false;
    }
    std::vector<std::function<void()>> script;
    auto& queue = Store().scripts[record->state.resId];
    if (!queue.empty()) {
        script = std::move(queue.front());
        queue.pop_front();
    }
    record->running = true;
    record->state.visible = true;
    record->state.closed = false;
    record->state.closeResponse = 0;
    // The modal loop is an event loop of its own: posted closes are delivered after each of
    // its actions, even when Invoke itself runs inside a user action.
    const int outerDepth = Store().actionDepth;
    Store().actionDepth = 0;
    auto leave = [&] {
        Store().actionDepth = outerDepth;
        if (PanelRecord* r = PanelBySerial(serial)) {
            r->running = false;
            r->state.visible = false;
        }
    };
    try {
        for (auto& action : script) {
            UserAction(action);
            record = PanelBySerial(serial);
            if (record == nullptr || record->state.closed)
                break;
        }
    } catch (...) {
        leave();
        throw;
    }
    leave();
    record = PanelBySerial(serial);
    return record != nullptr && record->state.closed && record->state.closeResponse == Accept;
}

void DG::ModalDialog::PostCloseRequest(ModalResponse response) {
    if (!Entered("DG::ModalDialog::PostCloseRequest"))
        return;
    if (PanelRecord* record = PanelBySerial(Serial()))
        record->pendingClose = static_cast<short>(response);
    if (Store().actionDepth == 0)
        DeliverPendingCloses();
}

void DG::ModelessBase::Activate() { detail::Enter("DG::ModelessBase::Activate"); }

void DG::ModelessBase::Show(short) {
    if (Entered("DG::ModelessBase::Show"))
        if (PanelRecord* record = PanelBySerial(Serial())) {
            record->state.visible = true;
            record->state.closed = false;
        }
}

void DG::ModelessBase::BringToFront() { detail::Enter("DG::ModelessBase::BringToFront"); }

void DG::ModelessBase::Hide() {
    if (Entered("DG::ModelessBase::Hide"))
        if (PanelRecord* record = PanelBySerial(Serial()))
            record->state.visible = false;
}

bool DG::ModelessBase::IsVisible() const {
    if (!Entered("DG::ModelessBase::IsVisible"))
        return false;
    PanelRecord* record = PanelBySerial(Serial());
    return record != nullptr && record->state.visible;
}

void DG::ModelessBase::SendCloseRequest() {
    if (Entered("DG::ModelessBase::SendCloseRequest"))
        DeliverClose(Serial(), ModalDialog::Cancel);
}

void DG::ModelessBase::SetStatus(short status) {
    if (Entered("DG::ModelessBase::SetStatus"))
        if (PanelRecord* record = PanelBySerial(Serial()))
            record->state.status = status;
}

void DG::ModelessBase::BeginEventProcessing() {
    if (Entered("DG::ModelessBase::BeginEventProcessing"))
        if (PanelRecord* record = PanelBySerial(Serial()))
            record->state.processingEvents = true;
}

DG::Palette::Palette(GSResModule module, short resId, GSResModule iconModule)
    : ModelessBase(module, resId, iconModule, PaletteKind) {}

// ---- Items ----

short DG::ItemBase::GetPanelId() const {
    detail::Enter("DG::ItemBase::GetPanelId");
    PanelRecord* record = PanelBySerial(panelSerial);
    return record == nullptr ? 0 : record->state.resId;
}

DG::Item::Item(const Panel& panel, short itemId, const char* kind) : ItemBase(panel, itemId) {
    detail::Enter((std::string("DG::") + kind + "::" + kind).c_str());
    PanelRecord* record = PanelBySerial(panel.Serial());
    if (record == nullptr) {
        detail::RecordMisuse(std::string("DG::") + kind + " made on a panel that is gone");
        return;
    }
    const std::string name = ItemName(record->state.resId, itemId);
    auto found = record->items.find(itemId);
    if (found == record->items.end()) {
        detail::RecordMisuse(std::string("DG::") + kind + " made for " + name +
                             ", which the resource does not hold");
        DialogItemResource empty;
        empty.id = itemId;
        empty.kind = kind;
        found = record->items.emplace(itemId, ItemRecord{FromResource(empty), {}}).first;
    } else if (found->second.state.kind != kind) {
        detail::RecordMisuse(std::string("DG::") + kind + " made for " + name + ", a " +
                             found->second.state.kind + " in the resource");
    }
    found->second.state.bound = true;
}

DG::Item::~Item() {
    PanelRecord* record = PanelBySerial(PanelSerial());
    if (record == nullptr) {
        detail::RecordMisuse("a DG item of a panel that is gone was destroyed (item " +
                             std::to_string(GetId()) + ")");
        return;
    }
    auto found = record->items.find(GetId());
    if (found == record->items.end())
        return;
    auto& attachments = found->second.attachments;
    attachments.erase(std::remove_if(attachments.begin(), attachments.end(),
                                     [this](const Attachment& a) { return a.item == this; }),
                      attachments.end());
}

void DG::Item::Attach(ItemObserver& observer) {
    ItemRecord* record = Bound(*this, "DG::Item::Attach");
    if (record == nullptr)
        return;
    for (const Attachment& a : record->attachments)
        if (a.item == this && a.observer == &observer)
            return;
    record->attachments.push_back(Attachment{this, &observer});
}

void DG::Item::Detach(ItemObserver& observer) {
    ItemRecord* record = Bound(*this, "DG::Item::Detach");
    if (record == nullptr)
        return;
    auto& attachments = record->attachments;
    auto found = std::find_if(attachments.begin(), attachments.end(), [&](const Attachment& a) {
        return a.item == this && a.observer == &observer;
    });
    if (found == attachments.end()) {
        detail::RecordMisuse("Detach of an item observer that is not attached to item " +
                             std::to_string(GetId()));
        return;
    }
    attachments.erase(found);
}

void DG::Item::Show() {
    if (ItemRecord* record = Bound(*this, "DG::Item::Show"))
        record->state.visible = true;
}

void DG::Item::Hide() {
    if (ItemRecord* record = Bound(*this, "DG::Item::Hide"))
        record->state.visible = false;
}

void DG::Item::Enable() {
    if (ItemRecord* record = Bound(*this, "DG::Item::Enable"))
        record->state.enabled = true;
}

void DG::Item::Disable() {
    if (ItemRecord* record = Bound(*this, "DG::Item::Disable"))
        record->state.enabled = false;
}

bool DG::Item::IsVisible() const {
    ItemRecord* record = Bound(*this, "DG::Item::IsVisible");
    return record != nullptr && record->state.visible;
}

bool DG::Item::IsEnabled() const {
    ItemRecord* record = Bound(*this, "DG::Item::IsEnabled");
    return record != nullptr && record->state.enabled;
}

short DG::Item::GetWidth() const {
    ItemRecord* record = Bound(*this, "DG::Item::GetWidth");
    return record == nullptr ? 0 : static_cast<short>(record->state.width);
}

short DG::Item::GetHeight() const {
    ItemRecord* record = Bound(*this, "DG::Item::GetHeight");
    return record == nullptr ? 0 : static_cast<short>(record->state.height);
}

void DG::Item::Redraw() {
    if (ItemRecord* record = Bound(*this, "DG::Item::Redraw"))
        ++record->state.redrawCount;
}

GS::UniString DG::ItemTextProperty::GetText() const {
    const auto* item = dynamic_cast<const Item*>(this);
    ItemRecord* record = item == nullptr ? nullptr : Bound(*item, "DG::ItemTextProperty::GetText");
    return record == nullptr ? GS::UniString() : GS::UniString(record->state.text);
}

void DG::ItemTextProperty::SetText(const GS::UniString& text) {
    const auto* item = dynamic_cast<const Item*>(this);
    if (ItemRecord* record =
            item == nullptr ? nullptr : Bound(*item, "DG::ItemTextProperty::SetText"))
        record->state.text = text.Units();
}

DG::Icon DG::ItemIconProperty::GetIcon() const {
    const auto* item = dynamic_cast<const Item*>(this);
    ItemRecord* record = item == nullptr ? nullptr : Bound(*item, "DG::ItemIconProperty::GetIcon");
    return record == nullptr || record->state.icon == nullptr ? Icon() : *record->state.icon;
}

void DG::ItemIconProperty::SetIcon(const Icon& icon) {
    const auto* item = dynamic_cast<const Item*>(this);
    if (ItemRecord* record =
            item == nullptr ? nullptr : Bound(*item, "DG::ItemIconProperty::SetIcon"))
        record->state.icon = std::make_shared<const Icon>(icon);
}

DG::Button::Button(const Panel& panel, short itemId) : Item(panel, itemId, "Button") {}
DG::LeftText::LeftText(const Panel& panel, short itemId) : Item(panel, itemId, "LeftText") {}
DG::TextEdit::TextEdit(const Panel& panel, short itemId) : Item(panel, itemId, "TextEdit") {}
DG::PictureItem::PictureItem(const Panel& panel, short itemId)
    : Item(panel, itemId, "PictureItem") {}
DG::IconItem::IconItem(const Panel& panel, short itemId) : Item(panel, itemId, "IconItem") {}
DG::IconButton::IconButton(const Panel& panel, short itemId) : Item(panel, itemId, "IconButton") {}

DG::ScrollBar::ScrollBar(const Panel& panel, short itemId) : Item(panel, itemId, "ScrollBar") {}

Int32 DG::ScrollBar::GetValue() const {
    ItemRecord* record = Bound(*this, "DG::ScrollBar::GetValue");
    return record == nullptr ? 0 : record->state.value;
}

void DG::ScrollBar::SetValue(Int32 value) {
    if (ItemRecord* record = Bound(*this, "DG::ScrollBar::SetValue"))
        record->state.value = std::max(record->state.min, std::min(record->state.max, value));
}

Int32 DG::ScrollBar::GetMin() const {
    ItemRecord* record = Bound(*this, "DG::ScrollBar::GetMin");
    return record == nullptr ? 0 : record->state.min;
}

Int32 DG::ScrollBar::GetMax() const {
    ItemRecord* record = Bound(*this, "DG::ScrollBar::GetMax");
    return record == nullptr ? 0 : record->state.max;
}

void DG::ScrollBar::SetMin(Int32 value) {
    if (ItemRecord* record = Bound(*this, "DG::ScrollBar::SetMin")) {
        record->state.min = value;
        record->state.max = std::max(record->state.max, value);
        record->state.value = std::max(record->state.value, value);
    }
}

void DG::ScrollBar::SetMax(Int32 value) {
    if (ItemRecord* record = Bound(*this, "DG::ScrollBar::SetMax")) {
        record->state.max = value;
        record->state.min = std::min(record->state.min, value);
        record->state.value = std::min(record->state.value, value);
    }
}

// ---- Rows of pop-ups and list views ----

void DG::RowItem::AppendItem() {
    ItemRecord* record = Bound(*this, "DG::RowItem::AppendItem");
    if (record == nullptr)
        return;
    DialogRowState row;
    row.cells.resize(1);
    record->state.rows.push_back(row);
    if (record->state.kind == "PopUp" && record->state.selected == 0)
        record->state.selected = 1;
}

namespace {
// Deletes one row (0: all) of a pop-up, list view or list box, keeping the selection on its row.
void DeleteRow(ItemRecord& record, short row, const char* call) {
    DialogItemState& state = record.state;
    if (row == 0) {
        state.rows.clear();
        state.selected = 0;
        return;
    }
    int index = RowIndex(record, row, call);
    if (index < 0)
        return;
    state.rows.erase(state.rows.begin() + index);
    const short deleted = static_cast<short>(index + 1);
    if (state.selected > deleted)
        --state.selected;
    else if (state.selected == deleted)
        state.selected = state.kind == "PopUp" && !state.rows.empty() ? 1 : 0;
}

void SelectListRow(ItemRecord& record, short row, const char* call) {
    if (row == 0 && record.state.kind != "PopUp") {
        record.state.selected = 0;
        return;
    }
    int index = RowIndex(record, row, call);
    if (index >= 0)
        record.state.selected = static_cast<short>(index + 1);
}
} // namespace

void DG::RowItem::DeleteItem(short row) {
    if (ItemRecord* record = Bound(*this, "DG::RowItem::DeleteItem"))
        DeleteRow(*record, row, "DG::RowItem::DeleteItem");
}

short DG::RowItem::GetItemCount() const {
    ItemRecord* record = Bound(*this, "DG::RowItem::GetItemCount");
    return record == nullptr ? 0 : static_cast<short>(record->state.rows.size());
}

void DG::RowItem::SetItemText(short row, const GS::UniString& text) {
    const char* call = "DG::RowItem::SetItemText";
    if (ItemRecord* record = Bound(*this, call)) {
        int index = RowIndex(*record, row, call);
        if (index >= 0)
            record->state.rows[index].cells[0].text = text.Units();
    }
}

GS::UniString DG::RowItem::GetItemText(short row) const {
    const char* call = "DG::RowItem::GetItemText";
    ItemRecord* record = Bound(*this, call);
    int index = record == nullptr ? -1 : RowIndex(*record, row, call);
    return index < 0 ? GS::UniString() : GS::UniString(record->state.rows[index].cells[0].text);
}

void DG::RowItem::SetItemIcon(short row, const Icon& icon) {
    const char* call = "DG::RowItem::SetItemIcon";
    if (ItemRecord* record = Bound(*this, call)) {
        int index = RowIndex(*record, row, call);
        if (index >= 0)
            record->state.rows[index].cells[0].icon = std::make_shared<const Icon>(icon);
    }
}

DG::Icon DG::RowItem::GetItemIcon(short row) const {
    const char* call = "DG::RowItem::GetItemIcon";
    ItemRecord* record = Bound(*this, call);
    int index = record == nullptr ? -1 : RowIndex(*record, row, call);
    if (index < 0 || record->state.rows[index].cells[0].icon == nullptr)
        return Icon();
    return *record->state.rows[index].cells[0].icon;
}

void DG::RowItem::SetItemStatus(short row, bool enabled) {
    const char* call = "DG::RowItem::SetItemStatus";
    if (ItemRecord* record = Bound(*this, call)) {
        int index = RowIndex(*record, row, call);
        if (index >= 0)
            record->state.rows[index].enabled = enabled;
    }
}

void DG::RowItem::SelectItem(short row) {
    const char* call = "DG::RowItem::SelectItem";
    if (ItemRecord* record = Bound(*this, call))
        SelectListRow(*record, row, call);
}

void DG::RowItem::DisableDraw() {
    if (ItemRecord* record = Bound(*this, "DG::RowItem::DisableDraw"))
        record->state.drawDisabled = true;
}

void DG::RowItem::EnableDraw() {
    if (ItemRecord* record = Bound(*this, "DG::RowItem::EnableDraw"))
        record->state.drawDisabled = false;
}

DG::PopUp::PopUp(const Panel& panel, short itemId) : RowItem(panel, itemId, "PopUp") {}

short DG::PopUp::GetSelectedItem() const {
    ItemRecord* record = Bound(*this, "DG::PopUp::GetSelectedItem");
    return record == nullptr ? 0 : record->state.selected;
}

short DG::ListView::GetSelectedItem(short from) const {
    ItemRecord* record = Bound(*this, "DG::ListView::GetSelectedItem");
    return record == nullptr || record->state.selected < from ? 0 : record->state.selected;
}

short DG::ListView::GetSelectedCount() const {
    ItemRecord* record = Bound(*this, "DG::ListView::GetSelectedCount");
    return record != nullptr && record->state.selected > 0 ? 1 : 0;
}

void DG::ListView::SetViewMode(short mode) {
    if (ItemRecord* record = Bound(*this, "DG::ListView::SetViewMode"))
        record->state.viewMode = mode;
}

short DG::ListView::GetViewMode() const {
    ItemRecord* record = Bound(*this, "DG::ListView::GetViewMode");
    return record == nullptr ? 0 : record->state.viewMode;
}

void DG::ListView::SetItemWidth(short width) {
    if (ItemRecord* record = Bound(*this, "DG::ListView::SetItemWidth"))
        record->state.itemWidth = width;
}

void DG::ListView::SetItemHeight(short height) {
    if (ItemRecord* record = Bound(*this, "DG::ListView::SetItemHeight"))
        record->state.itemHeight = height;
}

void DG::ListView::SetItemSize(short width, short height) {
    if (ItemRecord* record = Bound(*this, "DG::ListView::SetItemSize")) {
        record->state.itemWidth = width;
        record->state.itemHeight = height;
    }
}

short DG::ListView::GetItemWidth() const {
    ItemRecord* record = Bound(*this, "DG::ListView::GetItemWidth");
    return record == nullptr ? 0 : record->state.itemWidth;
}

short DG::ListView::GetItemHeight() const {
    ItemRecord* record = Bound(*this, "DG::ListView::GetItemHeight");
    return record == nullptr ? 0 : record->state.itemHeight;
}

DG::SingleSelListView::SingleSelListView(const Panel& panel, short itemId)
    : ListView(panel, itemId, "SingleSelListView") {}

// ---- List boxes ----

void DG::ListBox::SetTabFieldCount(short count) {
    ItemRecord* record = Bound(*this, "DG::ListBox::SetTabFieldCount");
    if (record == nullptr || count < 0)
        return;
    DialogItemState& state = record->state;
    // The fields share the width equally until the add-on or a test places them.
    state.tabFields.assign(count, TabFieldState());
    for (short t = 0; t < count; ++t) {
        state.tabFields[t].begin = static_cast<short>(state.width * t / count);
        state.tabFields[t].end = static_cast<short>(state.width * (t + 1) / count);
    }
    for (DialogRowState& row : state.rows)
        row.cells.resize(count);
}

short DG::ListBox::GetTabFieldCount() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetTabFieldCount");
    return record == nullptr ? 0 : static_cast<short>(record->state.tabFields.size());
}

void DG::ListBox::SetHeaderItemCount(short count) {
    if (ItemRecord* record = Bound(*this, "DG::ListBox::SetHeaderItemCount"))
        record->state.headerItemCount = count;
}

short DG::ListBox::GetHeaderItemCount() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetHeaderItemCount");
    return record == nullptr ? 0 : record->state.headerItemCount;
}

void DG::ListBox::SetTabFieldProperties(short tab, short begin, short end, short justification,
                                        short truncation, bool hasSeparator, bool status) {
    const char* call = "DG::ListBox::SetTabFieldProperties";
    ItemRecord* record = Bound(*this, call);
    int index = record == nullptr ? -1 : TabIndex(*record, tab, call);
    if (index >= 0)
        record->state.tabFields[index] =
            TabFieldState{begin, end, justification, truncation, hasSeparator, status};
}

short DG::ListBox::GetTabFieldBeginPosition(short tab) const {
    const char* call = "DG::ListBox::GetTabFieldBeginPosition";
    ItemRecord* record = Bound(*this, call);
    int index = record == nullptr ? -1 : TabIndex(*record, tab, call);
    return index < 0 ? 0 : record->state.tabFields[index].begin;
}

short DG::ListBox::GetTabFieldEndPosition(short tab) const {
    const char* call = "DG::ListBox::GetTabFieldEndPosition";
    ItemRecord* record = Bound(*this, call);
    int index = record == nullptr ? -1 : TabIndex(*record, tab, call);
    return index < 0 ? 0 : record->state.tabFields[index].end;
}

namespace {
// The cell of a list box, or null after recording misuse.
DialogCellState* Cell(ItemRecord& record, short row, short tab, const char* call) {
    int r = RowIndex(record, row, call);
    int t = r < 0 ? -1 : TabIndex(record, tab, call);
    return t < 0 ? nullptr : &record.state.rows[r].cells[t];
}

void SetCellIcon(ItemRecord* record, short row, short tab, const DG::Icon& icon, const char* call) {
    if (DialogCellState* cell = record == nullptr ? nullptr : Cell(*record, row, tab, call))
        cell->icon = std::make_shared<const DG::Icon>(icon);
}

DG::Icon CellIcon(ItemRecord* record, short row, short tab, const char* call) {
    DialogCellState* cell = record == nullptr ? nullptr : Cell(*record, row, tab, call);
    return cell == nullptr || cell->icon == nullptr ? DG::Icon() : *cell->icon;
}
} // namespace

void DG::ListBox::AppendItem() {
    if (ItemRecord* record = Bound(*this, "DG::ListBox::AppendItem")) {
        DialogRowState row;
        row.cells.resize(record->state.tabFields.size());
        record->state.rows.push_back(row);
    }
}

void DG::ListBox::DeleteItem(short row) {
    if (ItemRecord* record = Bound(*this, "DG::ListBox::DeleteItem"))
        DeleteRow(*record, row, "DG::ListBox::DeleteItem");
}

short DG::ListBox::GetItemCount() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetItemCount");
    return record == nullptr ? 0 : static_cast<short>(record->state.rows.size());
}

void DG::ListBox::SetTabItemText(short row, short tab, const GS::UniString& text) {
    const char* call = "DG::ListBox::SetTabItemText";
    ItemRecord* record = Bound(*this, call);
    if (DialogCellState* cell = record == nullptr ? nullptr : Cell(*record, row, tab, call))
        cell->text = text.Units();
}

GS::UniString DG::ListBox::GetTabItemText(short row, short tab) const {
    const char* call = "DG::ListBox::GetTabItemText";
    ItemRecord* record = Bound(*this, call);
    DialogCellState* cell = record == nullptr ? nullptr : Cell(*record, row, tab, call);
    return cell == nullptr ? GS::UniString() : GS::UniString(cell->text);
}

void DG::ListBox::SetTabItemIcon(short row, short tab, const Icon& icon) {
    const char* call = "DG::ListBox::SetTabItemIcon";
    SetCellIcon(Bound(*this, call), row, tab, icon, call);
}

DG::Icon DG::ListBox::GetTabItemIcon(short row, short tab) const {
    const char* call = "DG::ListBox::GetTabItemIcon";
    return CellIcon(Bound(*this, call), row, tab, call);
}

short DG::ListBox::GetItemHeight() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetItemHeight");
    return record == nullptr ? 0 : record->state.itemHeight;
}

short DG::ListBox::GetItemWidth() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetItemWidth");
    return record == nullptr ? 0 : static_cast<short>(record->state.width);
}

void DG::ListBox::SelectItem(short row) {
    const char* call = "DG::ListBox::SelectItem";
    if (ItemRecord* record = Bound(*this, call))
        SelectListRow(*record, row, call);
}

short DG::ListBox::GetSelectedItem(short from) const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetSelectedItem");
    return record == nullptr || record->state.selected < from ? 0 : record->state.selected;
}

short DG::ListBox::GetSelectedCount() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetSelectedCount");
    return record != nullptr && record->state.selected > 0 ? 1 : 0;
}

void DG::ListBox::DisableDraw() {
    if (ItemRecord* record = Bound(*this, "DG::ListBox::DisableDraw"))
        record->state.drawDisabled = true;
}

void DG::ListBox::EnableDraw() {
    if (ItemRecord* record = Bound(*this, "DG::ListBox::EnableDraw"))
        record->state.drawDisabled = false;
}

DG::SingleSelListBox::SingleSelListBox(const Panel& panel, short itemId)
    : ListBox(panel, itemId, "SingleSelListBox") {}

// ---- Plain DG calls ----

void DGEnableToolTips() {
    if (Entered("DGEnableToolTips"))
        ++Store().toolTipsEnabled;
}

void DGSetDialogZPosition(short dialogId, short position) {
    if (!Entered("DGSetDialogZPosition"))
        return;
    if (PanelById(dialogId) == nullptr)
        detail::RecordMisuse("DGSetDialogZPosition of dialog " + std::to_string(dialogId) +
                             ", which is not open");
}

namespace {
// The list box addressed by the plain calls, or null after recording misuse.
ItemRecord* ListBoxById(short panelId, short itemId, const char* call) {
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
        item->state.width += hGrow;
        item->state.height += vGrow;
    }
}

void DGSetFocus(short dialogId, short itemId) {
    const char* call = "DGSetFocus";
    if (!Entered(call))
        return;
    if (dialogId == 0)
        return;
    if (itemId == -1) {
        if (PanelById(dialogId) == nullptr)
            detail::RecordMisuse(std::string(call) + " of dialog " + std::to_string(dialogId) +
                                 ", which is not open");
        return;
    }
    ItemById(dialogId, itemId, call);
}
