#pragma once
// The post actions: archive, like, unlike, bookmark, un-bookmark, status change, report and the
// fetches of one post or a page of a post collection. `PostAction` only groups them; each class
// is an Action of its own.
//
// Archive and the five property setters are persistable (stored before they run, replayed until
// they succeed); like/unlike share the key "is_liked_property" and bookmark/un-bookmark
// "is_bookmarked_property", so the newer of two such actions on one post supersedes the older
// stored one. Reports and fetches run once and are forgotten.
//
// Values: immutable, safe to share between threads.
#include <v2/action/Action.h>
#include <v2/action/CollectionHash.h>
#include <v2/action/PersistableAction.h>
#include <v2/action/PropertyMutatingAction.h>
#include <v2/models/LocalId.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/models/RemoteId.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace murra::v2::action::PostAction {

/// The action setting one property of one post; `Key` names the property.
template <class Derived>
class PostPropertyAction : public ActionOf<Derived, PropertyMutatingAction> {
 public:
  const models::LocalId& postId() const { return postId_; }

  nlohmann::ordered_json toSerializedJson() const override;
  std::string getEntityId() const override { return postId_.value; }
  auto fields() const { return std::tie(postId_); }

 protected:
  explicit PostPropertyAction(models::LocalId postId) : postId_(std::move(postId)) {}
  PostPropertyAction(models::LocalId id, models::LocalId postId)
      : ActionOf<Derived, PropertyMutatingAction>(std::move(id)), postId_(std::move(postId)) {}

 private:
  models::LocalId postId_;
};

class Archive final : public ActionOf<Archive, PersistableAction> {
 public:
  explicit Archive(models::LocalId postId);
  Archive(models::LocalId id, models::LocalId postId);

  const models::LocalId& postId() const { return postId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(postId_); }

 private:
  models::LocalId postId_;
};

class Like final : public PostPropertyAction<Like> {
 public:
  explicit Like(models::LocalId postId) : PostPropertyAction(std::move(postId)) {}
  Like(models::LocalId id, models::LocalId postId) : PostPropertyAction(std::move(id), std::move(postId)) {}
  std::string getSerializedType() const override;
  std::string getPropertyKey() const override;
  std::string toString() const override;
};

class Unlike final : public PostPropertyAction<Unlike> {
 public:
  explicit Unlike(models::LocalId postId) : PostPropertyAction(std::move(postId)) {}
  Unlike(models::LocalId id, models::LocalId postId) : PostPropertyAction(std::move(id), std::move(postId)) {}
  std::string getSerializedType() const override;
  std::string getPropertyKey() const override;
  std::string toString() const override;
};

class Bookmark final : public PostPropertyAction<Bookmark> {
 public:
  explicit Bookmark(models::LocalId postId) : PostPropertyAction(std::move(postId)) {}
  Bookmark(models::LocalId id, models::LocalId postId) : PostPropertyAction(std::move(id), std::move(postId)) {}
  std::string getSerializedType() const override;
  std::string getPropertyKey() const override;
  std::string toString() const override;
};

class UnBookmark final : public PostPropertyAction<UnBookmark> {
 public:
  explicit UnBookmark(models::LocalId postId) : PostPropertyAction(std::move(postId)) {}
  UnBookmark(models::LocalId id, models::LocalId postId) : PostPropertyAction(std::move(id), std::move(postId)) {}
  std::string getSerializedType() const override;
  std::string getPropertyKey() const override;
  std::string toString() const override;
};

/// The status travels unchecked ("private" hides a post, the published status shows it).
class UpdateStatus final : public ActionOf<UpdateStatus, PropertyMutatingAction> {
 public:
  UpdateStatus(models::LocalId postId, std::string status);
  UpdateStatus(models::LocalId id, models::LocalId postId, std::string status);

  /// Rebuilds a stored action from "post_id" and "status" (primitives); throws
  /// platform::json::JsonError when one is missing or is an object or an array.
  static UpdateStatus fromJson(models::LocalId id, const nlohmann::ordered_json& json);

  const models::LocalId& postId() const { return postId_; }
  const std::string& status() const { return status_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  std::string getEntityId() const override { return postId_.value; }
  std::string getPropertyKey() const override;
  auto fields() const { return std::tie(postId_, status_); }

 private:
  models::LocalId postId_;
  std::string status_;
};

class ReportPost final : public ActionOf<ReportPost> {
 public:
  ReportPost(models::LocalId postId, std::string reasonType, std::string details);
  ReportPost(models::LocalId id, models::LocalId postId, std::string reasonType, std::string details);

  const models::LocalId& postId() const { return postId_; }
  const std::string& reasonType() const { return reasonType_; }
  const std::string& details() const { return details_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(postId_, reasonType_, details_); }

 private:
  models::LocalId postId_;
  std::string reasonType_;
  std::string details_;
};

class GetPostForRemoteId final : public ActionOf<GetPostForRemoteId> {
 public:
  explicit GetPostForRemoteId(models::RemoteId remotePostId, std::optional<std::int32_t> nbComments = std::nullopt);
  GetPostForRemoteId(models::LocalId id, models::RemoteId remotePostId, std::optional<std::int32_t> nbComments);

  const models::RemoteId& remotePostId() const { return remotePostId_; }
  const std::optional<std::int32_t>& nbComments() const { return nbComments_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(remotePostId_, nbComments_); }

 private:
  models::RemoteId remotePostId_;
  std::optional<std::int32_t> nbComments_;
};

class GetPostForLocalId final : public ActionOf<GetPostForLocalId> {
 public:
  explicit GetPostForLocalId(models::LocalId localPostId, std::optional<std::int32_t> nbComments = std::nullopt);
  GetPostForLocalId(models::LocalId id, models::LocalId localPostId, std::optional<std::int32_t> nbComments);

  const models::LocalId& localPostId() const { return localPostId_; }
  const std::optional<std::int32_t>& nbComments() const { return nbComments_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(localPostId_, nbComments_); }

 private:
  models::LocalId localPostId_;
  std::optional<std::int32_t> nbComments_;
};

/// A page of a post collection; its type string is "post_action_get_collection_" + the key.
class GetCollection final : public ActionOf<GetCollection> {
 public:
  GetCollection(models::MurraEntityCollection::Post postCollection, std::int32_t size, bool append,
                std::optional<std::int32_t> nbComments = std::nullopt);
  GetCollection(models::LocalId id, models::MurraEntityCollection::Post postCollection, std::int32_t size, bool append,
                std::optional<std::int32_t> nbComments);

  const models::MurraEntityCollection::Post& postCollection() const { return postCollection_; }
  std::int32_t size() const { return size_; }
  bool append() const { return append_; }
  const std::optional<std::int32_t>& nbComments() const { return nbComments_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(postCollection_, size_, append_, nbComments_); }

 private:
  models::MurraEntityCollection::Post postCollection_;
  std::int32_t size_;
  bool append_;
  std::optional<std::int32_t> nbComments_;
};

}  // namespace murra::v2::action::PostAction
