// The replaceable operators new and delete of the test programs, over malloc and free, failing
// requests at or above the limit an AllocationLimit sets. Every form is replaced together so
// that a sanitizer sees one allocator.
#include "support/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace test_support {
namespace {

constexpr size_t kNoLimit = ~size_t{0};
std::atomic<size_t> smallest_failing_size{kNoLimit};

void* Allocate(size_t size) noexcept {
  if (size >= smallest_failing_size.load(std::memory_order_relaxed)) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(size_t size) {
  void* p = Allocate(size);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

AllocationLimit::AllocationLimit(size_t smallest_failing) {
  smallest_failing_size.store(smallest_failing);
}

AllocationLimit::~AllocationLimit() { smallest_failing_size.store(kNoLimit); }

}  // namespace test_support

void* operator new(size_t size) { return test_support::AllocateOrThrow(size); }
void* operator new[](size_t size) { return test_support::AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return test_support::Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return test_support::Allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
