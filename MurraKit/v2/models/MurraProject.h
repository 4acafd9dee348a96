#pragma once
// A user's own work (for this app, the colouring progress of a drawing). Immutable snapshot
// built by the project domain. `data` is a JSON object written out as text whose keys belong to
// the app; `status` is free text, usually one of the STATUS_ constants ("removed" means
// archived). Times are Unix milliseconds. There is no default project.
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace murra::v2::models {

struct MurraProject {
  LocalId projectId;
  RemoteId remoteId;
  std::string type;
  std::string data;
  /// File key (of the app's remote-file configuration) -> local id of the remote file entry.
  std::map<std::string, LocalId> remoteFileEntryIds;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  std::string status;
  /// The post the project was made from; absent for a project not made from a post.
  std::optional<RemoteId> originalRemotePostId;

  static constexpr std::string_view STATUS_READY = "ready";
  static constexpr std::string_view STATUS_PENDING = "pending";
  static constexpr std::string_view STATUS_ARCHIVED = "removed";

  friend bool operator==(const MurraProject&, const MurraProject&) = default;
};

std::string toString(const MurraProject& project);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::MurraProject> {
  std::size_t operator()(const murra::v2::models::MurraProject& project) const noexcept;
};
