#pragma once
// The local store of community profiles, as the post, comment and activity domains use it: read
// a profile by local or remote id, replace one or several. The profile domain implements it over
// the database (its other operations arrive with it); tests use an in-memory one.
//
// Synchronous, on the caller's thread; the database implementation joins a transaction the
// caller holds.
#include <core/DevTool.h>
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::profile {

class ProfileRepository : public core::Repository {
 public:
  /// One stored profile; counters are 32-bit, flags booleans.
  struct RawProfile {
    models::LocalId profileId;
    models::RemoteId remoteProfileId;
    std::string username;
    std::string displayName;
    models::RemoteId pictureFileId;
    std::string biography;
    std::int32_t nbFollows = 0;
    std::int32_t nbFollowers = 0;
    std::int32_t nbLikes = 0;
    std::int32_t nbPosts = 0;
    bool isFollowed = false;
    bool isReported = false;

    /// Those two ids, empty texts, the invalid picture id, zero counters, false flags.
    static RawProfile makeDefault(models::LocalId profileId, models::RemoteId remoteProfileId);
    friend bool operator==(const RawProfile&, const RawProfile&) = default;
  };

  using core::Repository::Repository;

  virtual std::optional<RawProfile> readProfile(const models::LocalId& localId) = 0;
  virtual std::optional<RawProfile> readProfileForRemoteId(const models::RemoteId& remoteId) = 0;
  /// Replaces the stored profile with this local id.
  virtual void updateProfile(const RawProfile& profile) = 0;
  /// Replaces each, in order, in one transaction.
  virtual void updateProfiles(const std::vector<RawProfile>& profiles) = 0;
};

std::string toString(const ProfileRepository::RawProfile& profile);

}  // namespace murra::v2::profile
