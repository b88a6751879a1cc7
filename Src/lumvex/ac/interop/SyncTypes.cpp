/*
 * Turns the host's guid into a boost uuid by reordering its 16 bytes.
 */
#include "lumvex/ac/interop/SyncTypes.hpp"

#include <cstring>

namespace lumvex {
namespace ac {
namespace interop {

boost::uuids::uuid GuidToUuid(const API_Guid& guid) {
    static_assert(sizeof(API_Guid) == 16, "the host guid is 16 bytes");
    unsigned char g[16];
    std::memcpy(g, &guid, sizeof g);
    boost::uuids::uuid u;
    // The first four bytes are reversed and each of the next two pairs is swapped, while the last
    // eight keep their place. Host bytes 78 56 34 12 (the little-endian 0x12345678) become 12 34
    // 56 78.
    const unsigned char order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i)
        u.data[i] = g[order[i]];
    return u;
}

} // namespace interop
} // namespace ac
} // namespace lumvex
