#pragma once
// The app package: read-only files shipped with the app under one `Resources` folder.
//
// The root is $DOTWELL_RESOURCES when set, else the first `Resources` folder found walking up
// from the executable's folder, else the source tree's `Resources`. Lives on any thread: the
// root is read under a lock.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform {

class Bundle {
 public:
  static Bundle& main();
  /// Points main() at `root` (tests).
  static void setMainRoot(std::filesystem::path root);

  explicit Bundle(std::filesystem::path root);
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  std::filesystem::path resourcePath() const;

  /// `<subdirectory>/<name>.<ext>` inside the package when it is an existing file; nullopt when
  /// missing or when the name would leave the package. `ext` may be empty or start with '.'.
  std::optional<std::filesystem::path> url(std::string_view name, std::string_view ext,
                                           std::string_view subdirectory = {}) const;

 private:
  static std::filesystem::path locateRoot();

  mutable std::mutex mutex_;
  std::filesystem::path root_;
};

}  // namespace platform
