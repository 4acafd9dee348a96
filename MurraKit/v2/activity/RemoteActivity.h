#pragma once
// An activity as the community service sends it in "/me/activities" pages. Every member must be
// present; "related_post", "related_comment" and "related_profile" may be null. A wrong shape
// throws (core::WireJsonError naming the member); a page drops such an activity and keeps the rest.
//
// A value; any thread.
#include <v2/comment/RemoteComment.h>
#include <v2/post/RemotePost.h>
#include <v2/profile/RemoteProfile.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace murra::v2::activities {

struct RemoteActivity {
  std::string activityId;
  std::string profileId;
  std::string key;
  bool isRead = false;
  std::optional<post::RemotePost> relatedPost;
  std::optional<comment::RemoteComment> relatedComment;
  std::optional<profile::RemoteProfile> relatedProfile;
  std::int64_t createdAt = 0;

  static RemoteActivity fromJson(const nlohmann::ordered_json& json);
};

}  // namespace murra::v2::activities
