// VariationNameIndex.cpp
#include "controllers/VariationNameIndex.hpp"

#include <functional>

namespace pelmo {

namespace {

std::uint64_t _HashName(const std::u16string& name) { return std::hash<std::u16string>()(name); }

} // namespace

VariationNameIndex::VariationNameIndex(const ProductDB& catalogue) {
    const ProductDB::Range<ProductVariation> list = catalogue.Variations();
    if (list.empty())
        return;
    variations = &*list.begin();
    std::size_t slotCount = 16;
    while (slotCount < 2 * list.size())
        slotCount *= 2;
    slots.resize(slotCount);
    for (std::size_t position = 0; position < list.size(); ++position) {
        const std::u16string& name = variations[position]->name;
        const std::uint64_t hash = _HashName(name);
        Slot& slot = slots[_SlotOf(name, hash)];
        if (!slot.position) // else an earlier variation of the name stays
            slot = Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(position + 1)};
    }
}

std::size_t VariationNameIndex::_SlotOf(const std::u16string& name, std::uint64_t hash) const {
    const auto low = static_cast<std::uint32_t>(hash);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash >> 32 ^ hash) & mask;
    while (slots[i].position &&
           (slots[i].hash != low || variations[slots[i].position - 1]->name != name))
        i = (i + 1) & mask;
    return i;
}

const std::shared_ptr<ProductVariation>*
VariationNameIndex::Find(const std::u16string& name) const {
    if (slots.empty())
        return nullptr;
    const Slot& slot = slots[_SlotOf(name, _HashName(name))];
    return slot.position ? &variations[slot.position - 1] : nullptr;
}

} // namespace pelmo
