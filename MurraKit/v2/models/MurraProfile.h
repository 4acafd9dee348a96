#pragma once
// A user's public profile. Immutable snapshot built by the profile domain. The signed-in user's
// own profile is always known under MY_PROFILE_LOCAL_ID(), on every device and in every run.
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace murra::v2::models {

struct MurraProfile {
  LocalId profileId;
  RemoteId remoteId;
  std::string username;
  std::string displayName;
  std::string biography;
  /// Local id of the remote file entry of the profile picture (a JPEG); absent when none.
  std::optional<LocalId> jpgPictureRemoteFileEntryId;
  std::int32_t nbFollowers = 0;
  std::int32_t nbFollows = 0;
  std::int32_t nbLikes = 0;
  std::int32_t nbPosts = 0;
  bool isFollowed = false;
  bool isReported = false;

  /// The local id "my_profile_id" of the signed-in user's own profile; created once, on first use.
  static const LocalId& MY_PROFILE_LOCAL_ID();

  /// The profile that stands in while no stored copy exists: RemoteId::INVALID(), empty texts,
  /// no picture, counters 0, flags false.
  static MurraProfile defaultProfile(LocalId profileId);

  friend bool operator==(const MurraProfile&, const MurraProfile&) = default;
};

std::string toString(const MurraProfile& profile);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::MurraProfile> {
  std::size_t operator()(const murra::v2::models::MurraProfile& profile) const noexcept;
};
