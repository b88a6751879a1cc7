// DialogLists.cpp: the rows of pop-ups and list views, and list boxes with their tab fields.
#include "DialogState.hpp"
#include "hostsim/Detail.hpp"

#include <memory>
#include <string>

using namespace hostsim;
using namespace hostsim::dialogs;

// ---- Rows of pop-ups and list views ----

void DG::RowItem::AppendItem() {
    // Bound has already recorded misuse or a failed call when it returns null, so the method
    // returns without adding a row.
    ItemRecord* record = Bound(*this, "DG::RowItem::AppendItem");
    if (record == nullptr)
        return;
    // A row of a pop-up or list view has exactly one cell, which holds its text and icon;
    // SetItemText, GetItemText, SetItemIcon and GetItemIcon all use cells[0].
    DialogRowState row;
    row.cells.resize(1);
    record->state.rows.push_back(row);
    // A pop-up keeps some row selected, so its first appended row becomes selected; list views
    // stay at 0, meaning nothing selected, until a row is picked.
    if (record->state.kind == "PopUp" && record->state.selected == 0)
        record->state.selected = 1;
}

namespace {
// Deletes one row (0: all) of a pop-up, list view or list box, keeping the selection on its row.
void DeleteRow(ItemRecord& record, short row, const char* call) {
    DialogItemState& state = record.state;
    // Row 0 empties the item and drops the selection without going through RowIndex, so it is
    // never misuse, even on an empty item.
    if (row == 0) {
        state.rows.clear();
        state.selected = 0;
        return;
    }
    // RowIndex maps -1 to the bottom row and records misuse for any other row out of range, in
    // which case nothing is deleted.
    int index = RowIndex(record, row, call);
    if (index < 0)
        return;
    state.rows.erase(state.rows.begin() + index);
    // Callers number rows from 1 and the vector from 0, so the erased index i is compared with the
    // selection as row i + 1.
    const short deleted = static_cast<short>(index + 1);
    // Rows below the deleted one move up by one, so the selection follows its row: with 5 rows,
    // row 4 selected and row 2 deleted, the selection becomes 3. When the selected row itself is
    // deleted, a pop-up falls back to row 1 if rows remain; any other kind, or an emptied pop-up,
    // ends with no selection.
    if (state.selected > deleted)
        --state.selected;
    else if (state.selected == deleted)
        state.selected = state.kind == "PopUp" && !state.rows.empty() ? 1 : 0;
}

void SelectListRow(ItemRecord& record, short row, const char* call) {
    // Row 0 clears the selection only for list kinds; on a pop-up, row 0 goes on to RowIndex, is
    // recorded as misuse and leaves the selection as it was.
    if (row == 0 && record.state.kind != "PopUp") {
        record.state.selected = 0;
        return;
    }
    // Row -1 selects the bottom row; the selection is a single 1-based row number, so picking a
    // row replaces any earlier one.
    int index = RowIndex(record, row, call);
    if (index >= 0)
        record.state.selected = static_cast<short>(index + 1);
}
} // namespace

void DG::RowItem::DeleteItem(short row) {
    // Row 0 deletes every row; DeleteRow decides where the selection goes afterwards.
    if (ItemRecord* record = Bound(*this, "DG::RowItem::DeleteItem"))
        DeleteRow(*record, row, "DG::RowItem::DeleteItem");
}

short DG::RowItem::GetItemCount() const {
    ItemRecord* record = Bound(*this, "DG::RowItem::GetItemCount");
    // A failed bind reads as an empty item.
    return record == nullptr ? 0 : static_cast<short>(record->state.rows.size());
}

void DG::RowItem::SetItemText(short row, const GS::UniString& text) {
    const char* call = "DG::RowItem::SetItemText";
    if (ItemRecord* record = Bound(*this, call)) {
        // The text replaces the first cell's text as UTF-16 units; a row that is not there records
        // misuse and changes nothing.
        int index = RowIndex(*record, row, call);
        if (index >= 0)
            record->state.rows[index].cells[0].text = text.Units();
    }
}

GS::UniString DG::RowItem::GetItemText(short row) const {
    const char* call = "DG::RowItem::GetItemText";
    ItemRecord* record = Bound(*this, call);
    // The index is forced to -1 when the bind failed, so the return below never dereferences a
    // null record; both failures yield an empty string.
    int index = record == nullptr ? -1 : RowIndex(*record, row, call);
    return index < 0 ? GS::UniString() : GS::UniString(record->state.rows[index].cells[0].text);
}

void DG::RowItem::SetItemIcon(short row, const Icon& icon) {
    const char* call = "DG::RowItem::SetItemIcon";
    if (ItemRecord* record = Bound(*this, call)) {
        // The icon is copied into a new read-only shared object, so later changes to the caller's
        // icon do not reach the row.
        int index = RowIndex(*record, row, call);
        if (index >= 0)
            record->state.rows[index].cells[0].icon = std::make_shared<const Icon>(icon);
    }
}

DG::Icon DG::RowItem::GetItemIcon(short row) const {
    const char* call = "DG::RowItem::GetItemIcon";
    ItemRecord* record = Bound(*this, call);
    int index = record == nullptr ? -1 : RowIndex(*record, row, call);
    // A row whose icon was never set holds a null pointer and reads as a default Icon, the same
    // result as a failed bind or a row that is not there.
    if (index < 0 || record->state.rows[index].cells[0].icon == nullptr)
        return Icon();
    return *record->state.rows[index].cells[0].icon;
}

void DG::RowItem::SetItemStatus(short row, bool enabled) {
    const char* call = "DG::RowItem::SetItemStatus";
    if (ItemRecord* record = Bound(*this, call)) {
        // The enabled flag belongs to the row and is separate from the item's own enabled state.
        int index = RowIndex(*record, row, call);
        if (index >= 0)
            record->state.rows[index].enabled = enabled;
    }
}

void DG::RowItem::SelectItem(short row) {
    const char* call = "DG::RowItem::SelectItem";
    // Shares SelectListRow with ListBox::SelectItem, so pop-ups, list views and list boxes treat
    // rows 0 and -1 the same way.
    if (ItemRecord* record = Bound(*this, call))
        SelectListRow(*record, row, call);
}

void DG::RowItem::DisableDraw() {
    // Only a flag is set; it is not counted, so one EnableDraw clears any number of earlier
    // DisableDraw calls.
    if (ItemRecord* record = Bound(*this, "DG::RowItem::DisableDraw"))
        record->state.drawDisabled = true;
}

void DG::RowItem::EnableDraw() {
    if (ItemRecord* record = Bound(*this, "DG::RowItem::EnableDraw"))
        record->state.drawDisabled = false;
}

// The kind string "PopUp" is what AppendItem, DeleteRow, SelectListRow and SelectRow compare
// against to give pop-ups their always-selected rule.
DG::PopUp::PopUp(const Panel& panel, short itemId) : RowItem(panel, itemId, "PopUp") {}

short DG::PopUp::GetSelectedItem() const {
    ItemRecord* record = Bound(*this, "DG::PopUp::GetSelectedItem");
    // Returns 0 when nothing is selected or the bind failed.
    return record == nullptr ? 0 : record->state.selected;
}

short DG::ListView::GetSelectedItem(short from) const {
    ItemRecord* record = Bound(*this, "DG::ListView::GetSelectedItem");
    // Only one row can be selected, so `from` works as a threshold: with row 3 selected, from 1 to
    // 3 returns 3 and from 4 returns 0, which ends a caller's walk over selections after one step.
    return record == nullptr || record->state.selected < from ? 0 : record->state.selected;
}

short DG::ListView::GetSelectedCount() const {
    ItemRecord* record = Bound(*this, "DG::ListView::GetSelectedCount");
    // With a single selection the count is only ever 0 or 1.
    return record != nullptr && record->state.selected > 0 ? 1 : 0;
}

void DG::ListView::SetViewMode(short mode) {
    // The mode is stored as given, with no range check.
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
    // Sets both sizes under a single entered call, so a failure injected for this call leaves both
    // unchanged.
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
    // A negative count is ignored without recording misuse; 0 removes every field and, through the
    // loop below, every cell.
    ItemRecord* record = Bound(*this, "DG::ListBox::SetTabFieldCount");
    if (record == nullptr || count < 0)
        return;
    // Any earlier field settings are lost, since the fields are rebuilt from defaults on each
    // call.
    DialogItemState& state = record->state;
    // The fields share the width equally until the add-on or a test places them.
    state.tabFields.assign(count, TabFieldState());
    for (short t = 0; t < count; ++t) {
        // Integer division places the cuts so each end is the next field's begin and the last ends
        // at the full width: width 300 and count 3 give 0-100, 100-200 and 200-300; width 100 and
        // count 3 give 0-33, 33-66 and 66-100.
        state.tabFields[t].begin = static_cast<short>(state.width * t / count);
        state.tabFields[t].end = static_cast<short>(state.width * (t + 1) / count);
    }
    // Every row gets one cell per field; resize keeps the cells of fields that remain and drops
    // those beyond the new count, together with their texts and icons.
    for (DialogRowState& row : state.rows)
        row.cells.resize(count);
}

short DG::ListBox::GetTabFieldCount() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetTabFieldCount");
    return record == nullptr ? 0 : static_cast<short>(record->state.tabFields.size());
}

void DG::ListBox::SetHeaderItemCount(short count) {
    // The header count is stored as given; nothing else in these lists reads it.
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
    // The whole field is replaced, so begin and end here override the equal split; fields number
    // from 1, and a tab that is not there records misuse through TabIndex and changes nothing.
    if (index >= 0)
        record->state.tabFields[index] =
            TabFieldState{begin, end, justification, truncation, hasSeparator, status};
}

short DG::ListBox::GetTabFieldBeginPosition(short tab) const {
    const char* call = "DG::ListBox::GetTabFieldBeginPosition";
    ItemRecord* record = Bound(*this, call);
    int index = record == nullptr ? -1 : TabIndex(*record, tab, call);
    // A failed bind or a missing tab reads as position 0.
    return index < 0 ? 0 : record->state.tabFields[index].begin;
}

short DG::ListBox::GetTabFieldEndPosition(short tab) const {
    const char* call = "DG::ListBox::GetTabFieldEndPosition";
    ItemRecord* record = Bound(*this, call);
    int index = record == nullptr ? -1 : TabIndex(*record, tab, call);
    return index < 0 ? 0 : record->state.tabFields[index].end;
}

namespace hostsim::dialogs {
namespace {

// The cell of a list box, or null after recording misuse.
DialogCellState* Cell(ItemRecord& record, short row, short tab, const char* call) {
    // The tab is checked only once the row is valid, so one bad call records a single misuse for
    // whichever index fails first.
    int r = RowIndex(record, row, call);
    int t = r < 0 ? -1 : TabIndex(record, tab, call);
    return t < 0 ? nullptr : &record.state.rows[r].cells[t];
}

} // namespace

void SetCellIcon(ItemRecord* record, short row, short tab, const DG::Icon& icon, const char* call) {
    // A null record means Bound already failed and recorded it, so nothing more is recorded here.
    if (DialogCellState* cell = record == nullptr ? nullptr : Cell(*record, row, tab, call))
        cell->icon = std::make_shared<const DG::Icon>(icon);
}

DG::Icon CellIcon(ItemRecord* record, short row, short tab, const char* call) {
    DialogCellState* cell = record == nullptr ? nullptr : Cell(*record, row, tab, call);
    // A cell whose icon was never set reads as a default Icon, like a failed call.
    return cell == nullptr || cell->icon == nullptr ? DG::Icon() : *cell->icon;
}

} // namespace hostsim::dialogs

void DG::ListBox::AppendItem() {
    if (ItemRecord* record = Bound(*this, "DG::ListBox::AppendItem")) {
        DialogRowState row;
        // New rows get one empty cell per current tab field; before SetTabFieldCount there are no
        // fields, so every cell call on such rows records misuse through TabIndex. Unlike
        // RowItem::AppendItem, the new row is never selected.
        row.cells.resize(record->state.tabFields.size());
        record->state.rows.push_back(row);
    }
}

void DG::ListBox::DeleteItem(short row) {
    // Uses the same DeleteRow as pop-ups; a list box losing its selected row ends with no
    // selection.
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
    // Both a bad row and a bad tab leave the cell unchanged after recording misuse.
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
    // The possibly null record from Bound is passed on, so a failed bind reaches SetCellIcon as a
    // null record.
    SetCellIcon(Bound(*this, call), row, tab, icon, call);
}

DG::Icon DG::ListBox::GetTabItemIcon(short row, short tab) const {
    const char* call = "DG::ListBox::GetTabItemIcon";
    return CellIcon(Bound(*this, call), row, tab, call);
}

short DG::ListBox::GetItemHeight() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetItemHeight");
    // The height comes from the resource, the default of 18 set when the item is built, or a
    // test's SetListRowHeight.
    return record == nullptr ? 0 : record->state.itemHeight;
}

short DG::ListBox::GetItemWidth() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetItemWidth");
    // Returns the item's full width, the same width SetTabFieldCount divides among its fields.
    return record == nullptr ? 0 : static_cast<short>(record->state.width);
}

void DG::ListBox::SelectItem(short row) {
    const char* call = "DG::ListBox::SelectItem";
    if (ItemRecord* record = Bound(*this, call))
        SelectListRow(*record, row, call);
}

short DG::ListBox::GetSelectedItem(short from) const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetSelectedItem");
    // Same single-selection threshold as ListView::GetSelectedItem.
    return record == nullptr || record->state.selected < from ? 0 : record->state.selected;
}

short DG::ListBox::GetSelectedCount() const {
    ItemRecord* record = Bound(*this, "DG::ListBox::GetSelectedCount");
    return record != nullptr && record->state.selected > 0 ? 1 : 0;
}

void DG::ListBox::DisableDraw() {
    // Like RowItem::DisableDraw, only a flag that does not nest.
    if (ItemRecord* record = Bound(*this, "DG::ListBox::DisableDraw"))
        record->state.drawDisabled = true;
}

void DG::ListBox::EnableDraw() {
    if (ItemRecord* record = Bound(*this, "DG::ListBox::EnableDraw"))
        record->state.drawDisabled = false;
}

// The kind "SingleSelListBox" is what IsListBox tests, so only this kind counts as a list box for
// the test-facing user actions.
DG::SingleSelListBox::SingleSelListBox(const Panel& panel, short itemId)
    : ListBox(panel, itemId, "SingleSelListBox") {}
