#pragma once
// A local file entry as the app sees it: its local id (also the stem of its file name), the id
// of the file in the storage service once it has one, and the absolute path of the local copy
// while there is one. The file at `readOnlyFilePath` belongs to the library: callers read it and
// never write, move or delete it. Pure value.
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <optional>
#include <string>

namespace murra::v2::remote_file {

struct RemoteFileEntry {
  models::LocalId localId;
  std::optional<models::RemoteId> remoteId;
  std::optional<std::string> readOnlyFilePath;

  RemoteFileEntry copy(models::LocalId newLocalId, std::optional<models::RemoteId> newRemoteId,
                       std::optional<std::string> newPath) const {
    return RemoteFileEntry{std::move(newLocalId), std::move(newRemoteId), std::move(newPath)};
  }
  friend bool operator==(const RemoteFileEntry&, const RemoteFileEntry&) = default;
};

std::string toString(const RemoteFileEntry& entry);

}  // namespace murra::v2::remote_file
