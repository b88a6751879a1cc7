// DialogPanels.cpp: the observers' base handlers, panels, modal dialogs with their modal loop,
// and palettes.
#include "DialogState.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Resources.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace hostsim;
using namespace hostsim::dialogs;

// ---- Observers ----

DG::PanelObserver::~PanelObserver() {
    // Every live panel is scanned, since the observer keeps no list of where it is attached; each
    // panel that still held it loses the pointer and records one misuse, so later notifications
    // never reach the destroyed observer.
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
    // The base handler only counts the call for BaseHandlerCalls and ignores the accept flag, so a
    // close stays accepted unless some observer sets it to false.
    CountPanelBase(event, "PanelCloseRequested");
}

void DG::PanelObserver::PanelIdle(const PanelIdleEvent& event) {
    // Only counts the call under the panel's resource id and item id 0.
    CountPanelBase(event, "PanelIdle");
}

DG::ItemObserver::~ItemObserver() {
    // The same scan as for panel observers, over every item of every live panel; each item that
    // still held this observer loses all such attachments and records one misuse.
    for (auto& panel : Store().panels)
        for (auto& item : panel.second.items) {
            auto& attachments = item.second.attachments;
            auto kept = std::remove_if(attachments.begin(), attachments.end(),
                                       [this](const Attachment& a) { return a.observer == this; });
            // remove_if returns the end when nothing matched, so items without this observer are
            // skipped without a message.
            if (kept == attachments.end())
                continue;
            attachments.erase(kept, attachments.end());
            detail::RecordMisuse("an item observer was destroyed while attached to " +
                                 ItemName(panel.second.state.resId, item.first));
        }
}

void DG::ItemObserver::ItemChanged(const ItemChangeEvent& event) {
    // Each base item handler only adds one to the count kept per resource id, item id and handler
    // name.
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
    // The entered call is named after the derived constructor, so call logs and injected failures
    // see ModalDialog or Palette rather than Panel.
    detail::Enter(kind == ModalKind ? "DG::ModalDialog::ModalDialog" : "DG::Palette::Palette");
    // A foreign module is recorded as misuse but the panel is still built from the resource id.
    if (module != ACAPI_GetOwnResModule() || iconModule != ACAPI_GetOwnResModule())
        detail::RecordMisuse("dialog " + std::to_string(resId) +
                             " made with a module that is not the add-on's");
    // Serials only grow and survive Reset, so a panel object left from before a Reset never finds
    // a record made after it.
    serial = ++Store().nextSerial;
    PanelRecord& record = Store().panels[serial];
    record.panel = this;
    record.state.resId = resId;
    record.state.modal = kind == ModalKind;
    // Without a resource the record stays, with no items and the default title, so panel calls
    // still work while item calls on it record misuse through Bound.
    const DialogResource* resource = FindDialog(resId);
    if (resource == nullptr) {
        detail::RecordMisuse("dialog " + std::to_string(resId) +
                             " is not in the add-on's resources");
        return;
    }
    record.state.title = resource->title;
    // Items are keyed by their resource id, so a later item with a duplicate id overwrites the
    // earlier one's state.
    for (const DialogItemResource& item : resource->items)
        record.items[item.id].state = FromResource(item);
}

// Erasing the record drops its observers and items together; item objects that outlive the panel
// then fail in Bound.
DG::Panel::~Panel() { Store().panels.erase(serial); }

short DG::Panel::GetId() const {
    detail::Enter("DG::Panel::GetId");
    PanelRecord* record = PanelBySerial(serial);
    // Returns 0 once the panel's record is gone.
    return record == nullptr ? 0 : record->state.resId;
}

void DG::Panel::Attach(PanelObserver& observer) {
    if (!Entered("DG::Panel::Attach"))
        return;
    // Attaching the same observer twice is a silent no-op, so one Detach undoes any number of
    // Attach calls.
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
    // Detaching an observer that is not attached records misuse and otherwise changes nothing.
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
    // itemsEnabled keeps the last panel-wide setting; later per-item changes do not update it.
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
    // A gone panel reads as an empty title.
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
    // The serial is kept because the record pointer can go stale: a scripted action may destroy
    // the panel, and erasing it from the map invalidates the pointer.
    const int serial = Serial();
    PanelRecord* record = PanelBySerial(serial);
    if (record == nullptr)
        return false;
    // A nested Invoke on the same dialog is refused, so one script runs at a time per panel.
    if (record->running) {
        detail::RecordMisuse("Invoke of dialog " + std::to_string(record->state.resId) +
                             " while it runs");
        return false;
    }
    std::vector<std::function<void()>> script;
    // Each Invoke takes the oldest script queued for this resource id; with none queued the loop
    // runs no actions and the dialog ends as Cancel.
    auto& queue = Store().scripts[record->state.resId];
    if (!queue.empty()) {
        script = std::move(queue.front());
        queue.pop_front();
    }
    // Opening resets the close state, so invoking the same dialog again does not return its
    // previous result.
    record->running = true;
    record->state.visible = true;
    record->state.closed = false;
    record->state.closeResponse = 0;
    // The modal loop is an event loop of its own: posted closes are delivered after each of
    // its actions, even when Invoke itself runs inside a user action.
    const int outerDepth = Store().actionDepth;
    // Zeroing the depth makes each scripted UserAction the outermost one, so its end delivers
    // pending closes; leave restores the outer depth.
    Store().actionDepth = 0;
    // leave runs on both the normal and the exception path and looks the record up again, since
    // the panel may be gone.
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
            // Looked up again after every action; the loop stops at the first accepted close, so
            // if the first action's handler posts Accept, the rest of the script is skipped.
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
    // A panel destroyed during its own loop reads as not accepted.
    if (record == nullptr)
        return false;
    // A loop that ended without an accepted close ends as Cancel.
    if (!record->state.closed) {
        record->state.closed = true;
        record->state.closeResponse = Cancel;
    }
    // Only Accept returns true; Cancel and any other response return false.
    return record->state.closeResponse == Accept;
}

void DG::ModalDialog::PostCloseRequest(ModalResponse response) {
    if (!Entered("DG::ModalDialog::PostCloseRequest"))
        return;
    // A later post replaces one not yet delivered.
    if (PanelRecord* record = PanelBySerial(Serial()))
        record->pendingClose = static_cast<short>(response);
    // Outside any user action the close is delivered at once; inside one it waits until the
    // outermost action ends, so the handler that posted it finishes first.
    if (Store().actionDepth == 0)
        DeliverPendingCloses();
}

// Only enters the call; no state changes.
void DG::ModelessBase::Activate() { detail::Enter("DG::ModelessBase::Activate"); }

void DG::ModelessBase::Show(short) {
    if (Entered("DG::ModelessBase::Show"))
        if (PanelRecord* record = PanelBySerial(Serial())) {
            // Showing also clears `closed`, so a palette hidden by an accepted close can be shown
            // again.
            record->state.visible = true;
            record->state.closed = false;
        }
}

void DG::ModelessBase::BringToFront() { detail::Enter("DG::ModelessBase::BringToFront"); }

void DG::ModelessBase::Hide() {
    // Hiding neither marks the panel closed nor asks its observers.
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
    // Unlike PostCloseRequest, this delivers at once even inside a user action, always with
    // Cancel; if accepted, the palette is hidden.
    if (Entered("DG::ModelessBase::SendCloseRequest"))
        DeliverClose(Serial(), ModalDialog::Cancel);
}

void DG::ModelessBase::SetStatus(short status) {
    // The status is stored as given.
    if (Entered("DG::ModelessBase::SetStatus"))
        if (PanelRecord* record = PanelBySerial(Serial()))
            record->state.status = status;
}

void DG::ModelessBase::BeginEventProcessing() {
    // Only a flag is set; no events are processed here.
    if (Entered("DG::ModelessBase::BeginEventProcessing"))
        if (PanelRecord* record = PanelBySerial(Serial()))
            record->state.processingEvents = true;
}

DG::Palette::Palette(GSResModule module, short resId, GSResModule iconModule)
    : ModelessBase(module, resId, iconModule, PaletteKind) {}
