#include <v2/ios/MurraKitRemoteFileWrappers.h>

#include <core/Dispatchers.h>

#include <Platform/Core/Log.h>

using murra::v2::models::LocalId;
using murra::v2::models::RemoteId;
using murra::v2::remote_file::RemoteFileEntry;

MurraKitRemoteFileSystemWrapper::MurraKitRemoteFileSystemWrapper(
    std::shared_ptr<murra::v2::remote_file::RemoteFileSystem> remoteFileSystem)
    : fileSystem_(std::move(remoteFileSystem)) {}

RemoteFileEntry MurraKitRemoteFileSystemWrapper::createFileEntry(const std::string& localPath,
                                                                 const std::string& extension) {
  return fileSystem_->createFileEntry(localPath, extension, std::nullopt);
}

RemoteFileEntry MurraKitRemoteFileSystemWrapper::createFileEntry(const std::string& localPath,
                                                                 const std::string& extension,
                                                                 const std::optional<RemoteId>& remoteId) {
  return fileSystem_->createFileEntry(localPath, extension, remoteId);
}

RemoteFileEntry MurraKitRemoteFileSystemWrapper::createEmptyFileEntry(const std::string& extension,
                                                                      const RemoteId& remoteId) {
  return fileSystem_->createEmptyFileEntry(extension, remoteId);
}

platform::Flow<RemoteFileEntry> MurraKitRemoteFileSystemWrapper::getFileEntry(const LocalId& localId) {
  return fileSystem_->getFileEntry(localId);
}

platform::Flow<RemoteFileEntry> MurraKitRemoteFileSystemWrapper::observeFileEntry(const LocalId& localId) {
  return fileSystem_->observeFileEntry(localId);
}

std::optional<RemoteFileEntry> MurraKitRemoteFileSystemWrapper::peekFileEntry(const LocalId& localId) {
  return fileSystem_->peekFileEntry(localId);
}

bool MurraKitRemoteFileSystemWrapper::deleteFileLocally(const LocalId& localId) {
  return fileSystem_->deleteFileLocally(localId);
}

std::string MurraKitRemoteFileSystemWrapper::computeFileHashLocalId(const LocalId& localId) {
  return fileSystem_->computeFileHash(localId);
}

std::string MurraKitRemoteFileSystemWrapper::computeFileHashLocalPath(const std::string& localPath) {
  return fileSystem_->computeFileHash(localPath);
}

std::int64_t MurraKitRemoteFileSystemWrapper::computeLocalDiskUsageInKo() {
  return fileSystem_->computeLocalDiskUsageInKo();
}

MurraKitRemoteFileSystemWrapperCompanion& MurraKitRemoteFileSystemWrapperCompanion::shared() {
  static MurraKitRemoteFileSystemWrapperCompanion companion;
  return companion;
}

std::string MurraKitRemoteFileSystemWrapperCompanion::EMPTY_FILE_HASH() const {
  return murra::v2::remote_file::RemoteFileSystem::EMPTY_FILE_HASH;
}

std::string MurraKitRemoteFileSystemWrapperCompanion::NOT_EXISTING_FILE_HASH() const {
  return murra::v2::remote_file::RemoteFileSystem::NOT_EXISTING_FILE_HASH;
}

namespace {

platform::Task<void> runUpload(std::shared_ptr<murra::v2::remote_file::RemoteFileUploader> uploader, LocalId id,
                               std::string name, std::string mimeType,
                               MurraKitRemoteFileUploaderWrapper::Completion completion) {
  std::optional<RemoteId> result;
  std::exception_ptr error;
  try {
    result = co_await uploader->uploadRemoteFileEntry(std::move(id), std::move(name), std::move(mimeType));
  } catch (...) {
    error = std::current_exception();
  }
  completion(std::move(result), error);
}

}  // namespace

MurraKitRemoteFileUploaderWrapper::MurraKitRemoteFileUploaderWrapper(
    std::shared_ptr<murra::v2::remote_file::RemoteFileUploader> uploader)
    : uploader_(std::move(uploader)) {}

void MurraKitRemoteFileUploaderWrapper::uploadRemoteFile(const std::optional<LocalId>& fileEntryId,
                                                         const std::string& name, const std::string& mimeType,
                                                         Completion completionHandler) {
  if (!fileEntryId) {
    completionHandler(std::nullopt, nullptr);
    return;
  }
  uploadRemoteFileEntry(*fileEntryId, name, mimeType, std::move(completionHandler));
}

void MurraKitRemoteFileUploaderWrapper::uploadRemoteFileEntry(const LocalId& fileEntryId, const std::string& name,
                                                              const std::string& mimeType,
                                                              Completion completionHandler) {
  platform::spawn(murra::core::MurraDispatchers::shared().provider()->io(),
                  runUpload(uploader_, fileEntryId, name, mimeType, std::move(completionHandler)));
}

MurraKitRemoteImageUrlProviderWrapper::MurraKitRemoteImageUrlProviderWrapper(
    std::shared_ptr<murra::v2::remote_file::RemoteImageUrlProvider> provider)
    : provider_(std::move(provider)) {}

std::optional<std::string> MurraKitRemoteImageUrlProviderWrapper::getUrl(const RemoteFileEntry& remoteFileEntry,
                                                                         const std::optional<UrlConfig>& urlConfig) {
  return provider_->getUrl(remoteFileEntry, urlConfig);
}

std::optional<std::string> MurraKitRemoteImageUrlProviderWrapper::getUrl(const RemoteFileEntry& remoteFileEntry) {
  return provider_->getUrl(remoteFileEntry, std::nullopt);
}
