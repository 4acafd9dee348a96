#pragma once
// A published picture of the community, as readers and observers hand it out. Immutable: each
// snapshot is a new value built by the post domain from the stored row and the pending actions.
// `data` is a JSON object written out as text whose keys belong to the app; `status` is free
// text, usually one of the STATUS_ constants. Times are Unix milliseconds.
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace murra::v2::models {

struct MurraPost {
  LocalId postId;
  RemoteId remoteId;
  std::vector<RemoteId> relatedRemoteProjectIds;
  std::string type;
  std::string data;
  std::string status;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  bool isLiked = false;
  bool isBookmarked = false;
  bool isReported = false;
  std::int32_t nbLikes = 0;
  std::int32_t nbComments = 0;
  std::int32_t nbForks = 0;
  LocalId authorProfileId;
  /// File key (of the app's remote-file configuration) -> local id of the remote file entry.
  std::map<std::string, LocalId> remoteFileEntryIds;

  static constexpr std::string_view STATUS_PUBLISHED = "published";
  static constexpr std::string_view STATUS_REMOVED_BY_AUTHOR = "removed_by_user";
  static constexpr std::string_view STATUS_REMOVED_BY_ADMIN = "removed_by_admin";

  /// The post that stands in while no stored copy exists: RemoteId::INVALID(), empty texts
  /// (the status too), empty list and map, counters 0, flags false, times 0.
  static MurraPost defaultPost(LocalId postId, LocalId authorProfileId);

  friend bool operator==(const MurraPost&, const MurraPost&) = default;
};

std::string toString(const MurraPost& post);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::MurraPost> {
  std::size_t operator()(const murra::v2::models::MurraPost& post) const noexcept;
};
