#pragma once
// Where bitmaps keep their pixels. A photo-sized bitmap is tens of megabytes, and taking that much
// fresh memory a 4 KiB page at a time costs more than decoding the photo into it (one page fault
// each, then clearing what the system has just cleared). So storage of a few megabytes or more is
// mapped whole in 2 MiB pages where the system allows it, and an allocation comes cleared unless
// its caller will write all of it: the vector over it does not clear it again. The last large
// mapping given back is kept for the next one of the same size (photos decoded one after another
// are the same size): mapped and backed already, it costs no page faults. Only one is kept, so
// what is held back stays one bitmap's worth. Any thread.
#include <cstddef>
#include <cstdint>
#include <new>

namespace platform::ui::detail {

/// Memory for `bytes` bytes (never null; throws std::bad_alloc), cleared when `cleared`;
/// otherwise it may hold an earlier bitmap's pixels, for a caller that writes every byte before
/// anything reads one.
void* allocatePixels(std::size_t bytes, bool cleared);
void freePixels(void* memory, std::size_t bytes) noexcept;

/// A vector allocator over that storage. Elements made without a value are left as the storage
/// gives them (cleared, unless the allocator was made `uncleared`); elements made from a value are
/// copied as usual. Any two are equal: each frees what the other took.
template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  struct Uncleared {};
  explicit PixelAllocator(Uncleared) noexcept : cleared(false) {}
  template <typename U>
  PixelAllocator(const PixelAllocator<U>& other) noexcept : cleared(other.cleared) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocatePixels(n * sizeof(T), cleared));
  }
  void deallocate(T* p, std::size_t n) noexcept { freePixels(p, n * sizeof(T)); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }
  template <typename U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
  // A copy of a vector clears its storage whatever the original's allocator: every byte of it is
  // copied over anyway, and the copy may grow.
  PixelAllocator select_on_container_copy_construction() const noexcept { return PixelAllocator(); }
  bool cleared = true;
};

}  // namespace platform::ui::detail
