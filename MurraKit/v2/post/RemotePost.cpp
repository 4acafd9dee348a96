/*
 * Converts a post between the service's JSON, the in-memory RemotePost and the RawPost record that
 * gets stored. fromJson checks while it reads and throws at the first fault, so a caller gets a
 * whole post or none. toJson writes the same members back, and toRawPost adds the local ids that
 * the service does not know.
 */
#include <v2/post/RemotePost.h>

#include <v2/comment/RemoteComment.h>

#include <core/WireJson.h>

#include <nlohmann/json.hpp>

namespace murra::v2::post {

RemotePost RemotePost::fromJson(const nlohmann::ordered_json& json) {
  core::requireObject(json, "post");
  RemotePost p;
  p.postId = core::wireString(json, "post_id");
  // Absence is kept apart from an empty array: without the member the optional stays unset, while
  // [] gives an empty list.
  if (const auto* related = core::optionalMember(json, "related_project_ids")) {
    if (!related->is_array()) throw core::WireJsonError("member \"related_project_ids\" is not an array");
    std::vector<std::string> ids;
    ids.reserve(related->size());
    for (const auto& id : *related) {
      // Checked before the conversion, so that the failure is a WireJsonError and not the JSON
      // library's own type error.
      if (!id.is_string())
        throw core::WireJsonError("member \"related_project_ids\" holds a value that is not a string");
      ids.push_back(id.get<std::string>());
    }
    p.relatedProjectIds = std::move(ids);
  }
  p.status = core::wireString(json, "status");
  p.type = core::wireString(json, "type");
  if (const auto* comments = core::optionalMember(json, "comments")) {
    if (!comments->is_array()) throw core::WireJsonError("member \"comments\" is not an array");
    // Decoded with the post: a comment that does not decode fails the post, and so the answer.
    for (std::size_t i = 0; i < comments->size(); ++i) {
      // Any exception is caught and rethrown with the comment's zero-based index, so a fault in
      // the third comment is reported as "comment 2". The decoded value is dropped; decoding
      // serves only as the check.
      try {
        (void)comment::RemoteComment::fromJson((*comments)[i]);
      } catch (const std::exception& e) {
        throw core::WireJsonError("comment " + std::to_string(i) + " of \"comments\": " + e.what());
      }
    }
    // One shared, read-only copy: copies of this RemotePost point to the same array instead of
    // duplicating it.
    p.comments = std::make_shared<const nlohmann::ordered_json>(*comments);
  }
  const auto& data = core::requireMember(json, "data");
  if (!data.is_object()) throw core::WireJsonError("member \"data\" is not an object");
  // dump() without an indent gives compact text, and ordered_json keeps the members in the order
  // they arrived.
  p.data = data.dump();
  p.createdAt = core::wireInt64(json, "created_at");
  p.updatedAt = core::wireInt64(json, "updated_at");
  p.reported = core::wireBool(json, "reported");
  p.liked = core::wireBool(json, "liked");
  p.bookmarked = core::wireBool(json, "bookmarked");
  p.nbLikes = core::wireInt32(json, "nb_likes");
  p.nbComments = core::wireInt32(json, "nb_comments");
  p.nbForked = core::wireInt32(json, "nb_forked");
  // The lookup is inside the try too, so a missing author gets the same "author: " prefix as a
  // malformed one.
  try {
    p.author = profile::RemoteProfile::fromJson(core::requireMember(json, "author"));
  } catch (const core::WireJsonError& e) {
    throw core::WireJsonError(std::string("author: ") + e.what());
  }
  return p;
}

nlohmann::ordered_json RemotePost::toJson() const {
  nlohmann::ordered_json json;
  json["post_id"] = postId;
  // Written only when set, so an absent list stays absent after a round trip and an empty one is
  // written as [].
  if (relatedProjectIds) json["related_project_ids"] = *relatedProjectIds;
  json["status"] = status;
  json["type"] = type;
  if (comments) json["comments"] = *comments;
  // Parsed back so that it nests as an object; assigning the text itself would write a quoted
  // string. The parse throws if `data` is not valid JSON.
  json["data"] = nlohmann::ordered_json::parse(data);
  json["created_at"] = createdAt;
  json["updated_at"] = updatedAt;
  json["reported"] = reported;
  json["liked"] = liked;
  json["bookmarked"] = bookmarked;
  json["nb_likes"] = nbLikes;
  json["nb_comments"] = nbComments;
  json["nb_forked"] = nbForked;
  json["author"] = author.toJson();
  return json;
}

RawPost RemotePost::toRawPost(const models::LocalId& localPostId, const models::LocalId& authorProfileId) const {
  RawPost raw;
  raw.postId = localPostId;
  raw.remotePostId = models::RemoteId{postId};
  // The record keeps absent and empty apart as well.
  if (relatedProjectIds) {
    std::vector<models::RemoteId> ids;
    ids.reserve(relatedProjectIds->size());
    for (const auto& id : *relatedProjectIds) ids.push_back(models::RemoteId{id});
    raw.relatedRemoteProjectIds = std::move(ids);
  }
  raw.status = status;
  raw.data = data;
  raw.type = type;
  raw.createdAt = createdAt;
  raw.updatedAt = updatedAt;
  raw.isLiked = liked;
  raw.isBookmarked = bookmarked;
  raw.isReported = reported;
  raw.nbLikes = nbLikes;
  raw.nbComments = nbComments;
  raw.nbForks = nbForked;
  // The author in this post carries the service's profile id, so the caller must store the author
  // first and pass the local id.
  raw.authorProfileId = authorProfileId;
  return raw;
}

bool operator==(const RemotePost& a, const RemotePost& b) {
  // Compares the arrays by content, not by pointer. Absent equals absent, but absent does not
  // equal an empty array.
  const bool sameComments = (!a.comments && !b.comments) || (a.comments && b.comments && *a.comments == *b.comments);
  // `data` is compared as text, so {"a":1,"b":2} and {"b":2,"a":1} count as different.
  return sameComments && a.postId == b.postId && a.relatedProjectIds == b.relatedProjectIds && a.status == b.status &&
         a.type == b.type && a.data == b.data && a.createdAt == b.createdAt && a.updatedAt == b.updatedAt &&
         a.reported == b.reported && a.liked == b.liked && a.bookmarked == b.bookmarked && a.nbLikes == b.nbLikes &&
         a.nbComments == b.nbComments && a.nbForked == b.nbForked && a.author == b.author;
}

}  // namespace murra::v2::post
