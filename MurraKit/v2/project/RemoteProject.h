#pragma once
// The project wire models: `RemoteProject`, the body of every project answer (eight members, all
// required, only "original_post_id" may be null; unknown members skipped), and
// `CreateProjectRequest`, the body of a creation ({"type", "data"} with the data embedded as JSON).
// "data" is kept as compact JSON text in the order the service sent its members; "profile_id" is
// read and not stored.
//
// Values; any thread.
#include <v2/models/LocalId.h>
#include <v2/project/ProjectRepository.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace murra::v2::project {

struct RemoteProject {
  std::string projectId;
  std::optional<std::string> originalPostId;
  std::string status;
  std::string type;
  /// The project's data object as compact JSON text.
  std::string data;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  std::string profileId;

  /// Throws core::WireJsonError naming the member that is missing, null where it may not be, or
  /// of another type ("data" must be an object).
  static RemoteProject fromJson(const nlohmann::ordered_json& json);
  /// All eight members in order, "original_post_id" as null when absent.
  nlohmann::ordered_json toJson() const;
  /// The stored form under the caller's local id.
  ProjectRepository::RawProject toRawProject(const models::LocalId& localId) const;

  friend bool operator==(const RemoteProject&, const RemoteProject&) = default;
};

struct CreateProjectRequest {
  std::string type;
  /// JSON text, embedded as a value.
  std::string data;

  /// {"type": type, "data": <data parsed>}, the data a JSON value of any kind; throws
  /// network::DecodingError when data is not JSON.
  std::string toJsonText() const;
};

}  // namespace murra::v2::project
