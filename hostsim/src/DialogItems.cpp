// DialogItems.cpp: items, their text and icon properties, and scroll bars.
#include "DialogState.hpp"
#include "hostsim/Detail.hpp"

#include <algorithm>
#include <memory>
#include <string>

using namespace hostsim;
using namespace hostsim::dialogs;

// ---- Items ----

short DG::ItemBase::GetPanelId() const {
    // The result of Enter is ignored. The panel is found by serial, and 0 is returned once the
    // panel is gone.
    detail::Enter("DG::ItemBase::GetPanelId");
    PanelRecord* record = PanelBySerial(panelSerial);
    return record == nullptr ? 0 : record->state.resId;
}

DG::Item::Item(const Panel& panel, short itemId, const char* kind) : ItemBase(panel, itemId) {
    // The call name is built from the kind, e.g. "DG::Button::Button".
    detail::Enter((std::string("DG::") + kind + "::" + kind).c_str());
    PanelRecord* record = PanelBySerial(panel.Serial());
    if (record == nullptr) {
        detail::RecordMisuse(std::string("DG::") + kind + " made on a panel that is gone");
        return;
    }
    const std::string name = ItemName(record->state.resId, itemId);
    auto found = record->items.find(itemId);
    // For an id the resource lacks, a record is made from an empty resource of this kind after
    // recording misuse, so later calls on the item find it.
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
    // Removes every attachment made through this item object, so no observer stays reachable
    // through a destroyed item.
    attachments.erase(std::remove_if(attachments.begin(), attachments.end(),
                                     [this](const Attachment& a) { return a.item == this; }),
                      attachments.end());
}

void DG::Item::Attach(ItemObserver& observer) {
    ItemRecord* record = Bound(*this, "DG::Item::Attach");
    if (record == nullptr)
        return;
    // Attaching the same observer to the same item object twice keeps a single entry.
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
    // Detaching an observer that is not attached records misuse and changes nothing.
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
    // Only counts the request; nothing is drawn.
    if (ItemRecord* record = Bound(*this, "DG::Item::Redraw"))
        ++record->state.redrawCount;
}

GS::UniString DG::ItemTextProperty::GetText() const {
    // The property reaches its item through dynamic_cast. A property object that is not an Item
    // reads as empty and ignores writes.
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
    // An item with no icon set gives a default-constructed Icon.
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
        // Raising min above max lifts max and value with it: min 0, max 10 and value 5 become 20,
        // 20 and 20 after SetMin(20).
        record->state.max = std::max(record->state.max, value);
        record->state.value = std::max(record->state.value, value);
    }
}

void DG::ScrollBar::SetMax(Int32 value) {
    if (ItemRecord* record = Bound(*this, "DG::ScrollBar::SetMax")) {
        record->state.max = value;
        // Lowering max below min pulls min and value down with it: from min 0 and value 5,
        // SetMax(-3) gives -3 for min, max and value.
        record->state.min = std::min(record->state.min, value);
        record->state.value = std::min(record->state.value, value);
    }
}
