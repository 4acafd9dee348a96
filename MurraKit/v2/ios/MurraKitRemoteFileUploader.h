#pragma once
// The file uploader as the app sees it, implemented over the library's uploader by
// `MurraKitRemoteFileUploaderWrapper`. Each call answers through its completion handler exactly
// once: the new (or already known) remote id, none, or the error that ended the upload. Any
// thread.
#include <MurraKitExport.h>

#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

class MURRAKIT_EXPORT MurraKitRemoteFileUploader {
 public:
  using CompletionHandler =
      std::function<void(std::optional<murra::v2::models::RemoteId> remoteId, std::exception_ptr error)>;

  virtual ~MurraKitRemoteFileUploader();

  /// Without an entry id: none, at once, without uploading.
  virtual void uploadRemoteFileFileEntryId(const std::optional<murra::v2::models::LocalId>& fileEntryId,
                                           const std::string& name, const std::string& mimeType,
                                           CompletionHandler completionHandler) = 0;
  virtual void uploadRemoteFileEntryFileEntryId(const murra::v2::models::LocalId& fileEntryId, const std::string& name,
                                                const std::string& mimeType, CompletionHandler completionHandler) = 0;

 protected:
  MurraKitRemoteFileUploader() = default;
};
