#pragma once
// The system share sheet. There is no sharing target here: sharing an image writes it as a PNG
// file into the container's "Documents/Exports" folder, and sharing a file item copies the file
// there under its own name; either way the sheet logs where it went and reports the outcome
// once: completed when the file is in place, cancelled when it could not be written.
//
// The item name becomes the file name, so it is checked first: only letters, digits, "-", "_"
// and "." (not leading), at most 120 bytes; anything else is refused (cancelled) rather than
// rewritten, and nothing is written outside the export folder. The write is atomic: a reader
// never sees half a file. A shared file item is read up to 64 MiB; a larger one, or one that is
// not a regular file, is refused.
//
// A file in place is handed to the export notice (the window host installs one that tells the
// person where the file went and opens its folder on request), on the main run loop after the
// completion.
//
// Main loop (the completion runs before `share` returns).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system {

enum class ShareResult { Completed, Cancelled };

class ShareSheet {
 public:
  using Completion = std::function<void(ShareResult)>;
  /// Told of each file written (main run loop).
  using ExportNotice = std::function<void(const std::filesystem::path& file)>;

  static ShareSheet& shared();

  /// The export folder ("<container>/Documents/Exports").
  static std::filesystem::path exportFolder();
  /// Whether `itemName` may name a file of the export folder.
  static bool isValidItemName(std::string_view itemName);

  /// Writes `pngBytes` to "<export folder>/<itemName>.png" and calls `completion` once.
  /// Returns the file written, or nothing when the share was cancelled.
  std::optional<std::filesystem::path> share(std::span<const std::uint8_t> pngBytes, std::string_view itemName,
                                             const Completion& completion);

  /// Copies the regular file `file` to "<export folder>/<its file name>" and calls `completion`
  /// once. Returns the copy, or nothing when the share was cancelled.
  std::optional<std::filesystem::path> share(const std::filesystem::path& file, const Completion& completion);

  /// Every file written so far, oldest first (tests).
  std::vector<std::filesystem::path> exports() const { return exports_; }
  void reset() {
    exports_.clear();
    notice_ = {};
  }
  void setExportNotice(ExportNotice notice) { notice_ = std::move(notice); }

 private:
  std::optional<std::filesystem::path> exportItem(std::span<const std::byte> bytes, std::string_view fileName,
                                                  const Completion& completion);

  std::vector<std::filesystem::path> exports_;
  ExportNotice notice_;
};

}  // namespace platform::system
