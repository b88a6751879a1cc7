// VariationNameIndex.cpp
#include "controllers/VariationNameIndex.hpp"

namespace pelmo {

// Groups the variations by colour object, a counting sort in two passes: count per colour slot,
// then place each entry at its slot's next free position, keeping list order.
VariationNameIndex::VariationNameIndex(const ProductDB& catalogue) {
    const ProductDB::Range<ProductVariation> list = catalogue.Variations();
    if (list.empty())
        return;
    // The list is read by position from its first element, so its variations are taken as one
    // contiguous array.
    variations = &*list.begin();
    const auto count = static_cast<std::size_t>(list.size());

    // Variations of one colour mostly follow each other: the slot of the last colour is
    // reused without a lookup.
    std::vector<std::uint32_t> slotOf(count);
    std::vector<std::uint32_t> sizes;
    const Color* lastColor = nullptr;
    std::uint32_t lastSlot = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Color* color = variations[i]->color.get();
        // The i == 0 test makes the first variation create a slot even when its colour pointer is
        // null and so equals lastColor.
        if (color != lastColor || i == 0) {
            // A colour seen before keeps its first slot. Colours A, A, B, A give slots 0, 0, 1, 0
            // and sizes 3 and 1.
            const auto inserted =
                colorSlots.emplace(color, static_cast<std::uint32_t>(colorSlots.size()));
            if (inserted.second)
                sizes.push_back(0);
            lastColor = color;
            lastSlot = inserted.first->second;
        }
        slotOf[i] = lastSlot;
        ++sizes[lastSlot];
    }

    // Prefix sums of the sizes. For sizes 3 and 1, offsets is 0, 3, 4, so slot 0 owns entries 0 to
    // 2 and slot 1 owns entry 3.
    offsets.assign(sizes.size() + 1, 0);
    for (std::size_t s = 0; s < sizes.size(); ++s)
        offsets[s + 1] = offsets[s] + sizes[s];
    entries.resize(count);
    // next starts at each slot's first position and advances as entries are placed. In the
    // example, the A variations at list positions 0, 1 and 3 fill entries 0 to 2.
    std::vector<std::uint32_t> next(offsets.begin(), offsets.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const ProductVariation& variation = *variations[i];
        entries[next[slotOf[i]]++] =
            Entry{variation.texture.get(), variation.product.get(), static_cast<std::uint32_t>(i)};
    }
}

const std::shared_ptr<ProductVariation>*
VariationNameIndex::Find(const Color& color, const Texture& texture, const Product& product,
                         const std::u16string& name) const {
    const auto slot = colorSlots.find(&color);
    if (slot == colorSlots.end())
        return nullptr;
    for (std::uint32_t k = offsets[slot->second]; k < offsets[slot->second + 1]; ++k) {
        const Entry& entry = entries[k];
        // Texture and product are compared as pointers first, so the name is read only for
        // variations that match both.
        if (entry.texture == &texture && entry.product == &product &&
            variations[entry.position]->name == name)
            return &variations[entry.position];
    }
    return nullptr;
}

} // namespace pelmo
