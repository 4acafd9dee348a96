/*
 * Converts a comment between its JSON form, the RemoteComment value and the RawComment record.
 * Decoding checks members one after another and stops at the first bad one, so no half-filled
 * value reaches a caller. Encoding mirrors it, keeping null apart from an empty list, so a decoded
 * comment can be written out and read back equal. The step to a stored record takes the local ids
 * from the caller, since nothing here can look them up.
 */
#include <v2/comment/RemoteComment.h>

#include <core/WireJson.h>

#include <nlohmann/json.hpp>

namespace murra::v2::comment {

namespace {

/// The member, which must be present; nullptr when it holds null.
const nlohmann::ordered_json* presentMember(const nlohmann::ordered_json& json, const char* key) {
  // Keeps absent and null apart: an absent key throws, while a null one gives nullptr for the
  // caller to treat as no value. The pointer refers into the given JSON and is valid only as long
  // as that is.
  const auto it = json.find(key);
  if (it == json.end()) throw core::WireJsonError(std::string("missing member \"") + key + "\"");
  return it->is_null() ? nullptr : &*it;
}

const nlohmann::ordered_json& arrayMember(const nlohmann::ordered_json& value, const char* key) {
  if (!value.is_array()) throw core::WireJsonError(std::string("member \"") + key + "\" is not an array");
  return value;
}

}  // namespace

// Throws on the first member that does not fit; the partly filled local value is then discarded.
RemoteComment RemoteComment::fromJson(const nlohmann::ordered_json& json) {
  core::requireObject(json, "comment");
  RemoteComment c;
  c.author = profile::RemoteProfile::fromJson(core::requireMember(json, "author"));
  c.content = core::wireString(json, "content");
  if (const auto* parent = presentMember(json, "parent_post_comment_id")) {
    // Checked before the conversion so that a wrong type is reported as a WireJsonError with the
    // member's name, not as the JSON library's own type error.
    if (!parent->is_string()) throw core::WireJsonError("member \"parent_post_comment_id\" is not a string");
    c.parentPostCommentId = parent->get<std::string>();
  }
  // The four members guarded this way keep the initial value from the struct when they are not
  // given.
  if (core::optionalMember(json, "count_reply")) c.countReply = core::wireInt32(json, "count_reply");
  c.createdAt = core::wireInt64(json, "created_at");
  if (core::optionalMember(json, "liked")) c.liked = core::wireBool(json, "liked");
  if (core::optionalMember(json, "nb_likes")) c.nbLikes = core::wireInt32(json, "nb_likes");
  c.postCommentId = core::wireString(json, "post_comment_id");
  c.postId = core::wireString(json, "post_id");
  c.profileId = core::wireString(json, "profile_id");
  if (core::optionalMember(json, "reported")) c.reported = core::wireBool(json, "reported");
  c.status = core::wireString(json, "status");
  if (const auto* tagged = presentMember(json, "tagged_profiles")) {
    // The optional is engaged before the loop so that an empty array gives an empty list, while
    // null leaves it without a value. The encoder relies on this difference to write [] or null
    // again.
    c.taggedProfiles.emplace();
    for (const auto& profile : arrayMember(*tagged, "tagged_profiles"))
      c.taggedProfiles->push_back(profile::RemoteProfile::fromJson(profile));
  }
  if (const auto* ids = presentMember(json, "tagged_profiles_ids")) {
    c.taggedProfilesIds.emplace();
    for (const auto& id : arrayMember(*ids, "tagged_profiles_ids")) {
      if (!id.is_string())
        throw core::WireJsonError("member \"tagged_profiles_ids\" holds a value that is not a string");
      c.taggedProfilesIds->push_back(id.get<std::string>());
    }
  }
  c.updatedAt = core::wireInt64(json, "updated_at");
  return c;
}

nlohmann::ordered_json RemoteComment::toJson() const {
  nlohmann::ordered_json json;
  // An ordered_json object keeps insertion order, so the order of these statements is the order of
  // the output.
  json["author"] = author.toJson();
  json["content"] = content;
  json["parent_post_comment_id"] = parentPostCommentId ? nlohmann::ordered_json(*parentPostCommentId) : nullptr;
  // Leaving out a zero loses nothing, because decoding an absent count gives 0 again. The other
  // defaulted members follow the same rule.
  if (countReply != 0) json["count_reply"] = countReply;
  json["created_at"] = createdAt;
  if (liked) json["liked"] = liked;
  if (nbLikes != 0) json["nb_likes"] = nbLikes;
  json["post_comment_id"] = postCommentId;
  json["post_id"] = postId;
  json["profile_id"] = profileId;
  if (reported) json["reported"] = reported;
  json["status"] = status;
  if (taggedProfiles) {
    auto profiles = nlohmann::ordered_json::array();
    for (const auto& profile : *taggedProfiles) profiles.push_back(profile.toJson());
    json["tagged_profiles"] = std::move(profiles);
  } else {
    json["tagged_profiles"] = nullptr;
  }
  // Null is written explicitly, not left out, because the decoder throws when this key is absent.
  json["tagged_profiles_ids"] = taggedProfilesIds ? nlohmann::ordered_json(*taggedProfilesIds) : nullptr;
  json["updated_at"] = updatedAt;
  return json;
}

// The id arguments replace the service's ids for post, author, parent and tags; of the remote ids
// only the comment's own is kept. The nested profile objects are not carried over, so their data
// has to be stored separately.
RawComment RemoteComment::toRawComment(models::LocalId commentId, models::LocalId postId,
                                       models::LocalId authorProfileId, std::vector<models::LocalId> taggedProfilesIds,
                                       std::optional<models::LocalId> parentPostCommentId) const {
  RawComment raw;
  raw.commentId = std::move(commentId);
  // Keeping the remote id in the record is what lets a later fetch find this row again.
  raw.remoteCommentId = models::RemoteId{postCommentId};
  raw.authorProfileId = std::move(authorProfileId);
  raw.content = content;
  raw.parentPostCommentId = std::move(parentPostCommentId);
  raw.countReply = countReply;
  raw.createdAt = createdAt;
  raw.liked = liked;
  raw.nbLikes = nbLikes;
  raw.postId = std::move(postId);
  raw.reported = reported;
  raw.status = status;
  raw.taggedProfilesIds = std::move(taggedProfilesIds);
  raw.updatedAt = updatedAt;
  return raw;
}

}  // namespace murra::v2::comment
