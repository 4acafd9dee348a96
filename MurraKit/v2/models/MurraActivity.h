#pragma once
// An entry of the user's activity feed. Immutable snapshot built by the activity domain. `key`
// is the kind of activity as the service names it. There is no default activity.
#include <v2/models/LocalId.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace murra::v2::models {

struct MurraActivity {
  LocalId activityId;
  LocalId profileId;
  std::string key;
  bool isRead = false;
  std::optional<LocalId> relatedPostId;
  std::optional<LocalId> relatedCommentId;
  std::optional<LocalId> relatedProfileId;
  std::int64_t createdAt = 0;

  friend bool operator==(const MurraActivity&, const MurraActivity&) = default;
};

std::string toString(const MurraActivity& activity);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::MurraActivity> {
  std::size_t operator()(const murra::v2::models::MurraActivity& activity) const noexcept;
};
