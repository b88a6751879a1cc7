// Prefetch.hpp: a hint to start loading memory that is read soon; nothing where the compiler
// has no such hint.
#pragma once

namespace lumvex {

inline void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace lumvex
