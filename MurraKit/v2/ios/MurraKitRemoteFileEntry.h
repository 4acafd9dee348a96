#pragma once
// The exported local file entry: its local id, the file's remote id once stored remotely, and
// the absolute path of the local copy while there is one (the file belongs to the library: read
// it, never write, move or delete it). Holds the library's own value. Pure value.
#include <MurraKitExport.h>

#include <v2/remote_file/RemoteFileEntry.h>

#include <cstddef>
#include <optional>
#include <string>

class MURRAKIT_EXPORT MurraKitRemoteFileEntry {
 public:
  MurraKitRemoteFileEntry(murra::v2::models::LocalId localId, std::optional<murra::v2::models::RemoteId> remoteId,
                          std::optional<std::string> readOnlyFilePath)
      : entry_{std::move(localId), std::move(remoteId), std::move(readOnlyFilePath)} {}
  explicit MurraKitRemoteFileEntry(murra::v2::remote_file::RemoteFileEntry entry) : entry_(std::move(entry)) {}

  MurraKitRemoteFileEntry doCopyLocalId(murra::v2::models::LocalId localId,
                                        std::optional<murra::v2::models::RemoteId> remoteId,
                                        std::optional<std::string> readOnlyFilePath) const {
    return MurraKitRemoteFileEntry(entry_.copy(std::move(localId), std::move(remoteId), std::move(readOnlyFilePath)));
  }

  const murra::v2::models::LocalId& localId() const { return entry_.localId; }
  const std::optional<murra::v2::models::RemoteId>& remoteId() const { return entry_.remoteId; }
  const std::optional<std::string>& readOnlyFilePath() const { return entry_.readOnlyFilePath; }

  bool isEqual(const MurraKitRemoteFileEntry& other) const { return entry_ == other.entry_; }
  std::size_t hash() const;
  /// "RemoteFileEntry(localId=…, remoteId=…, readOnlyFilePath=…)", "null" for what is absent.
  std::string description() const;

  const murra::v2::remote_file::RemoteFileEntry& entry() const { return entry_; }

  friend bool operator==(const MurraKitRemoteFileEntry& a, const MurraKitRemoteFileEntry& b) {
    return a.entry_ == b.entry_;
  }

 private:
  murra::v2::remote_file::RemoteFileEntry entry_;
};
