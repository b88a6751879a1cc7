// HostMemory.hpp: host memory handles for the records the add-on hands to the host.
#pragma once

#include "GSRoot.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/Stringize.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace lumvex {
namespace ac {
namespace interop {

// The size of `count` items of `itemSize` bytes in the host's size type. Throws
// LumvexException naming `what` when it does not fit, so the host is never asked for a size
// that wrapped.
inline GSSize HostBlockSize(std::uint64_t count, std::size_t itemSize, const char* what) {
    constexpr std::uint64_t kLargestBlock = std::numeric_limits<GSSize>::max();
    if (itemSize != 0 && count > kLargestBlock / itemSize)
        throw LumvexException(lumvex::detail::Stringize([&](std::ostream& os) {
            os << what << ": " << count << " x " << itemSize
               << " bytes exceed the largest host memory block (" << kLargestBlock << " bytes)";
        }));
    return static_cast<GSSize>(count * itemSize);
}

// A new zero-filled host handle of `count` items of Item, owned by the caller. Throws
// LumvexException (HostBlockSize) before the host is called when the size does not fit, and
// std::bad_alloc when the host cannot provide the memory.
template <class Item> Item** AllocateHostItems(std::uint64_t count, const char* what) {
    GSHandle handle = BMAllocateHandle(HostBlockSize(count, sizeof(Item), what), ALLOCATE_CLEAR, 0);
    if (handle == nullptr)
        throw std::bad_alloc();
    return reinterpret_cast<Item**>(handle);
}

} // namespace interop
} // namespace ac
} // namespace lumvex
