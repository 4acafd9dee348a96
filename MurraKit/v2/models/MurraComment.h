#pragma once
// A comment on a post, or a reply to a comment. Immutable snapshot built by the comment domain.
// `postId` is the text of the owning post's local id (a text, not a LocalId); `status` is free
// text, usually one of the STATUS_ constants. Times are Unix milliseconds.
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murra::v2::models {

struct MurraComment {
  LocalId commentId;
  RemoteId remoteId;
  LocalId authorProfileId;
  std::string content;
  /// The comment this one replies to; absent for a comment on the post itself.
  std::optional<LocalId> parentPostCommentId;
  std::int32_t countReply = 0;
  std::int64_t createdAt = 0;
  bool liked = false;
  std::int32_t nbLikes = 0;
  std::string postId;
  bool reported = false;
  std::string status;
  std::vector<LocalId> taggedProfilesIds;
  std::int64_t updatedAt = 0;

  static constexpr std::string_view STATUS_PUBLISHED = "published";
  static constexpr std::string_view STATUS_REMOVED_BY_AUTHOR = "removed_by_user";
  static constexpr std::string_view STATUS_REMOVED_BY_ADMIN = "removed_by_admin";

  /// The comment that stands in while no stored copy exists: the author goes into
  /// `authorProfileId`; `postId`, `content` and `status` are empty.
  static MurraComment defaultComment(LocalId commentId, LocalId authorProfileId);

  friend bool operator==(const MurraComment&, const MurraComment&) = default;
};

std::string toString(const MurraComment& comment);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::MurraComment> {
  std::size_t operator()(const murra::v2::models::MurraComment& comment) const noexcept;
};
