/*
 * Converts a project between the service's JSON, the wire value and the stored row, and builds the
 * body of a creation request. An answer enters through fromJson, which checks each member as it
 * reads it, and toRawProject then puts it under the caller's local id. The data object travels
 * between these steps as text and is parsed again only where it has to be embedded in other JSON.
 */
#include <v2/project/RemoteProject.h>

#include <core/WireJson.h>
#include <v2/network/Api.h>

#include <nlohmann/json.hpp>

namespace murra::v2::project {

RemoteProject RemoteProject::fromJson(const nlohmann::ordered_json& json) {
  core::requireObject(json, "project");
  RemoteProject p;
  p.projectId = core::wireString(json, "project_id");
  // Required, but null is allowed: a project not made from a post.
  if (!json.contains("original_post_id")) throw core::WireJsonError("member \"original_post_id\" is missing");
  if (const auto* original = core::optionalMember(json, "original_post_id")) {
    if (!original->is_string()) throw core::WireJsonError("member \"original_post_id\" is not a string");
    p.originalPostId = original->get<std::string>();
  }
  p.status = core::wireString(json, "status");
  p.type = core::wireString(json, "type");
  const auto& data = core::requireMember(json, "data");
  if (!data.is_object()) throw core::WireJsonError("member \"data\" is not an object");
  // ordered_json keeps the members in the order received and dump() without an indent adds no
  // spaces: {"b": 1, "a": 2} is kept as {"b":1,"a":2}.
  p.data = data.dump();
  p.createdAt = core::wireInt64(json, "created_at");
  p.updatedAt = core::wireInt64(json, "updated_at");
  p.profileId = core::wireString(json, "profile_id");
  return p;
}

nlohmann::ordered_json RemoteProject::toJson() const {
  nlohmann::ordered_json json;
  json["project_id"] = projectId;
  json["original_post_id"] = originalPostId ? nlohmann::ordered_json(*originalPostId) : nlohmann::ordered_json(nullptr);
  json["status"] = status;
  json["type"] = type;
  // data must hold JSON text, as fromJson leaves it; for other text parse throws nlohmann's own
  // exception.
  json["data"] = nlohmann::ordered_json::parse(data);
  json["created_at"] = createdAt;
  json["updated_at"] = updatedAt;
  json["profile_id"] = profileId;
  return json;
}

ProjectRepository::RawProject RemoteProject::toRawProject(const models::LocalId& localId) const {
  ProjectRepository::RawProject raw;
  raw.projectId = localId;
  raw.remoteProjectId = models::RemoteId{projectId};
  raw.data = data;
  raw.type = type;
  if (originalPostId) raw.originalRemotePostId = models::RemoteId{*originalPostId};
  raw.createdAt = createdAt;
  raw.status = status;
  raw.updatedAt = updatedAt;
  return raw;
}

std::string CreateProjectRequest::toJsonText() const {
  nlohmann::ordered_json parsed;
  try {
    // Parsed first so that data is embedded as a value: {"a":1} gives "data":{"a":1}, not a quoted
    // string.
    parsed = nlohmann::ordered_json::parse(data);
  } catch (const nlohmann::json::exception& e) {
    throw network::DecodingError(std::string("project data is not JSON: ") + e.what());
  }
  nlohmann::ordered_json body;
  body["type"] = type;
  body["data"] = std::move(parsed);
  return body.dump();
}

}  // namespace murra::v2::project
