#pragma once
// The remote file system as the app sees it (`MurraKitRemoteFileSystem`, implemented over the
// library's file system by `MurraKitRemoteFileSystemWrapper`) and its companion with the two
// constant digests. Entry streams deliver exported entries. Implementations may be called from
// any thread; all but the streams block the caller for their file and database work.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitRemoteFileEntry.h>

#include <Platform/Core/Flow.h>

#include <cstdint>
#include <optional>
#include <string>

class MurraKitRemoteFileSystemCompanion;

class MURRAKIT_EXPORT MurraKitRemoteFileSystem {
 public:
  virtual ~MurraKitRemoteFileSystem();

  static MurraKitRemoteFileSystemCompanion& companion();

  virtual MurraKitRemoteFileEntry createFileEntryLocalPath(
      const std::string& localPath, const std::string& extension,
      const std::optional<murra::v2::models::RemoteId>& remoteId) = 0;
  virtual MurraKitRemoteFileEntry createEmptyFileEntryExtension(const std::string& extension,
                                                                const murra::v2::models::RemoteId& remoteId) = 0;
  virtual platform::Flow<MurraKitRemoteFileEntry> getFileEntryLocalId(const murra::v2::models::LocalId& localId) = 0;
  virtual platform::Flow<MurraKitRemoteFileEntry> observeFileEntryLocalId(
      const murra::v2::models::LocalId& localId) = 0;
  virtual std::optional<MurraKitRemoteFileEntry> peekFileEntryLocalId(const murra::v2::models::LocalId& localId) = 0;
  virtual bool deleteFileLocallyLocalId(const murra::v2::models::LocalId& localId) = 0;
  virtual std::string computeFileHashLocalId(const murra::v2::models::LocalId& localId) = 0;
  virtual std::string computeFileHashLocalPath(const std::string& localPath) = 0;
  virtual std::int64_t computeLocalDiskUsageInKo() = 0;

 protected:
  MurraKitRemoteFileSystem() = default;
};

class MURRAKIT_EXPORT MurraKitRemoteFileSystemCompanion {
 public:
  static MurraKitRemoteFileSystemCompanion& shared();
  /// The SHA-256 digest of empty input.
  std::string EMPTY_FILE_HASH() const;
  /// What a digest reads when there is no file.
  std::string NOT_EXISTING_FILE_HASH() const;
};
