// VariationNameIndex.hpp: the variations of a loaded catalogue found by name in constant time,
// with the catalogue's own first-match rule.
#pragma once

#include "model/ProductDB.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelmo {

// Built once over a catalogue that no longer changes; the catalogue must outlive the index.
class VariationNameIndex {
public:
    explicit VariationNameIndex(const ProductDB& catalogue);

    // The first listed variation of this name, as ProductDB::GetVariation finds it; null when
    // none has it.
    const std::shared_ptr<ProductVariation>* Find(const std::u16string& name) const;

private:
    // Open addressing with linear probing: a power-of-two number of slots, at most half used.
    struct Slot {
        std::uint32_t hash = 0;     // low bits of the name's hash
        std::uint32_t position = 0; // 1 + the variation's position in the list; 0: empty
    };

    // The slot holding this name, else the empty slot where it would go.
    std::size_t _SlotOf(const std::u16string& name, std::uint64_t hash) const;

    const std::shared_ptr<ProductVariation>* variations = nullptr;
    std::vector<Slot> slots;
};

} // namespace pelmo
