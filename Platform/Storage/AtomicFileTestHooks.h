#pragma once
// Test seam of the atomic writer: lets a test fail a write at the worst moment (data written,
// not yet renamed) to prove the old file survives. Production code never sets it.
#include <filesystem>

namespace platform::detail {

struct AtomicFileTestHooks {
  /// Called with the temporary file's path after its data is flushed and before the rename;
  /// whatever it throws aborts the write.
  using BeforeRename = void (*)(const std::filesystem::path& temporaryFile);

  static void setBeforeRename(BeforeRename hook);
  static BeforeRename beforeRename();
};

}  // namespace platform::detail
