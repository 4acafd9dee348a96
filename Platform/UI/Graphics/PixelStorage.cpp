#include <Platform/UI/Graphics/PixelStorage.h>

#include <sys/mman.h>

#include <cstdlib>

namespace platform::ui::detail {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this a mapping of its own is not worth it: the allocator's cleared memory serves.
constexpr std::size_t kMappedFrom = std::size_t{4} << 20;

std::size_t mappedSize(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

void* allocateClearedPixels(std::size_t bytes) {
  if (bytes < kMappedFrom) {
    void* memory = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (!memory) throw std::bad_alloc();
    return memory;
  }
  const std::size_t size = mappedSize(bytes);
  // Mapped one large page longer, then trimmed to a large-page boundary at both ends, so the
  // whole range can be backed by large pages.
  void* raw = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + size;
  const std::uintptr_t end = start + size + kLargePage;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  void* memory = reinterpret_cast<void*>(aligned);
  // Advice only: without large pages the mapping still works, a page at a time.
  madvise(memory, size, MADV_HUGEPAGE);
  return memory;
}

void freePixels(void* memory, std::size_t bytes) noexcept {
  if (!memory) return;
  if (bytes < kMappedFrom) {
    std::free(memory);
    return;
  }
  munmap(memory, mappedSize(bytes));
}

}  // namespace platform::ui::detail
