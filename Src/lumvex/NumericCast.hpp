// NumericCast.hpp: conversion of doubles to 32-bit integers that is defined for every double.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace lumvex {

// Truncates toward zero as a plain conversion does; not-a-number gives 0 and values beyond
// the 32-bit range give its nearest end instead of undefined behaviour.
inline std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace lumvex
