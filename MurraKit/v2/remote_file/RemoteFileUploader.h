#pragma once
// Uploads the file of a local file entry once and records the new remote id in its index record.
// An entry that already has a remote id is not sent again; an entry without a local copy, the
// invalid local id and every failure the service or the network reports give no id and leave the
// index unchanged.
//
// Any thread; takes no lock (library jobs that upload run one at a time in the executor).
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace murra::v2::remote_file {

class IndexRepository;
class RemoteFileApi;

class RemoteFileUploader {
 public:
  RemoteFileUploader(std::shared_ptr<IndexRepository> index, std::shared_ptr<RemoteFileApi> api);

  platform::Task<std::optional<models::RemoteId>> uploadRemoteFileEntry(models::LocalId fileEntryId, std::string name,
                                                                        std::string mimeType);
  /// None without an id, else `uploadRemoteFileEntry`.
  platform::Task<std::optional<models::RemoteId>> uploadRemoteFile(std::optional<models::LocalId> fileEntryId,
                                                                   std::string name, std::string mimeType);

 private:
  std::shared_ptr<IndexRepository> index_;
  std::shared_ptr<RemoteFileApi> api_;
};

}  // namespace murra::v2::remote_file
