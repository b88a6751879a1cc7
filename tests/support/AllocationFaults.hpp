// AllocationFaults.hpp: running an operation once for each host allocation it makes, with
// that allocation failing.
#pragma once

#include "APIErrors.hpp"
#include "hostsim/Host.hpp"

#include <gtest/gtest.h>
#include <string>

// Runs attempt with the first allocation through `allocator` ("BMAllocateHandle" or
// "BMAllocatePtr") failing, then with the second failing, and so on, until a run makes no more
// allocations than the one that is to fail. attempt answers whether it got through: never while
// one of its allocations fails, always in the last run. Returns the number of failed runs.
template <class Attempt>
int FailEachAllocationInTurn(const std::string& allocator, Attempt&& attempt) {
    constexpr int kGiveUp = 1000;
    for (int k = 0; k < kGiveUp; ++k) {
        SCOPED_TRACE(::testing::Message() << "allocation " << k << " through " << allocator);
        hostsim::FailCall(allocator, APIERR_MEMFULL, 1, k);
        const int before = hostsim::CallCount(allocator);
        const bool through = attempt();
        const bool failed = hostsim::CallCount(allocator) - before > k;
        hostsim::ClearFaults();
        if (!failed) {
            EXPECT_TRUE(through) << "no allocation failed, yet the attempt did not get through";
            return k;
        }
        EXPECT_FALSE(through) << "an allocation failed, yet the attempt got through";
    }
    ADD_FAILURE() << "more than " << kGiveUp << " allocations";
    return kGiveUp;
}
