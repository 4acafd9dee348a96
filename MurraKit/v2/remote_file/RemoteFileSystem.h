#pragma once
// Local file entries and their files under the storage root.
//
// Every entry's file lies directly in the root, named "<local id>.<extension>"; local ids are
// fresh UUID texts. The index (through IndexRepositoryPathFixer) is the single record of truth:
// an entry has a local copy exactly while its record reads back with a path.
//
// `getFileEntry` is a flow of the entry that, whenever the entry has a usable remote id and no
// local copy, offers it to the download queue (never waiting); `observeFileEntry` is the same
// flow without downloads. The other operations block the caller for their file and database work.
//
// Any thread: the file system holds no lock of its own; concurrent entry creations never collide
// since each makes a fresh id.
#include <v2/remote_file/RemoteFileEntry.h>

#include <Platform/Core/Flow.h>

#include <cstdint>
#include <optional>
#include <string>

namespace murra::v2::remote_file {

class RemoteFileSystem {
 public:
  static constexpr const char* EMPTY_FILE_HASH = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  static constexpr const char* NOT_EXISTING_FILE_HASH =
      "0f1130f110f110f1130f1130f1130f1130f1130f1130f1130f1130f1130c9c1e";

  virtual ~RemoteFileSystem() = default;

  /// Copies the file at `localPath` into the root as a new entry (the source stays). Throws
  /// std::filesystem::filesystem_error when it cannot be copied; then no record is written.
  virtual RemoteFileEntry createFileEntry(const std::string& localPath, const std::string& extension,
                                          const std::optional<models::RemoteId>& remoteId) = 0;
  /// A new entry known only by its remote id; no file, no download yet.
  virtual RemoteFileEntry createEmptyFileEntry(const std::string& extension, const models::RemoteId& remoteId) = 0;
  virtual platform::Flow<RemoteFileEntry> getFileEntry(const models::LocalId& localId) = 0;
  virtual platform::Flow<RemoteFileEntry> observeFileEntry(const models::LocalId& localId) = 0;
  virtual std::optional<RemoteFileEntry> peekFileEntry(const models::LocalId& localId) = 0;
  /// Removes the local copy and keeps the entry; false when there was none or it could not go.
  virtual bool deleteFileLocally(const models::LocalId& localId) = 0;
  /// SHA-256 of the entry's file as 64 lower-case hex digits; NOT_EXISTING_FILE_HASH without one.
  virtual std::string computeFileHash(const models::LocalId& localId) = 0;
  virtual std::string computeFileHash(const std::string& localPath) = 0;
  virtual std::int64_t computeLocalDiskUsageInKo() = 0;
};

class ClearableRemoteFileSystem : public RemoteFileSystem {
 public:
  /// Deletes the root with everything in it and creates it again, empty. The index is left as
  /// it is: its records read back without a path.
  virtual void clear() = 0;
};

/// Streams the file through SHA-256 (the file is never held whole in memory).
/// NOT_EXISTING_FILE_HASH when nothing exists at `path`; throws filesystem_error when it cannot be read.
std::string computeFileSha256(const std::string& path);

}  // namespace murra::v2::remote_file
