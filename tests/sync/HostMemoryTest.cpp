// HostMemoryTest.cpp: sizes of the host handles the add-on makes, and what a failed allocation
// does.
#include "lumvex/ac/interop/HostMemory.hpp"

#include "APIElements.hpp"
#include "APIErrors.hpp"
#include "hostsim/Host.hpp"

#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace {

using lumvex::LumvexException;
using lumvex::ac::interop::AllocateHostItems;
using lumvex::ac::interop::HostBlockSize;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// HostBlockSize returns count times itemSize as the host's size type when the product stays within
// 2147483647 bytes; otherwise it throws a message naming the label, the count and the item size.
// At 16 bytes per item, 134217727 items give 2147483632 bytes and fit, while 134217728 items give
// 2147483648 and are refused.
TEST(HostMemory, SizesBeyondTheHostSizeTypeAreRefused) {
    struct Case {
        const char* what;
        std::uint64_t count;
        std::size_t itemSize;
        const char* message; // null: fits
        GSSize size;
    };
    const Case cases[] = {
        {"no items", 0, 48, nullptr, 0},
        {"a text of 2^31 - 2 bytes and its terminator", 2147483647u, 1, nullptr, 2147483647},
        {"a text of 2^31 - 1 bytes and its terminator", 2147483648u, 1,
         "text content: 2147483648 x 1 bytes exceed the largest host memory block (2147483647 "
         "bytes)",
         0},
        {"the most coordinates that fit", 134217727u, 16, nullptr, 2147483632},
        {"one coordinate more", 134217728u, 16,
         "text content: 134217728 x 16 bytes exceed the largest host memory block (2147483647 "
         "bytes)",
         0},
        {"a count whose byte size wraps 64 bits", std::numeric_limits<std::uint64_t>::max(), 16,
         "text content: 18446744073709551615 x 16 bytes exceed the largest host memory block "
         "(2147483647 bytes)",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message == nullptr) {
            EXPECT_EQ(HostBlockSize(c.count, c.itemSize, "text content"), c.size);
            continue;
        }
        // The whole message is compared, so the count shows as given, including the 64-bit maximum
        // whose product with 16 overflows.
        EXPECT_THAT([&] { HostBlockSize(c.count, c.itemSize, "text content"); },
                    ThrowsMessage<LumvexException>(StrEq(c.message)));
    }
    // The host is not asked for a block it cannot describe.
    EXPECT_THROW(AllocateHostItems<char>(2147483648u, "text content"), LumvexException);
    // These counts are the first refused ones for 1-byte and 16-byte items in the table above.
    EXPECT_THROW(AllocateHostItems<API_Coord>(134217728u, "coordinates"), LumvexException);
    EXPECT_EQ(hostsim::CallCount("BMAllocateHandle"), 0);
}

// Three 16-byte coordinates make a 48-byte handle whose last item reads zero. That handle is
// killed before the injected APIERR_MEMFULL turns into std::bad_alloc, so no handle may remain
// afterwards.
TEST(HostMemory, AllocationGivesAZeroFilledHandleOrThrowsBadAlloc) {
    API_Coord** coords = AllocateHostItems<API_Coord>(3, "coordinates");
    ASSERT_NE(coords, nullptr);
    EXPECT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(coords)), 48);
    EXPECT_EQ((*coords)[2].y, 0.0);
    GSHandle block = reinterpret_cast<GSHandle>(coords);
    BMKillHandle(&block);

    hostsim::FailCall("BMAllocateHandle", APIERR_MEMFULL);
    EXPECT_THROW(AllocateHostItems<API_Coord>(3, "coordinates"), std::bad_alloc);
    EXPECT_EQ(hostsim::LiveHandles(), 0);
}

} // namespace
