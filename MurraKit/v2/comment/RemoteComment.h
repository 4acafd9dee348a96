#pragma once
// A comment as the community service sends it: in comment pages, in a created or edited
// comment's answer, nested in posts and as an activity's "related_comment".
//
// Decoding is strict: "author", "content", "created_at", "post_comment_id", "post_id",
// "profile_id", "status" and "updated_at" must be present and not null; "parent_post_comment_id",
// "tagged_profiles" and "tagged_profiles_ids" must be present and may be null; "count_reply",
// "liked", "nb_likes" and "reported" default to 0 / false when absent. Unknown members are
// skipped. A wrong shape throws core::WireJsonError naming the member.
//
// A value; any thread. The content is the user's own words: never logged.
#include <v2/comment/CommentRepository.h>
#include <v2/profile/RemoteProfile.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::comment {

struct RemoteComment {
  profile::RemoteProfile author;
  std::string content;
  std::optional<std::string> parentPostCommentId;
  std::int32_t countReply = 0;
  std::int64_t createdAt = 0;
  bool liked = false;
  std::int32_t nbLikes = 0;
  std::string postCommentId;
  std::string postId;
  std::string profileId;
  bool reported = false;
  std::string status;
  std::optional<std::vector<profile::RemoteProfile>> taggedProfiles;
  std::optional<std::vector<std::string>> taggedProfilesIds;
  std::int64_t updatedAt = 0;

  static RemoteComment fromJson(const nlohmann::ordered_json& json);
  /// Members in declaration order; the four defaulted ones left out while they hold their default.
  nlohmann::ordered_json toJson() const;

  /// The stored record under the local ids the caller resolved.
  RawComment toRawComment(models::LocalId commentId, models::LocalId postId, models::LocalId authorProfileId,
                          std::vector<models::LocalId> taggedProfilesIds,
                          std::optional<models::LocalId> parentPostCommentId) const;

  friend bool operator==(const RemoteComment&, const RemoteComment&) = default;
};

}  // namespace murra::v2::comment
