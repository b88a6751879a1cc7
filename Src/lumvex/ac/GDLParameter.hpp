// GDLParameter.hpp: the value of one GDL parameter of a library-part instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumvex {
namespace ac {

// A value for one entry of a host additional-parameter handle. The entry's host type decides
// whether `numbers` or `texts` is used; one row holding one value is a single value, anything
// else an array of rows (all rows as long as the first).
struct GDLParameter {
    // Position of the entry in the handle (0-based); -1: find the entry by `name`.
    std::int16_t index = -1;
    // The parameter's GDL name, compared exactly (case-sensitive) with the entries' names.
    std::string name;
    std::vector<std::vector<double>> numbers;
    std::vector<std::vector<std::u16string>> texts;
};

} // namespace ac
} // namespace lumvex
