// An allocator on the host's own C heap, for the stand-ins' private working data (decoded
// textures and their caches) that the console's programs never see. The program-wide operator new
// serves the console's runtime heap, whose size is the console's; data the hardware stand-ins keep
// for their own speed must not take from it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace host {

template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U> &) noexcept {}
  T *allocate(size_t n) {
    void *p = n <= size_t(-1) / sizeof(T) ? std::malloc(n ? n * sizeof(T) : 1) : nullptr;
    if (!p) {
      std::fprintf(stderr, "host heap: out of memory for %zu blocks of %zu bytes\n", n, sizeof(T));
      std::abort();
    }
    return static_cast<T *>(p);
  }
  void deallocate(T *p, size_t) noexcept { std::free(p); }
  template <class U>
  bool operator==(const Allocator<U> &) const noexcept { return true; }
  template <class U>
  bool operator!=(const Allocator<U> &) const noexcept { return false; }
};

}  // namespace host
