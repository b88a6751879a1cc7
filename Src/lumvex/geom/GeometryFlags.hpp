// GeometryFlags.hpp: kinds of geometry, their printable names and compile-time traits.
#pragma once

#include "lumvex/EnumNameTable.hpp"

#include <ostream>

namespace lumvex {
namespace geom {

// Bit combinations: 2 every curve, 4 straight, 8 circular, 16 bounded, 64..512 the kind itself.
// Values are used whole; None and Point only appear in intersection results.
enum class GeometryFlags : int {
    None = 0,
    Point = 1,
    Line = 2 + 4 + 64,
    LineSegment = 2 + 4 + 16 + 128,
    Circle = 2 + 8 + 256,
    CircularArc = 2 + 8 + 16 + 512,
};

namespace detail {
// One copy per translation unit, built at load time.
static const EnumNameTable<GeometryFlags> GeometryNameTable{
    {GeometryFlags::Line, "Line"},
    {GeometryFlags::LineSegment, "LineSegment"},
    {GeometryFlags::Circle, "Circle"},
    {GeometryFlags::CircularArc, "CircularArc"},
};
} // namespace detail

// Writes the kind's name, or its number for None, Point and unnamed values.
inline std::ostream& operator<<(std::ostream& os, GeometryFlags flags) {
    auto it = detail::GeometryNameTable.valueToName.find(flags);
    if (it != detail::GeometryNameTable.valueToName.end())
        return os << it->second;
    return os << static_cast<int>(flags);
}

// Compile-time facts about a geometry type; specialised next to each curve type.
// IsSegment: a bounded curve that a poly-curve builder can append. Dim: its dimension.
template <typename G> struct GeometryTraits {
    static constexpr bool IsSegment = false;
    static constexpr int Dim = 0;
};

} // namespace geom
} // namespace lumvex
