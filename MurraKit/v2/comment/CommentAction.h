/*
 * Declares value types that share one shape: private members set by the constructors, const
 * accessors, overrides that name and serialize the action, and fields(), which ties the members
 * into a tuple of references. The second argument of ActionOf decides the kind of an action, and a
 * class without it gets the default. The id is reached through the base and left out of fields(),
 * so two actions with equal content have equal fields() even when their ids differ.
 */
#pragma once
// The comment actions: fetch a page of a post's comments or of a comment's replies, and write,
// edit, delete, like, unlike and report a comment. `CommentAction` only groups them.
//
// Create, Update, Like and Unlike are persistable; Update ("comment_text_and_tagged_profile_property")
// and Like/Unlike ("is_comment_liked_property") are property-mutating, so a newer one supersedes
// an older stored one on the same comment. Delete, Report and fetches run once and are forgotten.
//
// Values: immutable, safe to share between threads.
#include <v2/action/Action.h>
#include <v2/action/CollectionHash.h>
#include <v2/action/PersistableAction.h>
#include <v2/action/PropertyMutatingAction.h>
#include <v2/models/LocalId.h>
#include <v2/models/MurraEntityCollection.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace murra::v2::action::CommentAction {

/// A page of a post's comments or of a comment's replies; type "comment_action_get_collection_" + key.
class GetCollection final : public ActionOf<GetCollection> {
 public:
  GetCollection(models::MurraEntityCollection::Comment commentCollection, std::int32_t size, bool append);
  GetCollection(models::LocalId id, models::MurraEntityCollection::Comment commentCollection, std::int32_t size,
                bool append);

  // Builds an action purely from its arguments: nothing is taken over from this object, so a
  // caller who wants to keep a value has to pass it again.
  GetCollection copy(models::LocalId id, models::MurraEntityCollection::Comment commentCollection, std::int32_t size,
                     bool append) const {
    return GetCollection(std::move(id), std::move(commentCollection), size, append);
  }

  const models::MurraEntityCollection::Comment& commentCollection() const { return commentCollection_; }
  std::int32_t size() const { return size_; }
  bool append() const { return append_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  // Holds the members by reference, so the tuple must not outlive the action. A member added to
  // the class has to be added here too, or code that works on fields() does not see it.
  auto fields() const { return std::tie(commentCollection_, size_, append_); }

 private:
  models::MurraEntityCollection::Comment commentCollection_;
  std::int32_t size_;
  bool append_;
};

// Writes a new comment. The comment's local id is handed in by the caller, not made here, and is
// separate from the action's id.
class Create final : public ActionOf<Create, PersistableAction> {
 public:
  Create(models::LocalId generatedCommentId, models::LocalId postId, std::string text,
         std::vector<models::LocalId> taggedProfileIds, std::optional<models::LocalId> parentCommentId);
  Create(models::LocalId id, models::LocalId generatedCommentId, models::LocalId postId, std::string text,
         std::vector<models::LocalId> taggedProfileIds, std::optional<models::LocalId> parentCommentId);

  const models::LocalId& generatedCommentId() const { return generatedCommentId_; }
  const models::LocalId& postId() const { return postId_; }
  const std::string& text() const { return text_; }
  const std::vector<models::LocalId>& taggedProfileIds() const { return taggedProfileIds_; }
  const std::optional<models::LocalId>& parentCommentId() const { return parentCommentId_; }
  std::string getSerializedType() const override;
  /// The tagged ids come last, after "parent_comment_id".
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(generatedCommentId_, postId_, text_, taggedProfileIds_, parentCommentId_); }

 private:
  models::LocalId generatedCommentId_;
  models::LocalId postId_;
  std::string text_;
  // Repetitions are kept here; resolveTaggedProfiles drops them when the remote ids are looked up.
  std::vector<models::LocalId> taggedProfileIds_;
  // Empty for a comment that is not a reply.
  std::optional<models::LocalId> parentCommentId_;
};

// Replaces the text and tags of a comment together. Neither can be left out, so an edit of the
// text alone has to pass the current tags again; an empty list is sent as no tags.
class Update final : public ActionOf<Update, PropertyMutatingAction> {
 public:
  Update(models::LocalId commentId, std::string text, std::vector<models::LocalId> taggedProfileIds);
  Update(models::LocalId id, models::LocalId commentId, std::string text,
         std::vector<models::LocalId> taggedProfileIds);

  const models::LocalId& commentId() const { return commentId_; }
  const std::string& text() const { return text_; }
  const std::vector<models::LocalId>& taggedProfileIds() const { return taggedProfileIds_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  // The entity is the comment, so edits of different comments do not supersede each other.
  std::string getEntityId() const override { return commentId_.value; }
  std::string getPropertyKey() const override;
  auto fields() const { return std::tie(commentId_, text_, taggedProfileIds_); }

 private:
  models::LocalId commentId_;
  std::string text_;
  std::vector<models::LocalId> taggedProfileIds_;
};

// Removes a comment. commentId comes before postId here, while CommentApi::deleteComment takes the
// post first, so take care with the order when passing ids on.
class Delete final : public ActionOf<Delete> {
 public:
  Delete(models::LocalId commentId, models::LocalId postId);
  Delete(models::LocalId id, models::LocalId commentId, models::LocalId postId);

  const models::LocalId& commentId() const { return commentId_; }
  const models::LocalId& postId() const { return postId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(commentId_, postId_); }

 private:
  models::LocalId commentId_;
  models::LocalId postId_;
};

// Holds nothing but the comment id, since the class itself states the wanted end: the comment is
// liked.
class Like final : public ActionOf<Like, PropertyMutatingAction> {
 public:
  // explicit keeps a bare LocalId from turning into a like by implicit conversion.
  explicit Like(models::LocalId commentId);
  Like(models::LocalId id, models::LocalId commentId);

  const models::LocalId& commentId() const { return commentId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  std::string getEntityId() const override { return commentId_.value; }
  std::string getPropertyKey() const override;
  auto fields() const { return std::tie(commentId_); }

 private:
  models::LocalId commentId_;
};

// Counterpart of Like with the same data. It has to return the same entity id and property key as
// a Like of the same comment, as that pair decides which stored action it supersedes.
class Unlike final : public ActionOf<Unlike, PropertyMutatingAction> {
 public:
  explicit Unlike(models::LocalId commentId);
  Unlike(models::LocalId id, models::LocalId commentId);

  const models::LocalId& commentId() const { return commentId_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  std::string getEntityId() const override { return commentId_.value; }
  std::string getPropertyKey() const override;
  auto fields() const { return std::tie(commentId_); }

 private:
  models::LocalId commentId_;
};

// Reports a comment. Its base is the default one, so it declares no entity id or property key, and
// one report does not supersede another.
class Report final : public ActionOf<Report> {
 public:
  Report(models::LocalId commentId, std::string reasonType, std::string details);
  Report(models::LocalId id, models::LocalId commentId, std::string reasonType, std::string details);

  const models::LocalId& commentId() const { return commentId_; }
  const std::string& reasonType() const { return reasonType_; }
  const std::string& details() const { return details_; }
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tie(commentId_, reasonType_, details_); }

 private:
  models::LocalId commentId_;
  // Plain text, not an enum: the set of possible reasons is not known to this class.
  std::string reasonType_;
  std::string details_;
};

}  // namespace murra::v2::action::CommentAction
