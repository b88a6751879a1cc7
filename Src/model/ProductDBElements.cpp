/*
 * Implements the catalogue elements: printing, gloss numbers parsed from ids, colour display
 * names, the colour chart's grid and the one-time binding and naming of product variations. Print
 * wraps each kind's PrintImpl between braces with the element's id. A colour chart keeps its grid
 * together with an open-addressing set of the ids in non-empty slots. AddColor claims the id first
 * and releases it when the position is rejected. It also releases the id of any colour it
 * overwrites, so the set always matches the grid.
 */
#include "model/ProductDBElements.hpp"

#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

namespace pelmo {

const char* const ProductDBElement::ExcludeCode = "en";
std::u16string Texture::NullTextureID = u"no";
bool Color::useNCS = false;

namespace {

const char* const ColorIconFile = "color_icon_prototype.png";

std::ostream& _PrintName(std::ostream& os, const std::u16string& name) {
    // Names go through the same UTF-8 conversion that IdStr uses for the id.
    return os << "(" << lumvex::S(name) << ")";
}

} // namespace

// ProductDBElement

std::string ProductDBElement::IdStr() const { return lumvex::S(id); }

std::ostream& ProductDBElement::Print(std::ostream& os) const {
    os << "{" << IdStr() << " ";
    PrintImpl(os);
    os << " } ";
    return os;
}

void ProductDBElement::PrintImpl(std::ostream& os) const { _PrintName(os, name); }

bool ProductDBElement::IsExcluded() const {
    // Most elements carry no codes: no search text is made for them.
    return !exclude.empty() && exclude.count(ExcludeCode) != 0;
}

// Texture

void Texture::PrintImpl(std::ostream& os) const {
    _PrintName(os, name) << std::endl;
    if (!gsm.empty())
        os << "\tGSM file: " << gsm;
    else
        os << "\tNo GSM file";
    os << std::endl;
}

// Gloss

void Gloss::InitNumericalValue() {
    static const std::string prefix = "G";
    // Drops the prefix's length without checking it: X35 reads as 35.
    const std::string rest = IdStr().substr(prefix.size());
    // Only the part after the last dash is read, so "G10-20" gives rest "10-20" and value 20,
    // while "G35" gives 35.
    const std::string::size_type dash = rest.find('-');
    const std::string number = dash == std::string::npos ? rest : rest.substr(dash + 1);
    value = static_cast<std::uint32_t>(std::stoul(number, nullptr, 10));
}

void Gloss::PrintImpl(std::ostream& os) const {
    _PrintName(os, name) << std::endl;
    os << "\tValue: " << value << std::endl;
}

// Color

std::u16string Color::DisplayName() const {
    // In NCS mode the code is returned as stored, even when it is empty.
    if (useNCS)
        return ncs;
    if (!id.empty() && !name.empty())
        return id + u" " + name;
    return std::u16string();
}

void Color::PrintImpl(std::ostream& os) const {
    _PrintName(os, name) << std::endl;
    os << "\tNCS: " << lumvex::S(ncs) << std::endl;
    os << "\tRGB: (" << r << ", " << g << ", " << b << ")" << std::endl;
    os << "\tLuminance: " << luminance << std::endl;
}

// ColorChart

std::uint64_t ColorChart::GridSlots() const {
    // Every row has the first row's length, so rows times that length counts all slots: 3 rows of
    // 4 give 12.
    return grid.empty() ? 0 : static_cast<std::uint64_t>(grid.size()) * grid.front().size();
}

std::uint64_t ColorChart::GridSlotsWith(unsigned row, unsigned column) const {
    // The grid only grows to cover the position, so a 3x4 grid with (5, 2) gives 5 rows of 4, 20
    // slots. The 64-bit product keeps 10000 x 10000 from overflowing.
    const std::uint64_t rows = std::max<std::uint64_t>(grid.size(), row);
    const std::uint64_t columns =
        std::max<std::uint64_t>(grid.empty() ? 0 : grid.front().size(), column);
    return rows * columns;
}

bool ColorChart::FitsGrid(unsigned row, unsigned column) const {
    return GridSlotsWith(row, column) <= MaxGridSlots;
}

std::size_t ColorChart::_FindIdSlot(const std::u16string& id, std::size_t hash) const {
    // The mask works because the slot count is a power of two. Probing stops at the matching id or
    // at an empty slot, which the half-full rule guarantees exists. Comparing hashes first spares
    // most string comparisons.
    const std::size_t mask = gridColorIds.size() - 1;
    std::size_t i = hash & mask;
    while (gridColorIds[i].used && (gridColorIds[i].hash != hash || gridColorIds[i].id != id))
        i = (i + 1) & mask;
    return i;
}

bool ColorChart::_InsertId(const std::u16string& id) {
    // The table grows before inserting, so at most half its slots are used. The first insert makes
    // 16 slots; 8 ids fit, and the 9th doubles the table to 32.
    if (2 * (gridColorCount + 1) > gridColorIds.size()) {
        std::vector<IdSlot> old(std::max<std::size_t>(16, 2 * gridColorIds.size()));
        old.swap(gridColorIds);
        // Entries are placed again from their stored hash, without hashing the id anew.
        for (IdSlot& slot : old)
            if (slot.used)
                gridColorIds[_FindIdSlot(slot.id, slot.hash)] = std::move(slot);
    }
    const std::size_t hash = std::hash<std::u16string>()(id);
    IdSlot& slot = gridColorIds[_FindIdSlot(id, hash)];
    // An id already present leaves the table as it is and tells AddColor to keep the colour's
    // first position.
    if (slot.used)
        return false;
    slot.hash = hash;
    slot.id = id;
    slot.used = true;
    ++gridColorCount;
    return true;
}

void ColorChart::_EraseId(const std::u16string& id) {
    if (gridColorIds.empty())
        return;
    std::size_t i = _FindIdSlot(id, std::hash<std::u16string>()(id));
    if (!gridColorIds[i].used)
        return;
    // Backward-shift deletion: later entries of the probe run move into the gap so that every
    // entry stays reachable from its home slot without tombstones.
    const std::size_t mask = gridColorIds.size() - 1;
    for (std::size_t j = (i + 1) & mask; gridColorIds[j].used; j = (j + 1) & mask) {
        // With 8 slots and a gap at 2, an entry at 3 whose home is 3 stays, since 0 < 1. An entry
        // at 4 with home 1 moves into the gap, since 3 >= 2.
        const std::size_t home = gridColorIds[j].hash & mask;
        // The entry at j may fill the gap at i unless its home lies cyclically in (i, j].
        if (((j - home) & mask) >= ((j - i) & mask)) {
            gridColorIds[i] = std::move(gridColorIds[j]);
            i = j;
        }
    }
    // The slot vacated last is cleared; the loop stopped at the run's first empty slot.
    gridColorIds[i].used = false;
    gridColorIds[i].id.clear();
    --gridColorCount;
}

void ColorChart::AddColor(const std::shared_ptr<Color>& color, unsigned row, unsigned column) {
    // The id is claimed first, so a duplicate colour returns before any position check. A rejected
    // position releases the id again before throwing, leaving the same set of ids as before.
    if (!_InsertId(color->id))
        return;
    if (row < 1 || column < 1 || row > MaxGridCoordinate || column > MaxGridCoordinate ||
        !FitsGrid(row, column)) {
        _EraseId(color->id);
        throw lumvex::LumvexException("Invalid color position: row " + std::to_string(row) +
                                      ", column " + std::to_string(column) + " in color chart " +
                                      IdStr());
    }

    const std::size_t firstRowLength = grid.empty() ? 0 : grid.front().size();
    // New rows take the greater of the grid's width and the column. All rows widen only when the
    // column lies past the first row's end, so every row keeps one length. For example, a 2x4 grid
    // given (1, 6) becomes 2x6.
    while (grid.size() < row)
        grid.emplace_back(std::max<std::size_t>(firstRowLength, column));
    if (grid.front().size() < column)
        for (auto& slots : grid)
            slots.resize(column);

    // The colour being replaced gives up its id, so the id set keeps to the placed colours.
    std::shared_ptr<Color>& slot = grid[row - 1][column - 1];
    if (slot)
        _EraseId(slot->id);
    slot = color;
}

bool ColorChart::ContainsColor(const std::u16string& colorId) const {
    // An empty table has no slot to probe, and _FindIdSlot needs at least one.
    return !gridColorIds.empty() &&
           gridColorIds[_FindIdSlot(colorId, std::hash<std::u16string>()(colorId))].used;
}

std::vector<std::shared_ptr<Color>> ColorChart::GetColorPage(unsigned start, unsigned count) const {
    // One placeholder, made on the first call, is shared by every page of every chart.
    static const std::shared_ptr<Color> dummyColor = DummyColor();
    std::vector<std::shared_ptr<Color>> page;
    if (grid.empty())
        return page;

    const std::size_t rowLength = grid.front().size();
    // With rows of 10 and count 4, rightmostStart is 7, so start 9 reads as 7 and the page covers
    // columns 7 to 10. When count is at least the row length, pages start at column 1.
    const std::size_t rightmostStart = (rowLength > count ? rowLength - count : 0) + 1;
    // A start of 0 reads as the first column.
    const std::size_t first = std::max<std::size_t>(1, std::min<std::size_t>(start, rightmostStart));
    // Each row adds exactly count entries in row order, so a page holds rows times count colours.
    page.reserve(grid.size() * count);
    for (const auto& slots : grid) {
        for (std::size_t column = first; column < first + count; ++column) {
            // Columns past a row's end and null slots both yield the placeholder.
            const bool filled = column <= slots.size() && slots[column - 1];
            page.push_back(filled ? slots[column - 1] : dummyColor);
        }
    }
    return page;
}

std::shared_ptr<Color> ColorChart::DummyColor() {
    auto color = std::make_shared<Color>();
    color->r = color->g = color->b = 1.0;
    color->luminance = 0.0;
    color->icon = ColorIconFile;
    return color;
}

void ColorChart::PrintImpl(std::ostream& os) const {
    _PrintName(os, name) << std::endl;
    // The type is switched on as its number, so values outside the enum still print.
    switch (static_cast<std::uint16_t>(type)) {
    case 0:
        os << "\t None_WTF?!";
        break;
    case 1:
        os << "\t interior";
        break;
    case 2:
        os << "\t exterior";
        break;
    case 3:
        os << "\t interior/exterior";
        break;
    default:
        os << "\t WTF?!";
        break;
    }
    os << std::endl;
}

// Product

void Product::PrintImpl(std::ostream& os) const {
    _PrintName(os, name) << std::endl;
    os << "\tIcon: " << icon << std::endl;
}

// ProductVariation

void ProductVariation::Init(const std::shared_ptr<Texture>& texture_,
                            const std::shared_ptr<ColorChart>& chart_,
                            const std::shared_ptr<Color>& color_,
                            const std::shared_ptr<Product>& product_) {
    // Any one bound reference counts as initialised, so a partly bound variation also rejects the
    // call.
    if (color || product || chart || texture)
        throw lumvex::LumvexException("Error! ProductVariation already initialized!");
    color = color_;
    product = product_;
    chart = chart_;
    texture = texture_;
}

std::u16string ProductVariation::ComposeMaterialName(std::u16string infix) const {
    static constexpr std::u16string_view prefix = u"Pelmo";
    std::u16string composed;
    // Reserving the sum of the three lengths lets the appends run without reallocating.
    composed.reserve(prefix.size() + infix.size() + name.size());
    composed.append(prefix).append(infix).append(name);
    return composed;
}

void ProductVariation::PrintImpl(std::ostream& os) const {
    _PrintName(os, name) << std::endl;
    os << "\tBaser: " << lumvex::S(baser) << std::endl;
    // Unbound references print as "-" so an unfinished variation can still be printed.
    os << "\tShininess: " << std::endl;
    if (gloss)
        gloss->Print(os);
    else
        os << "-";
    os << "\tColor: " << std::endl;
    if (color)
        color->Print(os);
    else
        os << "-";
    os << "\tProduct: " << std::endl;
    if (product)
        product->Print(os);
    else
        os << "-";
}

} // namespace pelmo
