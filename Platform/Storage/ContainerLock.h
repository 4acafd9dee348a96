#pragma once
// One process per container: an advisory lock (flock) on "<root>/.container.lock", held for as
// long as the object lives. Two processes writing the same journals and suites would each put
// its own state over the other's, and whichever quits last would win; a second process asks for
// the lock, is told the container is in use and stops before it writes anything.
//
// The lock ends with the process however it ends (the kernel drops it with the last descriptor),
// so a killed process never leaves a container locked. The descriptor is close-on-exec: a helper
// the app starts does not keep the container locked after the app is gone.
//
// Lives on any thread.
#include <Platform/Storage/FileDescriptor.h>

#include <filesystem>
#include <optional>

namespace platform {

class ContainerLock {
 public:
  /// The lock of the container at `root`, or none when another process holds it. Throws
  /// StorageError when the lock file cannot be opened at all.
  static std::optional<ContainerLock> acquire(const std::filesystem::path& root);

  static constexpr const char* kFileName = ".container.lock";

  ContainerLock(ContainerLock&&) noexcept = default;
  ContainerLock& operator=(ContainerLock&&) noexcept = default;

 private:
  explicit ContainerLock(detail::FileDescriptor fd) : fd_(std::move(fd)) {}
  detail::FileDescriptor fd_;
};

}  // namespace platform
