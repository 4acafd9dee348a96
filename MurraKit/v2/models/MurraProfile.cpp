#include <v2/models/MurraProfile.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

#include <utility>

namespace murra::v2::models {

const LocalId& MurraProfile::MY_PROFILE_LOCAL_ID() {
  static const LocalId id{"my_profile_id"};
  return id;
}

MurraProfile MurraProfile::defaultProfile(LocalId profileId) {
  MurraProfile profile;
  profile.profileId = std::move(profileId);
  profile.remoteId = RemoteId::INVALID();
  return profile;
}

std::string toString(const MurraProfile& p) {
  return core::TextForm("MurraProfile")
      .field("profileId", p.profileId)
      .field("remoteId", p.remoteId)
      .field("username", p.username)
      .field("displayName", p.displayName)
      .field("biography", p.biography)
      .field("jpgPictureRemoteFileEntryId", p.jpgPictureRemoteFileEntryId)
      .field("nbFollowers", p.nbFollowers)
      .field("nbFollows", p.nbFollows)
      .field("nbLikes", p.nbLikes)
      .field("nbPosts", p.nbPosts)
      .field("isFollowed", p.isFollowed)
      .field("isReported", p.isReported)
      .str();
}

}  // namespace murra::v2::models

std::size_t std::hash<murra::v2::models::MurraProfile>::operator()(
    const murra::v2::models::MurraProfile& p) const noexcept {
  return murra::core::hashFields(p.profileId, p.remoteId, p.username, p.displayName, p.biography,
                                 p.jpgPictureRemoteFileEntryId, p.nbFollowers, p.nbFollows, p.nbLikes, p.nbPosts,
                                 p.isFollowed, p.isReported);
}
