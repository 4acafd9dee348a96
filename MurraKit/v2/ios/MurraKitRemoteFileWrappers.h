#pragma once
// The app-facing wrappers of the remote file system, the uploader and the image URL builder.
// Each holds one library object and forwards every call to it. Suspending operations become
// methods with a completion handler that is called exactly once, with the result or the error;
// they run on the library's I/O dispatcher and call back on the library thread that finished.
// Flows are handed over as they are. Any thread.
#include <MurraKitExport.h>

#include <v2/remote_file/RemoteFileSystem.h>
#include <v2/remote_file/RemoteFileUploader.h>
#include <v2/remote_file/RemoteImageUrlProvider.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MURRAKIT_EXPORT MurraKitRemoteFileSystemWrapper {
 public:
  using RemoteFileEntry = murra::v2::remote_file::RemoteFileEntry;

  explicit MurraKitRemoteFileSystemWrapper(std::shared_ptr<murra::v2::remote_file::RemoteFileSystem> remoteFileSystem);

  RemoteFileEntry createFileEntry(const std::string& localPath, const std::string& extension);
  RemoteFileEntry createFileEntry(const std::string& localPath, const std::string& extension,
                                  const std::optional<murra::v2::models::RemoteId>& remoteId);
  RemoteFileEntry createEmptyFileEntry(const std::string& extension, const murra::v2::models::RemoteId& remoteId);
  platform::Flow<RemoteFileEntry> getFileEntry(const murra::v2::models::LocalId& localId);
  platform::Flow<RemoteFileEntry> observeFileEntry(const murra::v2::models::LocalId& localId);
  std::optional<RemoteFileEntry> peekFileEntry(const murra::v2::models::LocalId& localId);
  bool deleteFileLocally(const murra::v2::models::LocalId& localId);
  std::string computeFileHashLocalId(const murra::v2::models::LocalId& localId);
  std::string computeFileHashLocalPath(const std::string& localPath);
  std::int64_t computeLocalDiskUsageInKo();

 private:
  std::shared_ptr<murra::v2::remote_file::RemoteFileSystem> fileSystem_;
};

class MURRAKIT_EXPORT MurraKitRemoteFileSystemWrapperCompanion {
 public:
  static MurraKitRemoteFileSystemWrapperCompanion& shared();
  std::string EMPTY_FILE_HASH() const;
  std::string NOT_EXISTING_FILE_HASH() const;
};

class MURRAKIT_EXPORT MurraKitRemoteFileUploaderWrapper {
 public:
  using Completion = std::function<void(std::optional<murra::v2::models::RemoteId> remoteId, std::exception_ptr error)>;

  explicit MurraKitRemoteFileUploaderWrapper(std::shared_ptr<murra::v2::remote_file::RemoteFileUploader> uploader);

  /// Without an entry id: answers none at once, on the calling thread, without uploading.
  void uploadRemoteFile(const std::optional<murra::v2::models::LocalId>& fileEntryId, const std::string& name,
                        const std::string& mimeType, Completion completionHandler);
  void uploadRemoteFileEntry(const murra::v2::models::LocalId& fileEntryId, const std::string& name,
                             const std::string& mimeType, Completion completionHandler);

 private:
  std::shared_ptr<murra::v2::remote_file::RemoteFileUploader> uploader_;
};

class MURRAKIT_EXPORT MurraKitRemoteImageUrlProviderWrapper {
 public:
  using UrlConfig = murra::v2::remote_file::RemoteImageUrlProvider::UrlConfig;

  explicit MurraKitRemoteImageUrlProviderWrapper(
      std::shared_ptr<murra::v2::remote_file::RemoteImageUrlProvider> provider);

  std::optional<std::string> getUrl(const murra::v2::remote_file::RemoteFileEntry& remoteFileEntry,
                                    const std::optional<UrlConfig>& urlConfig);
  /// Without options: the plain image URL.
  std::optional<std::string> getUrl(const murra::v2::remote_file::RemoteFileEntry& remoteFileEntry);

 private:
  std::shared_ptr<murra::v2::remote_file::RemoteImageUrlProvider> provider_;
};
