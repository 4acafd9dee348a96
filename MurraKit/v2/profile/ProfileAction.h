#pragma once
// The profile actions: delete or edit the user's own profile, follow, unfollow or report a
// profile, and fetch one profile or a page of a profile collection.
//
// `ProfileAction` is the abstract base of seven of them. `ProfileAction::GetCollection` is grouped
// with them by name only: it derives from Action directly, so it is not a ProfileAction. None of
// them is persistable: an edit, follow or report that has not run when the process ends is lost.
//
// Values: immutable, safe to share between threads.
#include <v2/action/Action.h>
#include <v2/action/CollectionHash.h>
#include <v2/models/LocalId.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/models/RemoteId.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace murra::v2::action {

class ProfileAction : public Action {
 public:
  ~ProfileAction() override;

  class DeleteMyProfile;
  class UpdateMyProfile;
  class Report;
  class Follow;
  class Unfollow;
  class GetProfileForLocalId;
  class GetProfileForRemoteId;
  class GetCollection;

 protected:
  using Action::Action;
};

class ProfileAction::DeleteMyProfile final : public ActionOf<ProfileAction::DeleteMyProfile, ProfileAction> {
 public:
  DeleteMyProfile();
  explicit DeleteMyProfile(models::LocalId id);

  std::string getSerializedType() const override;
  /// The empty object.
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tuple<>(); }
};

/// Every value of the profile travels, changed or not; the picture is the local id of the
/// remote-file entry holding the new JPEG, or absent.
class ProfileAction::UpdateMyProfile final : public ActionOf<ProfileAction::UpdateMyProfile, ProfileAction> {
 public:
  UpdateMyProfile(std::string username, std::string displayName,
                  std::optional<models::LocalId> jpgPictureRemoteFileEntryId, std::string bio,
                  std::string preferredLanguage);
  UpdateMyProfile(models::LocalId id, std::string username, std::string displayName,
                  std::optional<models::LocalId> jpgPictureRemoteFileEntryId, std::string bio,
                  std::string preferredLanguage);

  const std::string& username() const { return username_; }
  const std::string& displayName() const { return displayName_; }
  const std::optional<models::LocalId>& jpgPictureRemoteFileEntryId() const { return jpgPictureRemoteFileEntryId_; }
  const std::string& bio() const { return bio_; }
  const std::string& preferredLanguage() const { return preferredLanguage_; }
  std::string getSerializedType() const override;
  /// "bio" is written as "biography", the picture as "picture_remote_file_entry_id".
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const {
    return std::tie(username_, displayName_, jpgPictureRemoteFileEntryId_, bio_, preferredLanguage_);
  }

 private:
  std::string username_;
  std::string displayName_;
  std::optional<models::LocalId> jpgPictureRemoteFileEntryId_;
  std::string bio_;
  std::string preferredLanguage_;
};

class ProfileAction::Report final : public ActionOf<ProfileAction::Report, ProfileAction> {
 public:
  Report(models::LocalId profileId, std::string reasonType, std::string details);
  Report(models::LocalId id, models::LocalId profileId, std::string reasonType, std::string details);

  const models::LocalId& profileId() const { return profileId_; }
  const std::string& reasonType() const { return reasonType_; }
  const std::string& details() const { return details_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(profileId_, reasonType_, details_); }

 private:
  models::LocalId profileId_;
  std::string reasonType_;
  std::string details_;
};

class ProfileAction::Follow final : public ActionOf<ProfileAction::Follow, ProfileAction> {
 public:
  explicit Follow(models::LocalId profileId);
  Follow(models::LocalId id, models::LocalId profileId);

  const models::LocalId& profileId() const { return profileId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(profileId_); }

 private:
  models::LocalId profileId_;
};

class ProfileAction::Unfollow final : public ActionOf<ProfileAction::Unfollow, ProfileAction> {
 public:
  explicit Unfollow(models::LocalId profileId);
  Unfollow(models::LocalId id, models::LocalId profileId);

  const models::LocalId& profileId() const { return profileId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(profileId_); }

 private:
  models::LocalId profileId_;
};

class ProfileAction::GetProfileForLocalId final : public ActionOf<ProfileAction::GetProfileForLocalId, ProfileAction> {
 public:
  explicit GetProfileForLocalId(models::LocalId localProfileId);
  GetProfileForLocalId(models::LocalId id, models::LocalId localProfileId);

  const models::LocalId& localProfileId() const { return localProfileId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(localProfileId_); }

 private:
  models::LocalId localProfileId_;
};

/// Its type string begins with the whole type string of GetProfileForLocalId: type strings are
/// told apart only by comparing them whole.
class ProfileAction::GetProfileForRemoteId final
    : public ActionOf<ProfileAction::GetProfileForRemoteId, ProfileAction> {
 public:
  explicit GetProfileForRemoteId(models::RemoteId remoteProfileId);
  GetProfileForRemoteId(models::LocalId id, models::RemoteId remoteProfileId);

  const models::RemoteId& remoteProfileId() const { return remoteProfileId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(remoteProfileId_); }

 private:
  models::RemoteId remoteProfileId_;
};

/// A page of a profile collection; type "profile_action_get_collection_" + the key.
class ProfileAction::GetCollection final : public ActionOf<ProfileAction::GetCollection> {
 public:
  GetCollection(models::MurraEntityCollection::Profile profileCollection, std::int32_t size, bool append);
  GetCollection(models::LocalId id, models::MurraEntityCollection::Profile profileCollection, std::int32_t size,
                bool append);

  GetCollection copy(models::LocalId id, models::MurraEntityCollection::Profile profileCollection, std::int32_t size,
                     bool append) const {
    return GetCollection(std::move(id), std::move(profileCollection), size, append);
  }

  const models::MurraEntityCollection::Profile& profileCollection() const { return profileCollection_; }
  std::int32_t size() const { return size_; }
  bool append() const { return append_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(profileCollection_, size_, append_); }

 private:
  models::MurraEntityCollection::Profile profileCollection_;
  std::int32_t size_;
  bool append_;
};

}  // namespace murra::v2::action
