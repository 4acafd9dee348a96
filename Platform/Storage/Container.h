#pragma once
// The app container: every file the app writes lives under one root chosen at start.
//
//   <root>/Documents
//   <root>/Library/Caches
//   <root>/Library/Application Support
//   <root>/Library/Preferences     user-defaults suites
//   <root>/Library/Credentials     the credential store (mode 0700)
//   <root>/tmp
//
// Every folder the container creates is rwx------ and every file the app writes is rw-------,
// whatever the umask the process was started with: setting up a container narrows the process's
// umask to 077, so files made outside the storage layer (databases, logs) are private too.
//
// Lives on any thread: reads take a lock and return copies, so a concurrent setUp is never seen
// half-done.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform {

class Container {
 public:
  /// The container in use; sets up defaultRoot() on first use if setUp was not called.
  /// Throws StorageError when the folders cannot be created.
  static Container& shared();

  /// Uses `root` (made absolute) from now on and creates every folder. Tests pass a TempDir.
  static void setUp(std::filesystem::path root);

  /// $XDG_DATA_HOME/dotwell (when set and absolute), else ~/.local/share/dotwell.
  static std::filesystem::path defaultRoot();

  std::filesystem::path root() const;
  std::filesystem::path documents() const;
  std::filesystem::path library() const;
  std::filesystem::path caches() const;
  std::filesystem::path applicationSupport() const;
  std::filesystem::path preferences() const;
  std::filesystem::path tmp() const;
  std::filesystem::path credentials() const;

  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

 private:
  friend void createPrivateFolder(const std::filesystem::path& folder);
  friend bool isInsideContainer(const std::filesystem::path& path);
  Container() = default;
  static Container& storage();
  std::filesystem::path under(std::string_view relative) const;

  mutable std::mutex mutex_;
  std::filesystem::path root_;
};

/// `relative` resolved inside `base`, or nullopt when it is empty, absolute, has a ".." part or
/// a NUL, or would leave `base` through a symbolic link. Every file name that comes from outside
/// (a server, a file, a message) goes through this before it touches the disk.
/// Creates `folder` and any missing parents as rwx------ (whatever the umask); folders that
/// already exist keep their mode, as they may not be ours. Inside the container, a file or a link
/// where one of these folders belongs is set aside as damaged (one log line) and the folder made
/// anew. Throws StorageError.
void createPrivateFolder(const std::filesystem::path& folder);

std::optional<std::filesystem::path> confined(const std::filesystem::path& base, std::string_view relative);

/// Whether a container is set up and `path` (absolute) lies below its root.
bool isInsideContainer(const std::filesystem::path& path);

}  // namespace platform
