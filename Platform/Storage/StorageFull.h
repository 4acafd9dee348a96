#pragma once
// Writes the disk refused for lack of space, told to the app: the app's handler hears of the
// first such refusal, and again only after a later write succeeded (the disk had room again) and
// at least `kQuietInterval` later, so a person is told once per stretch of a full disk however
// many files fail, and never in a burst. The atomic writer reports every write it makes.
//
// Any thread; the handler is called on the thread whose write failed, outside any lock of this
// module, and must not write files itself (the app posts it to its main loop).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace platform {

class StorageFull {
 public:
  using Handler = std::function<void()>;
  static constexpr std::chrono::seconds kQuietInterval{60};

  /// Installs the handler (nullptr: none).
  static void setHandler(Handler handler);
  /// Whether `code` says the disk (or the user's quota) has no room.
  static bool isLackOfSpace(const std::error_code& code);
  /// A write failed with `code`: tells the handler when it is a lack of space and the first of
  /// its stretch.
  static void noteWriteFailed(const std::error_code& code);
  /// A write succeeded: the stretch of refusals, if any, ended.
  static void noteWriteSucceeded();
  /// Forgets the stretch (tests).
  static void resetForTesting();

  /// The bytes the file system holding `path` has free for this user; nullopt when it cannot say.
  static std::optional<std::uintmax_t> availableBytes(const std::filesystem::path& path);
  /// Tests: the answer `availableBytes` gives instead of the file system's (nullopt: the file
  /// system's again).
  static void setAvailableBytesForTesting(std::optional<std::uintmax_t> bytes);
};

}  // namespace platform
