#pragma once
// A profile as the community service sends it: a post's "author", a comment's author and tagged
// profiles, an activity's "related_profile". Every member is required; unknown members are
// skipped. `toRawProfile` gives the stored form under a local id the caller chooses; "is_me"
// only helps the caller choose it.
//
// A value; any thread.
#include <v2/models/LocalId.h>
#include <v2/profile/ProfileRepository.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace murra::v2::profile {

struct RemoteProfile {
  std::string profileId;
  std::string username;
  std::string displayName;
  /// Empty when the profile has no picture.
  std::string profilePictureFileId;
  std::string bio;
  std::int32_t nbFollows = 0;
  std::int32_t nbFollowers = 0;
  std::int32_t nbLikes = 0;
  std::int32_t nbPosts = 0;
  bool followed = false;
  bool reported = false;
  bool isMe = false;

  /// Throws core::WireJsonError naming the member that is missing, null or of another type.
  static RemoteProfile fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;

  /// The stored form: an empty picture id becomes the invalid remote id.
  ProfileRepository::RawProfile toRawProfile(const models::LocalId& localId) const;

  friend bool operator==(const RemoteProfile&, const RemoteProfile&) = default;
};

}  // namespace murra::v2::profile
