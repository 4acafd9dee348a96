#pragma once
// ZIP archives: extracting one into a folder (what the app receives from a server) and writing
// one (what the local services send). Over Debian's minizip.
//
// Extraction treats the archive as hostile input: every entry lands below the destination and
// never outside it (a leading "/" is dropped; a ".." part, a backslash or a NUL refuses the
// archive), symbolic links are refused, set-user-id, set-group-id, sticky and group/other write
// bits are dropped from the stored modes, a checksum mismatch is an error, and the number of
// entries and the bytes written are bounded. Existing files of the same name are replaced (never
// written through); folders are created as needed; stored modification times are applied.
// Entries extracted before a failure stay: the caller owns the destination.
//
// Threading: no shared state; any number of extractions may run at once on different folders.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class ZipError : public std::runtime_error {
 public:
  enum class Kind {
    cannotOpen,        ///< missing, unreadable, or not a ZIP archive at all
    corrupt,           ///< a damaged or cut directory or entry
    checksumMismatch,  ///< an entry's data does not match its CRC
    unsafeEntry,       ///< a name leaving the folder, or a symbolic link
    tooLarge,          ///< more entries or bytes than the limits allow
    writeFailed,       ///< the destination could not be written (a full disk, a read-only folder)
  };
  ZipError(Kind kind, std::string message) : std::runtime_error(std::move(message)), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

struct ZipLimits {
  std::size_t maxEntries = 10'000;
  std::uint64_t maxTotalBytes = 512ull * 1024 * 1024;
};

/// Extracts every entry of `archive` below `destination` (created if missing). Throws ZipError.
void extractZip(const std::filesystem::path& archive, const std::filesystem::path& destination,
                const ZipLimits& limits = {});

/// Writes a new archive entry by entry; finish() completes it (the destructor abandons an
/// unfinished one and removes the file). Throws ZipError::Kind::writeFailed.
class ZipWriter {
 public:
  explicit ZipWriter(const std::filesystem::path& path);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  struct EntryOptions {
    /// Unix mode bits of the entry (file type bits included for links in tests).
    std::uint32_t mode = 0644;
    std::chrono::system_clock::time_point modified = std::chrono::system_clock::time_point{};
    /// Stored rather than deflated.
    bool stored = false;
  };

  void add(std::string_view name, std::string_view bytes, const EntryOptions& options);
  void add(std::string_view name, std::string_view bytes) { add(name, bytes, EntryOptions{}); }
  /// A folder entry ("name/").
  void addFolder(std::string_view name);
  /// Every regular file below `folder`, named by its path relative to it ("/"-separated), in
  /// name order, with its mode and modification time.
  void addTree(const std::filesystem::path& folder);
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
