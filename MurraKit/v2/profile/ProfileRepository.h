#pragma once
// The local store of community profiles (table storedProfile) and of the profile lists (table
// storedProfileListEntries): a profile's followers and followings, a post's likers, the top
// profiles and the result of a search, each read by ascending position from 0.
//
// One row per remote id: replacing a row whose remote id another row holds removes that other
// row and moves its list entries to the written one, so a read by remote id never meets two.
//
// Synchronous, on the caller's thread; a write of several rows is one transaction that joins a
// transaction the caller holds. The streams read on the library's io dispatcher, when collected
// and after every committed change of their table.
#include <core/DevTool.h>
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <Platform/Core/Flow.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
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

  /// One stored profile list; identifiers compare by what they carry.
  struct ListIdentifier {
    struct Followers {
      models::LocalId profileId;
      bool operator==(const Followers&) const = default;
    };
    struct Followings {
      models::LocalId profileId;
      bool operator==(const Followings&) const = default;
    };
    struct PostLikers {
      models::LocalId postId;
      bool operator==(const PostLikers&) const = default;
    };
    struct TopProfiles {
      bool operator==(const TopProfiles&) const = default;
    };
    struct QueryProfiles {
      std::string query;
      bool operator==(const QueryProfiles&) const = default;
    };
    std::variant<Followers, Followings, PostLikers, TopProfiles, QueryProfiles> kind;

    /// "followers_<local id>", "followings_<local id>", "post_likers_<post local id>",
    /// "profiles_top", "search_profiles_<query as given>".
    std::string listId() const;
    bool operator==(const ListIdentifier&) const = default;
  };

  using core::Repository::Repository;

  /// Every profile row, then every entry of every list, in one transaction.
  virtual void clear() = 0;
  /// The row; list entries naming it stay.
  virtual void deleteProfile(const models::LocalId& localId) = 0;
  virtual platform::Flow<std::optional<RawProfile>> profileFlow(const models::LocalId& localId) = 0;
  virtual platform::Flow<std::optional<RawProfile>> profileFlow(const models::RemoteId& remoteId) = 0;
  virtual platform::Flow<std::vector<models::LocalId>> profileIds(const ListIdentifier& list) = 0;
  /// Every row, the row written last coming last.
  virtual std::vector<RawProfile> readAll() = 0;
  virtual std::optional<RawProfile> readProfile(const models::LocalId& localId) = 0;
  virtual std::optional<RawProfile> readProfileForRemoteId(const models::RemoteId& remoteId) = 0;
  virtual std::vector<models::LocalId> readProfileIds(const ListIdentifier& list) = 0;
  /// Replaces the stored profile with this local id.
  virtual void updateProfile(const RawProfile& profile) = 0;
  /// Replaces each, in order, in one transaction.
  virtual void updateProfiles(const std::vector<RawProfile>& profiles) = 0;
  /// A page of the list's ids: with `append` after the list's entries, else in place of them.
  virtual void writeProfileIds(const ListIdentifier& list, const std::vector<models::LocalId>& ids, bool append) = 0;
  /// The rows, and a page of the list naming them in the given order (see writeProfileIds).
  virtual void writeProfiles(const ListIdentifier& list, const std::vector<RawProfile>& profiles, bool append) = 0;
};

std::string toString(const ProfileRepository::RawProfile& profile);

}  // namespace murra::v2::profile
