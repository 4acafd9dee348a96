#pragma once
// The app-facing wrappers of the remote file system, the uploader and the image URL builder.
// Each holds one library object, implements the exported protocol of that object by forwarding
// every call to it, and hands out exported values. Suspending operations become methods with a
// completion handler that is called exactly once, with the result or the error. They start on
// the calling thread: one that finishes without waiting answers there, before the method
// returns; one that waits answers on the library thread that finished it (after its first wait
// it runs on the library's I/O dispatcher). Any thread.
// The uploader wrapper owns its uploads: destroying it cancels those still running and waits
// until they have ended, each answering its handler with the cancellation.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitRemoteFileSystem.h>
#include <v2/ios/MurraKitRemoteFileUploader.h>
#include <v2/ios/MurraKitRemoteImageUrlProvider.h>

#include <v2/remote_file/RemoteFileSystem.h>
#include <v2/remote_file/RemoteFileUploader.h>
#include <v2/remote_file/RemoteImageUrlProvider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class CoroutineScope;
}

class MURRAKIT_EXPORT MurraKitRemoteFileSystemWrapper final : public MurraKitRemoteFileSystem {
 public:
  explicit MurraKitRemoteFileSystemWrapper(std::shared_ptr<murra::v2::remote_file::RemoteFileSystem> remoteFileSystem);
  ~MurraKitRemoteFileSystemWrapper() override;

  /// Without a remote id.
  MurraKitRemoteFileEntry createFileEntryLocalPath(const std::string& localPath, const std::string& extension);
  MurraKitRemoteFileEntry createFileEntryLocalPath(const std::string& localPath, const std::string& extension,
                                                   const std::optional<murra::v2::models::RemoteId>& remoteId) override;
  MurraKitRemoteFileEntry createEmptyFileEntryExtension(const std::string& extension,
                                                        const murra::v2::models::RemoteId& remoteId) override;
  platform::Flow<MurraKitRemoteFileEntry> getFileEntryLocalId(const murra::v2::models::LocalId& localId) override;
  platform::Flow<MurraKitRemoteFileEntry> observeFileEntryLocalId(const murra::v2::models::LocalId& localId) override;
  std::optional<MurraKitRemoteFileEntry> peekFileEntryLocalId(const murra::v2::models::LocalId& localId) override;
  bool deleteFileLocallyLocalId(const murra::v2::models::LocalId& localId) override;
  std::string computeFileHashLocalId(const murra::v2::models::LocalId& localId) override;
  std::string computeFileHashLocalPath(const std::string& localPath) override;
  std::int64_t computeLocalDiskUsageInKo() override;

 private:
  std::shared_ptr<murra::v2::remote_file::RemoteFileSystem> fileSystem_;
};

/// The wrapper's own companion, with the same two digests as the file system's.
class MURRAKIT_EXPORT MurraKitRemoteFileSystemWrapperCompanion {
 public:
  static MurraKitRemoteFileSystemWrapperCompanion& shared();
  std::string EMPTY_FILE_HASH() const;
  std::string NOT_EXISTING_FILE_HASH() const;
};

class MURRAKIT_EXPORT MurraKitRemoteFileUploaderWrapper final : public MurraKitRemoteFileUploader {
 public:
  explicit MurraKitRemoteFileUploaderWrapper(std::shared_ptr<murra::v2::remote_file::RemoteFileUploader> uploader);
  ~MurraKitRemoteFileUploaderWrapper() override;

  /// Without an entry id: answers none at once, on the calling thread, without uploading.
  void uploadRemoteFileFileEntryId(const std::optional<murra::v2::models::LocalId>& fileEntryId,
                                   const std::string& name, const std::string& mimeType,
                                   CompletionHandler completionHandler) override;
  void uploadRemoteFileEntryFileEntryId(const murra::v2::models::LocalId& fileEntryId, const std::string& name,
                                        const std::string& mimeType, CompletionHandler completionHandler) override;

 private:
  std::shared_ptr<murra::v2::remote_file::RemoteFileUploader> uploader_;
  std::unique_ptr<platform::CoroutineScope> uploads_;
};

class MURRAKIT_EXPORT MurraKitRemoteImageUrlProviderWrapper final : public MurraKitRemoteImageUrlProvider {
 public:
  explicit MurraKitRemoteImageUrlProviderWrapper(
      std::shared_ptr<murra::v2::remote_file::RemoteImageUrlProvider> provider);
  ~MurraKitRemoteImageUrlProviderWrapper() override;

  std::optional<std::string> getUrlRemoteFileEntry(const MurraKitRemoteFileEntry& remoteFileEntry,
                                                   const std::optional<RemoteImageUrlConfig>& urlConfig) override;
  /// Without options: the plain image URL.
  std::optional<std::string> getUrlRemoteFileEntry(const MurraKitRemoteFileEntry& remoteFileEntry);

 private:
  std::shared_ptr<murra::v2::remote_file::RemoteImageUrlProvider> provider_;
};
