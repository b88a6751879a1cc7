// EnumNameTable.hpp: a two-way table between enumeration values and their names.
#pragma once

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumvex {

template <typename E> class EnumNameTable {
public:
    using Pair = std::pair<E, const char*>;

    // A value listed twice keeps its first name; a name shared by two values maps to
    // whichever of them the value map visits last.
    template <typename Range> explicit EnumNameTable(const Range& pairs) {
        valueToName.max_load_factor(1.0f);
        nameToValue.max_load_factor(1.0f);
        for (const auto& p : pairs)
            valueToName.emplace(p.first, p.second);
        for (const auto& entry : valueToName)
            nameToValue[entry.second] = entry.first;
    }
    EnumNameTable(std::initializer_list<Pair> pairs)
        : EnumNameTable(std::vector<Pair>(pairs)) {}

    EnumNameTable(const EnumNameTable&) = delete;
    EnumNameTable& operator=(const EnumNameTable&) = delete;

    std::unordered_map<E, std::string> valueToName;
    std::unordered_map<std::string, E> nameToValue;
};

} // namespace lumvex
