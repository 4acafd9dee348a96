/*
 * Gives each comment action its constructors, type string, JSON body and text form. Every action
 * has two constructors: one takes the action id from the caller, the other leaves it to the base.
 * The JSON bodies are built without the action's own id, while the text forms include it. Update,
 * Like and Unlike also name the property they change, which together with the comment id tells
 * which stored actions concern the same thing.
 */
#include <v2/comment/CommentAction.h>

#include <v2/action/ActionBody.h>

#include <core/TextForm.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::action::CommentAction {
namespace {

// Starts the body for the actions aimed at an existing comment. Like and Unlike use it as it is;
// Update, Delete and Report append their own members, which therefore come after comment_id.
nlohmann::ordered_json commentIdBody(const models::LocalId& commentId) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["comment_id"] = commentId.value;
  return body;
}

}  // namespace

// GetCollection

GetCollection::GetCollection(models::MurraEntityCollection::Comment commentCollection, std::int32_t size, bool append)
    : commentCollection_(std::move(commentCollection)), size_(size), append_(append) {}
// Keeps the given id, which copy() relies on to set the id of the new action.
GetCollection::GetCollection(models::LocalId id, models::MurraEntityCollection::Comment commentCollection,
                             std::int32_t size, bool append)
    : ActionOf(std::move(id)), commentCollection_(std::move(commentCollection)), size_(size), append_(append) {}
std::string GetCollection::getSerializedType() const {
  // The type depends on the collection: a key of "x" gives "comment_action_get_collection_x".
  // Fetches of different keys thus have different types, while size and append make no difference.
  return "comment_action_get_collection_" + models::key(commentCollection_);
}
nlohmann::ordered_json GetCollection::toSerializedJson() const {
  return body::collectionFetch(models::key(commentCollection_), size_, append_);
}
std::string GetCollection::toString() const {
  return core::TextForm("GetCollection")
      .field("id", id())
      .field("commentCollection", commentCollection_)
      .field("size", size_)
      .field("append", append_)
      .str();
}

// Create

Create::Create(models::LocalId generatedCommentId, models::LocalId postId, std::string text,
               std::vector<models::LocalId> taggedProfileIds, std::optional<models::LocalId> parentCommentId)
    : generatedCommentId_(std::move(generatedCommentId)),
      postId_(std::move(postId)),
      text_(std::move(text)),
      taggedProfileIds_(std::move(taggedProfileIds)),
      parentCommentId_(std::move(parentCommentId)) {}
// Two ids come in first: id names the action, generatedCommentId the comment it creates. Both are
// LocalId, so the compiler does not notice when they are swapped.
Create::Create(models::LocalId id, models::LocalId generatedCommentId, models::LocalId postId, std::string text,
               std::vector<models::LocalId> taggedProfileIds, std::optional<models::LocalId> parentCommentId)
    : ActionOf(std::move(id)),
      generatedCommentId_(std::move(generatedCommentId)),
      postId_(std::move(postId)),
      text_(std::move(text)),
      taggedProfileIds_(std::move(taggedProfileIds)),
      parentCommentId_(std::move(parentCommentId)) {}
std::string Create::getSerializedType() const { return "comment_action_create"; }
nlohmann::ordered_json Create::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  // Assignment order is the member order of the output, so moving these lines changes the
  // serialized text.
  body["generated_comment_id"] = generatedCommentId_.value;
  body["post_id"] = postId_.value;
  body["text"] = text_;
  // A comment without a parent gets an explicit null instead of a missing member. Both branches
  // are wrapped as JSON so that the conditional yields a JSON value either way.
  body["parent_comment_id"] = parentCommentId_ ? nlohmann::ordered_json(parentCommentId_->value)
                                               : nlohmann::ordered_json(nullptr);
  // body:: still finds the helper scope although a local variable has the same name, since a name
  // before :: is looked up among namespaces and types only.
  body["tagged_profile_ids"] = body::idList(taggedProfileIds_);
  return body;
}
std::string Create::toString() const {
  return core::TextForm("Create")
      .field("id", id())
      .field("generatedCommentId", generatedCommentId_)
      .field("postId", postId_)
      .field("text", text_)
      .field("taggedProfileIds", taggedProfileIds_)
      .field("parentCommentId", parentCommentId_)
      .str();
}

// Update

Update::Update(models::LocalId commentId, std::string text, std::vector<models::LocalId> taggedProfileIds)
    : commentId_(std::move(commentId)), text_(std::move(text)), taggedProfileIds_(std::move(taggedProfileIds)) {}
Update::Update(models::LocalId id, models::LocalId commentId, std::string text,
               std::vector<models::LocalId> taggedProfileIds)
    : ActionOf(std::move(id)),
      commentId_(std::move(commentId)),
      text_(std::move(text)),
      taggedProfileIds_(std::move(taggedProfileIds)) {}
std::string Update::getSerializedType() const { return "comment_action_update"; }
nlohmann::ordered_json Update::toSerializedJson() const {
  auto body = commentIdBody(commentId_);
  body["text"] = text_;
  body["tagged_profile_ids"] = body::idList(taggedProfileIds_);
  return body;
}
std::string Update::toString() const {
  return core::TextForm("Update")
      .field("id", id())
      .field("commentId", commentId_)
      .field("text", text_)
      .field("taggedProfileIds", taggedProfileIds_)
      .str();
}
// An edit carries the complete text and the complete tag list, so one key covers both and
// superseding an older edit loses neither.
std::string Update::getPropertyKey() const { return "comment_text_and_tagged_profile_property"; }

// Delete

Delete::Delete(models::LocalId commentId, models::LocalId postId)
    : commentId_(std::move(commentId)), postId_(std::move(postId)) {}
Delete::Delete(models::LocalId id, models::LocalId commentId, models::LocalId postId)
    : ActionOf(std::move(id)), commentId_(std::move(commentId)), postId_(std::move(postId)) {}
std::string Delete::getSerializedType() const { return "comment_action_delete"; }
nlohmann::ordered_json Delete::toSerializedJson() const {
  auto body = commentIdBody(commentId_);
  // The post id goes along because CommentApi addresses a deletion by post and comment, whereas a
  // like needs only the comment.
  body["post_id"] = postId_.value;
  return body;
}
std::string Delete::toString() const {
  return core::TextForm("Delete").field("id", id()).field("commentId", commentId_).field("postId", postId_).str();
}

// Like, Unlike

Like::Like(models::LocalId commentId) : commentId_(std::move(commentId)) {}
Like::Like(models::LocalId id, models::LocalId commentId) : ActionOf(std::move(id)), commentId_(std::move(commentId)) {}
std::string Like::getSerializedType() const { return "comment_action_like"; }
nlohmann::ordered_json Like::toSerializedJson() const { return commentIdBody(commentId_); }
std::string Like::toString() const {
  return core::TextForm("Like").field("id", id()).field("commentId", commentId_).str();
}
// Must stay equal to the key in Unlike. A like and then an unlike of comment "c1" both yield "c1"
// with this key, so the later one supersedes the earlier; with different keys they would count as
// changes to separate properties.
std::string Like::getPropertyKey() const { return "is_comment_liked_property"; }

Unlike::Unlike(models::LocalId commentId) : commentId_(std::move(commentId)) {}
Unlike::Unlike(models::LocalId id, models::LocalId commentId)
    : ActionOf(std::move(id)), commentId_(std::move(commentId)) {}
std::string Unlike::getSerializedType() const { return "comment_action_unlike"; }
// The body is the same as that of Like, so it takes the serialized type to tell the two apart.
nlohmann::ordered_json Unlike::toSerializedJson() const { return commentIdBody(commentId_); }
std::string Unlike::toString() const {
  return core::TextForm("Unlike").field("id", id()).field("commentId", commentId_).str();
}
std::string Unlike::getPropertyKey() const { return "is_comment_liked_property"; }

// Report

Report::Report(models::LocalId commentId, std::string reasonType, std::string details)
    : commentId_(std::move(commentId)), reasonType_(std::move(reasonType)), details_(std::move(details)) {}
Report::Report(models::LocalId id, models::LocalId commentId, std::string reasonType, std::string details)
    : ActionOf(std::move(id)),
      commentId_(std::move(commentId)),
      reasonType_(std::move(reasonType)),
      details_(std::move(details)) {}
std::string Report::getSerializedType() const { return "comment_action_report"; }
nlohmann::ordered_json Report::toSerializedJson() const {
  auto body = commentIdBody(commentId_);
  // Reason and details go out as given; empty details still appear, as an empty string.
  body["reason_type"] = reasonType_;
  body["details"] = details_;
  return body;
}
std::string Report::toString() const {
  return core::TextForm("Report")
      .field("id", id())
      .field("commentId", commentId_)
      .field("reasonType", reasonType_)
      .field("details", details_)
      .str();
}

}  // namespace murra::v2::action::CommentAction
