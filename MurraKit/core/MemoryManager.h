#pragma once
// Memory diagnostics of the library. There is no garbage collector here: `collect` does nothing
// and returns 0 ms, and `getInfo` reports what the allocator can tell (its heap figures), with
// the keys the app's diagnostics expect and zero where nothing is known. Any thread.
#include <cstdint>
#include <string>

namespace murra::core {

class MemoryManager {
 public:
  /// Runs a collection (none exists) and returns how long it took, in whole milliseconds.
  std::int64_t collect();
  /// Compact JSON: trigger_coefficient, target_heap_bytes, target_heap_utilization,
  /// min_heap_bytes, max_heap_bytes, regular_gc_interval, autotune, and "last_gc_info" once
  /// `collect` has run.
  std::string getInfo() const;

 private:
  bool collected_ = false;
};

}  // namespace murra::core
