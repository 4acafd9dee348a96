/*
 * Forwards the app's calls to the library's file system, uploader and image URL provider, wrapping
 * results in exported values and unwrapping exported arguments. File system and URL calls return
 * directly. An upload instead runs as a coroutine in a scope owned by the uploader wrapper, and
 * its outcome travels through an answer object to the app's completion handler. That scope ties
 * the uploads to the wrapper's lifetime.
 */
#include <v2/ios/MurraKitRemoteFileWrappers.h>

#include <core/Dispatchers.h>
#include <v2/ios/AnswerOnce.h>

#include <Platform/Core/CoroutineScope.h>

using murra::v2::models::LocalId;
using murra::v2::models::RemoteId;
using murra::v2::remote_file::RemoteFileEntry;

namespace {

// Converts each entry as the stream delivers it; the resulting stream is still driven by the
// library's own.
platform::Flow<MurraKitRemoteFileEntry> exported(const platform::Flow<RemoteFileEntry>& entries) {
  return entries.map([](const RemoteFileEntry& entry) { return MurraKitRemoteFileEntry(entry); });
}

// An absent entry stays absent. The conversion is spelled out because the exported type's
// constructor is explicit.
std::optional<MurraKitRemoteFileEntry> exported(const std::optional<RemoteFileEntry>& entry) {
  return entry ? std::optional<MurraKitRemoteFileEntry>(MurraKitRemoteFileEntry(*entry)) : std::nullopt;
}

}  // namespace

// The pointer is stored unchecked and every method dereferences it, so it must not be null.
MurraKitRemoteFileSystemWrapper::MurraKitRemoteFileSystemWrapper(
    std::shared_ptr<murra::v2::remote_file::RemoteFileSystem> remoteFileSystem)
    : fileSystem_(std::move(remoteFileSystem)) {}
MurraKitRemoteFileSystemWrapper::~MurraKitRemoteFileSystemWrapper() = default;

// This shorter form is not in the base protocol, so it can be called only through the wrapper's
// own type.
MurraKitRemoteFileEntry MurraKitRemoteFileSystemWrapper::createFileEntryLocalPath(const std::string& localPath,
                                                                                  const std::string& extension) {
  return createFileEntryLocalPath(localPath, extension, std::nullopt);
}

MurraKitRemoteFileEntry MurraKitRemoteFileSystemWrapper::createFileEntryLocalPath(
    const std::string& localPath, const std::string& extension, const std::optional<RemoteId>& remoteId) {
  return MurraKitRemoteFileEntry(fileSystem_->createFileEntry(localPath, extension, remoteId));
}

MurraKitRemoteFileEntry MurraKitRemoteFileSystemWrapper::createEmptyFileEntryExtension(const std::string& extension,
                                                                                       const RemoteId& remoteId) {
  return MurraKitRemoteFileEntry(fileSystem_->createEmptyFileEntry(extension, remoteId));
}

platform::Flow<MurraKitRemoteFileEntry> MurraKitRemoteFileSystemWrapper::getFileEntryLocalId(const LocalId& localId) {
  return exported(fileSystem_->getFileEntry(localId));
}

platform::Flow<MurraKitRemoteFileEntry> MurraKitRemoteFileSystemWrapper::observeFileEntryLocalId(
    const LocalId& localId) {
  return exported(fileSystem_->observeFileEntry(localId));
}

std::optional<MurraKitRemoteFileEntry> MurraKitRemoteFileSystemWrapper::peekFileEntryLocalId(const LocalId& localId) {
  return exported(fileSystem_->peekFileEntry(localId));
}

bool MurraKitRemoteFileSystemWrapper::deleteFileLocallyLocalId(const LocalId& localId) {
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

// Goes through the file system's companion rather than repeating the constants, so the two
// companions cannot disagree.
std::string MurraKitRemoteFileSystemWrapperCompanion::EMPTY_FILE_HASH() const {
  return MurraKitRemoteFileSystemCompanion::shared().EMPTY_FILE_HASH();
}

std::string MurraKitRemoteFileSystemWrapperCompanion::NOT_EXISTING_FILE_HASH() const {
  return MurraKitRemoteFileSystemCompanion::shared().NOT_EXISTING_FILE_HASH();
}

namespace {

using UploadAnswer = murra::v2::ios::AnswerOnce<std::optional<RemoteId>, std::exception_ptr>;

// Takes everything by value: the coroutine may outlive the call that started it, so its frame must
// own the uploader reference, the id and the strings. It never touches the wrapper.
platform::Task<void> runUpload(std::shared_ptr<murra::v2::remote_file::RemoteFileUploader> uploader, LocalId id,
                               std::string name, std::string mimeType, UploadAnswer answer) {
  std::optional<RemoteId> result;
  std::exception_ptr error;
  // Every exception becomes an answer, so a failed upload reports its error to the app instead of
  // leaving the coroutine. The result is then still empty: success gives (id, null), failure gives
  // (none, error).
  try {
    result = co_await uploader->uploadRemoteFileEntry(std::move(id), std::move(name), std::move(mimeType));
  } catch (...) {
    error = std::current_exception();
  }
  // Kept outside the try block, so an exception thrown by the app's handler is not caught above
  // and taken for an upload error.
  answer(std::move(result), error);
}

}  // namespace

MurraKitRemoteFileUploader::~MurraKitRemoteFileUploader() = default;

// The I/O dispatcher is looked up once, here, and serves all uploads of this wrapper.
MurraKitRemoteFileUploaderWrapper::MurraKitRemoteFileUploaderWrapper(
    std::shared_ptr<murra::v2::remote_file::RemoteFileUploader> uploader)
    : uploader_(std::move(uploader)),
      uploads_(std::make_unique<platform::CoroutineScope>(murra::core::MurraDispatchers::shared().provider()->io())) {}

// Defined in this file because the header only forward-declares CoroutineScope, and deleting it
// needs the complete type. The join runs in the body, before the members are destroyed, so the
// scope and the uploader are both still there while uploads end.
MurraKitRemoteFileUploaderWrapper::~MurraKitRemoteFileUploaderWrapper() {
  // An upload still running would call its handler, and use the library's uploader and
  // dispatcher, after the wrapper, and at quit after the library, had gone.
  uploads_->cancelAndJoin();
}

void MurraKitRemoteFileUploaderWrapper::uploadRemoteFileFileEntryId(const std::optional<LocalId>& fileEntryId,
                                                                    const std::string& name,
                                                                    const std::string& mimeType,
                                                                    CompletionHandler completionHandler) {
  if (!fileEntryId) {
    // No id together with a null error means there was nothing to upload; a failure sets the
    // error.
    completionHandler(std::nullopt, nullptr);
    return;
  }
  uploadRemoteFileEntryFileEntryId(*fileEntryId, name, mimeType, std::move(completionHandler));
}

void MurraKitRemoteFileUploaderWrapper::uploadRemoteFileEntryFileEntryId(const LocalId& fileEntryId,
                                                                         const std::string& name,
                                                                         const std::string& mimeType,
                                                                         CompletionHandler completionHandler) {
  // Started here: an upload that needs no request (an entry already uploaded, or unknown) answers
  // before this returns. The launch is the last use of the wrapper: that answer may let it go.
  UploadAnswer answer(std::move(completionHandler), [](const UploadAnswer::Handler& handler) {
    // The cancellation expressed as an answer: no id and a CancellationError, the same form as a
    // failed upload, so the app can handle both on one path.
    handler(std::nullopt, std::make_exception_ptr(platform::CancellationError()));
  });
  // The call copies the uploader pointer, the id and the strings into the coroutine's parameters,
  // so the caller's references need not stay valid after this method returns.
  uploads_->launchHere(runUpload(uploader_, fileEntryId, name, mimeType, std::move(answer)));
}

MurraKitRemoteImageUrlProvider::~MurraKitRemoteImageUrlProvider() = default;

MurraKitRemoteImageUrlProviderWrapper::MurraKitRemoteImageUrlProviderWrapper(
    std::shared_ptr<murra::v2::remote_file::RemoteImageUrlProvider> provider)
    : provider_(std::move(provider)) {}
MurraKitRemoteImageUrlProviderWrapper::~MurraKitRemoteImageUrlProviderWrapper() = default;

std::optional<std::string> MurraKitRemoteImageUrlProviderWrapper::getUrlRemoteFileEntry(
    const MurraKitRemoteFileEntry& remoteFileEntry, const std::optional<RemoteImageUrlConfig>& urlConfig) {
  std::optional<RemoteImageUrlConfig::UrlConfig> config;
  // Options that are given are converted to the library's form; otherwise config stays empty,
  // which makes this the same request as the overload without options.
  if (urlConfig) config = urlConfig->config();
  return provider_->getUrl(remoteFileEntry.entry(), config);
}

std::optional<std::string> MurraKitRemoteImageUrlProviderWrapper::getUrlRemoteFileEntry(
    const MurraKitRemoteFileEntry& remoteFileEntry) {
  return provider_->getUrl(remoteFileEntry.entry(), std::nullopt);
}
