#pragma once
// The index of local file entries: one record per entry (local id, file name extension, remote
// file id once known, path of the local copy once there is one), kept in the database table of
// remote file indexes.
//
// The library uses it through IndexRepositoryPathFixer, which stores paths relative to the
// storage root and hands out absolute paths only for files that exist under the root. Reads
// (`readIndex`, `readIndexFromRemoteId`, `readAll`, `readGarbageableIndexes`) and `writeIndex`
// are conditioned by the developer tool; `indexFlow`, `del` and `clear` are not.
//
// Synchronous, on the caller's thread; `indexFlow` is a cold flow that reads the record when
// collected and again after every change of the index table.
#include <core/DevTool.h>
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <Platform/Core/Flow.h>

#include <optional>
#include <string>
#include <vector>

namespace murra::v2::remote_file {

class IndexRepository : public core::Repository {
 public:
  struct RawIndex {
    models::LocalId localFileEntryId;
    std::string extension;
    std::optional<models::RemoteId> remoteOrvikFileId;
    std::optional<std::string> internalPath;

    friend bool operator==(const RawIndex&, const RawIndex&) = default;
  };

  using core::Repository::Repository;

  virtual void clear() = 0;
  /// Deletes the record of that entry (named `del`, as `delete` is a keyword).
  virtual void del(const models::LocalId& localId) = 0;
  virtual platform::Flow<std::optional<RawIndex>> indexFlow(const models::LocalId& localId) = 0;
  virtual std::vector<RawIndex> readAll() = 0;
  /// Records with a remote id and a local copy that no stored profile, post or project names.
  virtual std::vector<RawIndex> readGarbageableIndexes() = 0;
  virtual std::optional<RawIndex> readIndex(const models::LocalId& localId) = 0;
  /// One record carrying that remote id. Several may carry it: then one with a local copy, or
  /// else the oldest; never a failure.
  virtual std::optional<RawIndex> readIndexFromRemoteId(const models::RemoteId& remoteId) = 0;
  /// Stores the record, replacing the one with the same local id.
  virtual void writeIndex(const RawIndex& index) = 0;
};

std::string toString(const IndexRepository::RawIndex& index);

}  // namespace murra::v2::remote_file
