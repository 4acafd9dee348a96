/*
 * Decodes an activity member by member, handing each related object to its own type's fromJson.
 * The first member that does not fit throws, so no half-filled activity is returned.
 */
#include <v2/activity/RemoteActivity.h>

#include <core/WireJson.h>

#include <nlohmann/json.hpp>

namespace murra::v2::activities {

namespace {

/// The member, which must be present; nullptr when it holds null.
const nlohmann::ordered_json* nullableMember(const nlohmann::ordered_json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end()) throw core::WireJsonError(std::string("missing member \"") + key + "\"");
  // The pointer leads into json and is valid only as long as that object lives and is not changed.
  return it->is_null() ? nullptr : &*it;
}

}  // namespace

RemoteActivity RemoteActivity::fromJson(const nlohmann::ordered_json& json) {
  core::requireObject(json, "activity");
  RemoteActivity a;
  a.activityId = core::wireString(json, "activity_id");
  a.profileId = core::wireString(json, "profile_id");
  a.key = core::wireString(json, "key");
  a.isRead = core::wireBool(json, "is_read");
  // On null the optional simply stays empty; the other two related members follow the same rule.
  if (const auto* related = nullableMember(json, "related_post")) a.relatedPost = post::RemotePost::fromJson(*related);
  if (const auto* related = nullableMember(json, "related_comment"))
    a.relatedComment = comment::RemoteComment::fromJson(*related);
  if (const auto* related = nullableMember(json, "related_profile"))
    a.relatedProfile = profile::RemoteProfile::fromJson(*related);
  a.createdAt = core::wireInt64(json, "created_at");
  return a;
}

}  // namespace murra::v2::activities
