// A limit on the size of one allocation for tests of memory failure: while an AllocationLimit
// lives, every operator new of at least its size fails (bad_alloc, or nullptr for nothrow).
#pragma once

#include <cstddef>

namespace test_support {

class AllocationLimit {
 public:
  explicit AllocationLimit(size_t smallest_failing);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace test_support
