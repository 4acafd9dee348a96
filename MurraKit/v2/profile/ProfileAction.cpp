/*
 * Builds the profile actions and gives each one its three outward forms: a type string that names
 * it, a JSON body with its values, and a readable text for logs. The constructors come in pairs,
 * one leaving the action id to the ActionOf base and one taking it from the caller. The id appears
 * in the readable text but is not put in a body here, so a body alone does not identify one
 * action. Type strings and JSON keys are wire names kept apart from the C++ names, so renaming a
 * member must leave them unchanged.
 */
#include <v2/profile/ProfileAction.h>

#include <core/TextForm.h>
#include <v2/action/ActionBody.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::action {
namespace {

// Shared body of Report, Follow and Unfollow, so the key "profile_id" is spelled in one place. The
// JSON type keeps insertion order, so whatever a caller adds afterwards comes behind this key.
nlohmann::ordered_json profileIdBody(const models::LocalId& profileId) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["profile_id"] = profileId.value;
  return body;
}

}  // namespace

// The destructor is the only virtual function ProfileAction itself declares. Defining it here, not
// inline, gives the class one home for its virtual table on ABIs that place the table with such a
// function.
ProfileAction::~ProfileAction() = default;

// DeleteMyProfile

ProfileAction::DeleteMyProfile::DeleteMyProfile() = default;
// The single id here is the action's own, because a deletion names no profile. In Follow, Unfollow
// and GetProfileForLocalId a single LocalId means the profile instead.
ProfileAction::DeleteMyProfile::DeleteMyProfile(models::LocalId id) : ActionOf(std::move(id)) {}
std::string ProfileAction::DeleteMyProfile::getSerializedType() const { return "profile_action_delete_my_profile"; }
// An explicit object matters: a default-constructed JSON value would be written as null, while
// this one is written as {}.
nlohmann::ordered_json ProfileAction::DeleteMyProfile::toSerializedJson() const {
  return nlohmann::ordered_json::object();
}
std::string ProfileAction::DeleteMyProfile::toString() const {
  return core::TextForm("DeleteMyProfile").field("id", id()).str();
}

// UpdateMyProfile

ProfileAction::UpdateMyProfile::UpdateMyProfile(std::string username, std::string displayName,
                                                std::optional<models::LocalId> jpgPictureRemoteFileEntryId,
                                                std::string bio, std::string preferredLanguage)
    : username_(std::move(username)),
      displayName_(std::move(displayName)),
      jpgPictureRemoteFileEntryId_(std::move(jpgPictureRemoteFileEntryId)),
      bio_(std::move(bio)),
      preferredLanguage_(std::move(preferredLanguage)) {}
// Same as the constructor above, with a given action id. The strings are taken by value and moved,
// so a caller that passes temporaries pays for no copy.
ProfileAction::UpdateMyProfile::UpdateMyProfile(models::LocalId id, std::string username, std::string displayName,
                                                std::optional<models::LocalId> jpgPictureRemoteFileEntryId,
                                                std::string bio, std::string preferredLanguage)
    : ActionOf(std::move(id)),
      username_(std::move(username)),
      displayName_(std::move(displayName)),
      jpgPictureRemoteFileEntryId_(std::move(jpgPictureRemoteFileEntryId)),
      bio_(std::move(bio)),
      preferredLanguage_(std::move(preferredLanguage)) {}
std::string ProfileAction::UpdateMyProfile::getSerializedType() const { return "profile_action_update_my_profile"; }
// Keys are written in a fixed order, and none is left out. The names belong to this body alone:
// the request built by createUpdateProfileBody uses "bio" and "profile_picture_file_id" for the
// matching values.
nlohmann::ordered_json ProfileAction::UpdateMyProfile::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["username"] = username_;
  body["display_name"] = displayName_;
  // A missing picture is written as null, so the key is present either way: entry "f1" gives "f1",
  // no entry gives null. Both branches are wrapped in the JSON type because the conditional
  // operator needs one common type.
  body["picture_remote_file_entry_id"] = jpgPictureRemoteFileEntryId_
                                             ? nlohmann::ordered_json(jpgPictureRemoteFileEntryId_->value)
                                             : nlohmann::ordered_json(nullptr);
  body["biography"] = bio_;
  body["preferred_language"] = preferredLanguage_;
  return body;
}
// Uses the member names, not the JSON keys, so the text shows "bio" where the body has
// "biography".
std::string ProfileAction::UpdateMyProfile::toString() const {
  return core::TextForm("UpdateMyProfile")
      .field("id", id())
      .field("username", username_)
      .field("displayName", displayName_)
      .field("jpgPictureRemoteFileEntryId", jpgPictureRemoteFileEntryId_)
      .field("bio", bio_)
      .field("preferredLanguage", preferredLanguage_)
      .str();
}

// Report

ProfileAction::Report::Report(models::LocalId profileId, std::string reasonType, std::string details)
    : profileId_(std::move(profileId)), reasonType_(std::move(reasonType)), details_(std::move(details)) {}
// With two leading ids, the first is the action's and the second the reported profile's. Both have
// the type LocalId, so the compiler does not notice when they are swapped.
ProfileAction::Report::Report(models::LocalId id, models::LocalId profileId, std::string reasonType,
                              std::string details)
    : ActionOf(std::move(id)),
      profileId_(std::move(profileId)),
      reasonType_(std::move(reasonType)),
      details_(std::move(details)) {}
std::string ProfileAction::Report::getSerializedType() const { return "profile_action_report"; }
// The profile id comes first, from the shared helper, then the reason and the details. An empty
// details text is still written: profile "p1" with reason "spam" gives
// {"profile_id":"p1","reason_type":"spam","details":""}.
nlohmann::ordered_json ProfileAction::Report::toSerializedJson() const {
  auto body = profileIdBody(profileId_);
  body["reason_type"] = reasonType_;
  body["details"] = details_;
  return body;
}
std::string ProfileAction::Report::toString() const {
  return core::TextForm("Report")
      .field("id", id())
      .field("profileId", profileId_)
      .field("reasonType", reasonType_)
      .field("details", details_)
      .str();
}

// Follow, Unfollow

ProfileAction::Follow::Follow(models::LocalId profileId) : profileId_(std::move(profileId)) {}
// The action id comes first, then the id of the profile to follow. Leaving out one argument
// selects the constructor above, where the remaining id is read as the profile.
ProfileAction::Follow::Follow(models::LocalId id, models::LocalId profileId)
    : ActionOf(std::move(id)), profileId_(std::move(profileId)) {}
std::string ProfileAction::Follow::getSerializedType() const { return "profile_action_follow"; }
// The same body as Unfollow has for the same profile; only the type string tells the two apart, so
// the two must be kept together.
nlohmann::ordered_json ProfileAction::Follow::toSerializedJson() const { return profileIdBody(profileId_); }
std::string ProfileAction::Follow::toString() const {
  return core::TextForm("Follow").field("id", id()).field("profileId", profileId_).str();
}

ProfileAction::Unfollow::Unfollow(models::LocalId profileId) : profileId_(std::move(profileId)) {}
ProfileAction::Unfollow::Unfollow(models::LocalId id, models::LocalId profileId)
    : ActionOf(std::move(id)), profileId_(std::move(profileId)) {}
std::string ProfileAction::Unfollow::getSerializedType() const { return "profile_action_unfollow"; }
nlohmann::ordered_json ProfileAction::Unfollow::toSerializedJson() const { return profileIdBody(profileId_); }
std::string ProfileAction::Unfollow::toString() const {
  return core::TextForm("Unfollow").field("id", id()).field("profileId", profileId_).str();
}

// GetProfileForLocalId, GetProfileForRemoteId

ProfileAction::GetProfileForLocalId::GetProfileForLocalId(models::LocalId localProfileId)
    : localProfileId_(std::move(localProfileId)) {}
ProfileAction::GetProfileForLocalId::GetProfileForLocalId(models::LocalId id, models::LocalId localProfileId)
    : ActionOf(std::move(id)), localProfileId_(std::move(localProfileId)) {}
std::string ProfileAction::GetProfileForLocalId::getSerializedType() const {
  return "profile_action_get_profile_for_local_id";
}
// The key is "local_profile_id", not the "profile_id" of the follow and report actions, which is
// why profileIdBody is not used here.
nlohmann::ordered_json ProfileAction::GetProfileForLocalId::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["local_profile_id"] = localProfileId_.value;
  return body;
}
std::string ProfileAction::GetProfileForLocalId::toString() const {
  return core::TextForm("GetProfileForLocalId").field("id", id()).field("localProfileId", localProfileId_).str();
}

ProfileAction::GetProfileForRemoteId::GetProfileForRemoteId(models::RemoteId remoteProfileId)
    : remoteProfileId_(std::move(remoteProfileId)) {}
ProfileAction::GetProfileForRemoteId::GetProfileForRemoteId(models::LocalId id, models::RemoteId remoteProfileId)
    : ActionOf(std::move(id)), remoteProfileId_(std::move(remoteProfileId)) {}
std::string ProfileAction::GetProfileForRemoteId::getSerializedType() const {
  // The stored and tracked name of this action has always carried the local-id prefix.
  return "profile_action_get_profile_for_local_id_for_remote_id";
}
// Carries the service's id under "remote_profile_id", so a reader can tell from the key which kind
// of id it holds.
nlohmann::ordered_json ProfileAction::GetProfileForRemoteId::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["remote_profile_id"] = remoteProfileId_.value;
  return body;
}
std::string ProfileAction::GetProfileForRemoteId::toString() const {
  return core::TextForm("GetProfileForRemoteId").field("id", id()).field("remoteProfileId", remoteProfileId_).str();
}

// GetCollection

ProfileAction::GetCollection::GetCollection(models::MurraEntityCollection::Profile profileCollection, std::int32_t size,
                                            bool append)
    : profileCollection_(std::move(profileCollection)), size_(size), append_(append) {}
ProfileAction::GetCollection::GetCollection(models::LocalId id,
                                            models::MurraEntityCollection::Profile profileCollection, std::int32_t size,
                                            bool append)
    : ActionOf(std::move(id)), profileCollection_(std::move(profileCollection)), size_(size), append_(append) {}
// The only type string here that is computed: the collection's key is appended, so the type
// follows the collection the action asks for.
std::string ProfileAction::GetCollection::getSerializedType() const {
  return "profile_action_get_collection_" + models::key(profileCollection_);
}
// The body comes from the shared helper for collection fetches and is given the same key that ends
// the type string, so the two agree on the collection.
nlohmann::ordered_json ProfileAction::GetCollection::toSerializedJson() const {
  return body::collectionFetch(models::key(profileCollection_), size_, append_);
}
std::string ProfileAction::GetCollection::toString() const {
  return core::TextForm("GetCollection")
      .field("id", id())
      .field("profileCollection", profileCollection_)
      .field("size", size_)
      .field("append", append_)
      .str();
}

}  // namespace murra::v2::action
