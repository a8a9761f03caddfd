// Counts heap allocations made on the calling thread. The test binary replaces the global operator new
// (support/alloc_counter.cpp), so every allocation through new, the standard containers and strings is
// seen; memory the C library hands out directly is not.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

namespace testing_support {

// Allocations made on this thread since the process started.
std::size_t allocations_on_this_thread();
// False in builds that keep the sanitizer's operator new: nothing is counted there, and a test that
// expects a count starts with SKIP_UNLESS_ALLOCATIONS_COUNTED().
bool allocations_counted();

#define SKIP_UNLESS_ALLOCATIONS_COUNTED()                  \
    if (!::testing_support::allocations_counted())         \
    GTEST_SKIP() << "allocations are not counted in this " \
                    "build"

// Allocations made on this thread while it lived (from construction to the call).
class AllocationCount {
  public:
    AllocationCount() : start_(allocations_on_this_thread()) {}
    std::size_t so_far() const { return allocations_on_this_thread() - start_; }

  private:
    std::size_t start_;
};

}  // namespace testing_support
