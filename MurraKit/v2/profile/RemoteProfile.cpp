/*
 * Carries a profile between its wire JSON, the RemoteProfile struct and the RawProfile row that
 * the repository stores. Incoming data goes through fromJson and then toRawProfile, where the
 * caller supplies the local id; toJson is the way back to the wire.
 */
#include <v2/profile/RemoteProfile.h>

#include <core/TextForm.h>
#include <core/WireJson.h>

#include <nlohmann/json.hpp>

namespace murra::v2::profile {

// Sets both ids and marks the picture as INVALID; the other fields keep what a default-constructed
// RawProfile holds.
ProfileRepository::RawProfile ProfileRepository::RawProfile::makeDefault(models::LocalId profileId,
                                                                         models::RemoteId remoteProfileId) {
  RawProfile profile;
  profile.profileId = std::move(profileId);
  profile.remoteProfileId = std::move(remoteProfileId);
  profile.pictureFileId = models::RemoteId::INVALID();
  return profile;
}

std::string toString(const ProfileRepository::RawProfile& p) {
  // The nested toString calls take LocalId and RemoteId arguments, so they resolve to the
  // overloads for ids and do not recurse.
  return core::TextForm("RawProfile")
      .field("profileId", toString(p.profileId))
      .field("remoteProfileId", toString(p.remoteProfileId))
      .field("username", p.username)
      .field("displayName", p.displayName)
      .field("pictureFileId", toString(p.pictureFileId))
      .field("biography", p.biography)
      .field("nbFollows", p.nbFollows)
      .field("nbFollowers", p.nbFollowers)
      .field("nbLikes", p.nbLikes)
      .field("nbPosts", p.nbPosts)
      .field("isFollowed", p.isFollowed)
      .field("isReported", p.isReported)
      .str();
}

RemoteProfile RemoteProfile::fromJson(const nlohmann::ordered_json& json) {
  // Comes first because every read below looks up a key, which only makes sense on an object.
  core::requireObject(json, "profile");
  RemoteProfile p;
  p.profileId = core::wireString(json, "profile_id");
  p.username = core::wireString(json, "username");
  p.displayName = core::wireString(json, "display_name");
  p.profilePictureFileId = core::wireString(json, "profile_picture_file_id");
  p.bio = core::wireString(json, "bio");
  p.nbFollows = core::wireInt32(json, "nb_follows");
  p.nbFollowers = core::wireInt32(json, "nb_followers");
  p.nbLikes = core::wireInt32(json, "nb_likes");
  p.nbPosts = core::wireInt32(json, "nb_posts");
  p.followed = core::wireBool(json, "followed");
  p.reported = core::wireBool(json, "reported");
  p.isMe = core::wireBool(json, "is_me");
  return p;
}

// Uses the same keys as fromJson, so a renamed or added field must change in both. ordered_json
// keeps insertion order, so the order of these assignments is the order of the keys in the output.
nlohmann::ordered_json RemoteProfile::toJson() const {
  nlohmann::ordered_json json;
  json["profile_id"] = profileId;
  json["username"] = username;
  json["display_name"] = displayName;
  json["profile_picture_file_id"] = profilePictureFileId;
  json["bio"] = bio;
  json["nb_follows"] = nbFollows;
  json["nb_followers"] = nbFollowers;
  json["nb_likes"] = nbLikes;
  json["nb_posts"] = nbPosts;
  json["followed"] = followed;
  json["reported"] = reported;
  json["is_me"] = isMe;
  return json;
}

// The wire profile knows only its remote id, hence the localId parameter. isMe has no place in the
// row, so a caller that needs it to choose the local id must read it from the RemoteProfile.
ProfileRepository::RawProfile RemoteProfile::toRawProfile(const models::LocalId& localId) const {
  ProfileRepository::RawProfile raw;
  raw.profileId = localId;
  raw.remoteProfileId = models::RemoteId{profileId};
  raw.username = username;
  raw.displayName = displayName;
  // On the wire an empty string means no picture; it becomes INVALID, the same marker that
  // makeDefault uses, so rows from both sources look alike to readers.
  raw.pictureFileId = profilePictureFileId.empty() ? models::RemoteId::INVALID()
                                                   : models::RemoteId{profilePictureFileId};
  raw.biography = bio;
  raw.nbFollows = nbFollows;
  raw.nbFollowers = nbFollowers;
  raw.nbLikes = nbLikes;
  raw.nbPosts = nbPosts;
  raw.isFollowed = followed;
  raw.isReported = reported;
  return raw;
}

}  // namespace murra::v2::profile
