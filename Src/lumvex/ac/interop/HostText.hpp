// HostText.hpp: copies between UTF-16 texts and the host records' fixed character fields.
#pragma once

#include "lumvex/Exceptions.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

namespace lumvex {
namespace ac {
namespace interop {

// Copies text and its terminating zero unit into the field; the field's own size is the
// capacity. A text that does not fit with its terminator throws before anything is written.
template <class Unit, std::size_t N> void CopyString(Unit (&field)[N], const std::u16string& text) {
    static_assert(sizeof(Unit) == sizeof(char16_t), "a UTF-16 field");
    if (text.size() + 1 > N)
        throw LumvexException("CopyString: limit exceeded!");
    std::copy(text.begin(), text.end(), field);
    field[text.size()] = 0;
}

// The field's text up to its first zero unit, or the whole field when it holds none.
template <class Unit, std::size_t N> std::u16string ReadString(const Unit (&field)[N]) {
    static_assert(sizeof(Unit) == sizeof(char16_t), "a UTF-16 field");
    const Unit* end = std::find(field, field + N, Unit(0));
    return std::u16string(field, end);
}

} // namespace interop
} // namespace ac
} // namespace lumvex
