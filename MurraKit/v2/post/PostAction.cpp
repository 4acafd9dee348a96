/*
 * Gives the post actions their type strings, JSON bodies, property keys and log texts. The bodies
 * that name a post by local id under "post_id" start from postIdBody, and the fetches write their
 * comment count through nbCommentsJson, so these shapes are defined once. Each action has two
 * constructors: one takes an id and passes it to ActionOf, the other leaves the id to ActionOf's
 * default constructor. Nothing here runs an action or checks its values.
 */
#include <v2/post/PostAction.h>

#include <v2/action/ActionBody.h>

#include <core/TextForm.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::action::PostAction {
namespace {

// Callers append their own members to the result, so "post_id" comes first in the text.
nlohmann::ordered_json postIdBody(const models::LocalId& postId) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["post_id"] = postId.value;
  return body;
}

// An absent count is written as null, so the "nb_comments" member is present either way. The test
// is for presence, not value: a count of 0 is written as 0.
nlohmann::ordered_json nbCommentsJson(const std::optional<std::int32_t>& nbComments) {
  return nbComments ? nlohmann::ordered_json(*nbComments) : nlohmann::ordered_json(nullptr);
}

// A template because Archive and the property actions have no common base declaring postId(); any
// action with id() and postId() fits.
template <class A>
std::string postIdText(const char* name, const A& action) {
  return core::TextForm(name).field("id", action.id()).field("postId", action.postId()).str();
}

}  // namespace

// One body serves the four like and bookmark actions: the type string and the property key carry
// the difference, so no value is written.
template <class Derived>
nlohmann::ordered_json PostPropertyAction<Derived>::toSerializedJson() const {
  return postIdBody(postId_);
}
// The member above is defined in this file only, so each derived action needs its instantiation
// here. A new action on PostPropertyAction without such a line would fail to link.
template class PostPropertyAction<Like>;
template class PostPropertyAction<Unlike>;
template class PostPropertyAction<Bookmark>;
template class PostPropertyAction<UnBookmark>;

// Archive

Archive::Archive(models::LocalId postId) : postId_(std::move(postId)) {}
// Keeps the id it is given, so an action can be rebuilt under the id it had before.
Archive::Archive(models::LocalId id, models::LocalId postId) : ActionOf(std::move(id)), postId_(std::move(postId)) {}
std::string Archive::getSerializedType() const { return "post_action_archive"; }
// Same body as the property actions, though Archive is a plain PersistableAction and has no
// property key.
nlohmann::ordered_json Archive::toSerializedJson() const { return postIdBody(postId_); }
std::string Archive::toString() const { return postIdText("Archive", *this); }

// Like, Unlike, Bookmark, UnBookmark

std::string Like::getSerializedType() const { return "post_action_like"; }
std::string Like::getPropertyKey() const { return "is_liked_property"; }
std::string Like::toString() const { return postIdText("Like", *this); }

std::string Unlike::getSerializedType() const { return "post_action_unlike"; }
// Must stay equal to Like's key, or a newer unlike would no longer supersede a stored like. The
// type strings differ so that the two can still be told apart.
std::string Unlike::getPropertyKey() const { return "is_liked_property"; }
std::string Unlike::toString() const { return postIdText("Unlike", *this); }

std::string Bookmark::getSerializedType() const { return "post_action_bookmark"; }
std::string Bookmark::getPropertyKey() const { return "is_bookmarked_property"; }
std::string Bookmark::toString() const { return postIdText("Bookmark", *this); }

std::string UnBookmark::getSerializedType() const { return "post_action_unbookmark"; }
// Paired with Bookmark's key in the same way; change both together.
std::string UnBookmark::getPropertyKey() const { return "is_bookmarked_property"; }
std::string UnBookmark::toString() const { return postIdText("UnBookmark", *this); }

// UpdateStatus

UpdateStatus::UpdateStatus(models::LocalId postId, std::string status)
    : postId_(std::move(postId)), status_(std::move(status)) {}
UpdateStatus::UpdateStatus(models::LocalId id, models::LocalId postId, std::string status)
    : ActionOf(std::move(id)), postId_(std::move(postId)), status_(std::move(status)) {}

// Reads the members toSerializedJson writes, so the names must match on both sides. From
// {"post_id":"p1","status":"private"} it builds an action on post p1 with status "private"; the id
// comes from the caller, as the body does not contain it.
UpdateStatus UpdateStatus::fromJson(models::LocalId id, const nlohmann::ordered_json& json) {
  auto postId = body::id(json, "post_id");
  auto status = body::text(json, "status");
  return UpdateStatus(std::move(id), std::move(postId), std::move(status));
}

std::string UpdateStatus::getSerializedType() const { return "post_action_update_status"; }
nlohmann::ordered_json UpdateStatus::toSerializedJson() const {
  auto body = postIdBody(postId_);
  body["status"] = status_;
  return body;
}
std::string UpdateStatus::toString() const {
  return core::TextForm("UpdateStatus").field("id", id()).field("postId", postId_).field("status", status_).str();
}
// Differs from the like and bookmark keys, so a status change does not supersede either of them on
// the same post.
std::string UpdateStatus::getPropertyKey() const { return "status_property"; }

// ReportPost

ReportPost::ReportPost(models::LocalId postId, std::string reasonType, std::string details)
    : postId_(std::move(postId)), reasonType_(std::move(reasonType)), details_(std::move(details)) {}
ReportPost::ReportPost(models::LocalId id, models::LocalId postId, std::string reasonType, std::string details)
    : ActionOf(std::move(id)),
      postId_(std::move(postId)),
      reasonType_(std::move(reasonType)),
      details_(std::move(details)) {}
std::string ReportPost::getSerializedType() const { return "post_action_report"; }
// Both texts are written even when empty, so the body has the same three members for every report.
nlohmann::ordered_json ReportPost::toSerializedJson() const {
  auto body = postIdBody(postId_);
  body["reason_type"] = reasonType_;
  body["details"] = details_;
  return body;
}
std::string ReportPost::toString() const {
  return core::TextForm("ReportPost")
      .field("id", id())
      .field("postId", postId_)
      .field("reasonType", reasonType_)
      .field("details", details_)
      .str();
}

// GetPostForRemoteId, GetPostForLocalId

GetPostForRemoteId::GetPostForRemoteId(models::RemoteId remotePostId, std::optional<std::int32_t> nbComments)
    : remotePostId_(std::move(remotePostId)), nbComments_(nbComments) {}
GetPostForRemoteId::GetPostForRemoteId(models::LocalId id, models::RemoteId remotePostId,
                                       std::optional<std::int32_t> nbComments)
    : ActionOf(std::move(id)), remotePostId_(std::move(remotePostId)), nbComments_(nbComments) {}
std::string GetPostForRemoteId::getSerializedType() const { return "post_action_get_post_for_remote_id"; }
// The member is "remote_post_id", not "post_id", which elsewhere in this file holds a local id.
// For remote id r1 and 5 comments the body is {"remote_post_id":"r1","nb_comments":5}; without a
// count the last member is null.
nlohmann::ordered_json GetPostForRemoteId::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["remote_post_id"] = remotePostId_.value;
  body["nb_comments"] = nbCommentsJson(nbComments_);
  return body;
}
std::string GetPostForRemoteId::toString() const {
  return core::TextForm("GetPostForRemoteId")
      .field("id", id())
      .field("remotePostId", remotePostId_)
      .field("nbComments", nbComments_)
      .str();
}

GetPostForLocalId::GetPostForLocalId(models::LocalId localPostId, std::optional<std::int32_t> nbComments)
    : localPostId_(std::move(localPostId)), nbComments_(nbComments) {}
GetPostForLocalId::GetPostForLocalId(models::LocalId id, models::LocalId localPostId,
                                     std::optional<std::int32_t> nbComments)
    : ActionOf(std::move(id)), localPostId_(std::move(localPostId)), nbComments_(nbComments) {}
std::string GetPostForLocalId::getSerializedType() const { return "post_action_get_post_for_local_id"; }
// Mirrors the remote fetch, with the local id under its own member name.
nlohmann::ordered_json GetPostForLocalId::toSerializedJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["local_post_id"] = localPostId_.value;
  body["nb_comments"] = nbCommentsJson(nbComments_);
  return body;
}
std::string GetPostForLocalId::toString() const {
  return core::TextForm("GetPostForLocalId")
      .field("id", id())
      .field("localPostId", localPostId_)
      .field("nbComments", nbComments_)
      .str();
}

// GetCollection

GetCollection::GetCollection(models::MurraEntityCollection::Post postCollection, std::int32_t size, bool append,
                             std::optional<std::int32_t> nbComments)
    : postCollection_(std::move(postCollection)), size_(size), append_(append), nbComments_(nbComments) {}
GetCollection::GetCollection(models::LocalId id, models::MurraEntityCollection::Post postCollection, std::int32_t size,
                             bool append, std::optional<std::int32_t> nbComments)
    : ActionOf(std::move(id)),
      postCollection_(std::move(postCollection)),
      size_(size),
      append_(append),
      nbComments_(nbComments) {}
// The collection's key is part of the type, so fetches of collections with different keys have
// different type strings. A key "x" gives "post_action_get_collection_x".
std::string GetCollection::getSerializedType() const {
  return "post_action_get_collection_" + models::key(postCollection_);
}
// The key, size and append flag go through the shared collection body; the comment count is added
// afterwards because it belongs to posts. The size is passed on unchecked.
nlohmann::ordered_json GetCollection::toSerializedJson() const {
  auto body = body::collectionFetch(models::key(postCollection_), size_, append_);
  body["nb_comments"] = nbCommentsJson(nbComments_);
  return body;
}
std::string GetCollection::toString() const {
  return core::TextForm("GetCollection")
      .field("id", id())
      .field("postCollection", postCollection_)
      .field("size", size_)
      .field("append", append_)
      .field("nbComments", nbComments_)
      .str();
}

}  // namespace murra::v2::action::PostAction
