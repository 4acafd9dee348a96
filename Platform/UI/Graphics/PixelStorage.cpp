#include <Platform/UI/Graphics/PixelStorage.h>

#include <Platform/UI/Graphics/KeptDrawingMemory.h>

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform::ui::detail {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this a mapping of its own is not worth it: the allocator's cleared memory serves.
constexpr std::size_t kMappedFrom = std::size_t{4} << 20;
// A mapping larger than this is given back at once rather than kept for the next one.
constexpr std::size_t kKeptUpTo = std::size_t{16} << 20;

std::size_t mappedSize(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

// The one mapping kept after it was given back (see the header).
struct KeptMapping {
  std::mutex mutex;
  void* memory = nullptr;  // guarded by mutex
  std::size_t size = 0;    // guarded by mutex
};

KeptMapping& keptMapping() {
  // Never destroyed: bitmaps held by statics are freed while the process's statics go.
  static KeptMapping* const kept = new KeptMapping;
  return *kept;
}

void* takeKept(std::size_t size) {
  auto& kept = keptMapping();
  std::lock_guard lock(kept.mutex);
  if (kept.memory == nullptr || kept.size != size) return nullptr;
  return std::exchange(kept.memory, nullptr);
}

void* mapLarge(std::size_t size) {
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

}  // namespace

void* allocatePixels(std::size_t bytes, bool cleared) {
  if (bytes < kMappedFrom) {
    void* memory = cleared ? std::calloc(bytes == 0 ? 1 : bytes, 1) : std::malloc(bytes == 0 ? 1 : bytes);
    if (!memory) throw std::bad_alloc();
    return memory;
  }
  const std::size_t size = mappedSize(bytes);
  if (void* memory = takeKept(size)) {
    // The kept mapping holds its last user's pixels; clearing it costs less than the page faults
    // and the system's own clearing of a fresh one.
    if (cleared) std::memset(memory, 0, size);
    return memory;
  }
  // A fresh mapping comes cleared from the system.
  return mapLarge(size);
}

void freePixels(void* memory, std::size_t bytes) noexcept {
  if (!memory) return;
  if (bytes < kMappedFrom) {
    std::free(memory);
    return;
  }
  const std::size_t size = mappedSize(bytes);
  if (size <= kKeptUpTo) {
    // Kept in place of the one kept before, which is given back instead.
    void* previous = nullptr;
    std::size_t previousSize = 0;
    {
      auto& kept = keptMapping();
      std::lock_guard lock(kept.mutex);
      previous = std::exchange(kept.memory, memory);
      previousSize = std::exchange(kept.size, size);
    }
    if (previous) munmap(previous, previousSize);
    return;
  }
  munmap(memory, size);
}

void releaseKeptPixels() noexcept {
  void* memory = nullptr;
  std::size_t size = 0;
  {
    auto& kept = keptMapping();
    std::lock_guard lock(kept.mutex);
    memory = std::exchange(kept.memory, nullptr);
    size = std::exchange(kept.size, 0);
  }
  if (memory) munmap(memory, size);
}

std::size_t keptPixelBytes() noexcept {
  auto& kept = keptMapping();
  std::lock_guard lock(kept.mutex);
  return kept.memory ? kept.size : 0;
}

}  // namespace platform::ui::detail
