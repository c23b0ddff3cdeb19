// Memory the system hands out zeroed, for large tables whose parts are filled as they are used
// (the small font's atlas, the glyph cache's cells).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace scene {

// Memory the system hands out zeroed (calloc), never written to zero again: the pages of a
// large table stay untouched, and cost nothing, until a cell is written.
template <typename T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <typename U>
  void construct(U*) noexcept {}  // zero already
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  bool operator==(const ZeroedAllocator&) const { return true; }
};

}  // namespace scene
