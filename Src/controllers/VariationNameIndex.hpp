// VariationNameIndex.hpp: the variations of a loaded catalogue found by their elements and
// name, so that a lookup reads only the variations of one colour.
#pragma once

#include "model/ProductDB.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pelmo {

// Built once over a catalogue that no longer changes; the catalogue must outlive the index.
//
// The import binds every variation to the catalogue's listed colour, texture and product of
// its ids, and a variation's name holds those ids, so the first variation of a name among
// those of these three elements is the first of that name in the whole list: the one
// ProductDB::GetVariation finds.
class VariationNameIndex {
public:
    explicit VariationNameIndex(const ProductDB& catalogue);

    // The first listed variation of these element objects with this name; null when none has
    // it.
    const std::shared_ptr<ProductVariation>* Find(const Color& color, const Texture& texture,
                                                  const Product& product,
                                                  const std::u16string& name) const;

private:
    // A variation with the elements that tell it from the others of its colour without
    // reading its name.
    struct Entry {
        const Texture* texture = nullptr;
        const Product* product = nullptr;
        std::uint32_t position = 0; // in the catalogue's list
    };

    const std::shared_ptr<ProductVariation>* variations = nullptr;
    // Slot of each colour that variations refer to.
    std::unordered_map<const Color*, std::uint32_t> colorSlots;
    // The variations of colour slot s, in list order: entries[offsets[s]] to
    // entries[offsets[s + 1] - 1].
    std::vector<std::uint32_t> offsets;
    std::vector<Entry> entries;
};

} // namespace pelmo
