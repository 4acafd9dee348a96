/*
 * Answers heap diagnostics from glibc's allocator counters. The two methods share one flag:
 * collect sets it, and getInfo then adds the last_gc_info section to its report.
 */
#include <core/MemoryManager.h>

#include <Platform/Core/Json.h>

#include <malloc.h>
#include <nlohmann/json.hpp>

namespace murra::core {

std::int64_t MemoryManager::collect() {
  collected_ = true;
  return 0;
}

std::string MemoryManager::getInfo() const {
  const struct mallinfo2 info = ::mallinfo2();
  // Memory obtained by mmap is counted outside the arena, so hblkhd goes into both sums. With 600
  // bytes in use of a 1000-byte arena plus 1000 mapped bytes, utilization is 1600 / 2000 = 0.8.
  const auto inUse = static_cast<std::int64_t>(info.uordblks + info.hblkhd);
  const auto arena = static_cast<std::int64_t>(info.arena + info.hblkhd);
  nlohmann::json json = {
      {"trigger_coefficient", 0.0},
      {"target_heap_bytes", arena},
      {"target_heap_utilization", arena > 0 ? static_cast<double>(inUse) / static_cast<double>(arena) : 0.0},
      {"min_heap_bytes", 0},
      {"max_heap_bytes", 0},
      {"regular_gc_interval", 0},
      {"autotune", false},
  };
  if (collected_) {
    const nlohmann::json usage = {{"heap", {{"total_object_size_bytes", inUse}}}};
    json["last_gc_info"] = {
        {"root_set_statistics",
         {{"stack_references", 0}, {"global_references", 0}, {"stable_references", 0}, {"thread_local_references", 0}}},
        {"memory_usage_before", usage},
        {"memory_usage_after", usage},
        {"sweep_statistics", {{"heap", {{"kept_count", 0}, {"swept_count", 0}}}}},
    };
  }
  return platform::json::write(json);
}

}  // namespace murra::core
