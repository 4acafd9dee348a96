/*
 * Holds one activity row as a plain value with equality, a text form and a hash, all over the same
 * nine fields. A new column must be added to the struct, toString and the hash by hand; the
 * defaulted equality picks it up by itself.
 */
#pragma once
// One row of storedActivity: an activity (notification) of the user. Fields are named as the
// columns; is_read is 0 or 1.
#include <core/Hashing.h>
#include <core/TextForm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace murra::database {

struct StoredActivity {
  std::string local_id;
  std::string remote_id;
  std::string profile_id;
  std::string key;
  std::int64_t is_read = 0;
  // The three related ids mirror the nullable columns: nullopt stands for NULL and differs from an
  // empty string.
  std::optional<std::string> related_post_id;
  std::optional<std::string> related_comment_id;
  std::optional<std::string> related_profile_id;
  std::int64_t created_at = 0;
  bool operator==(const StoredActivity&) const = default;
};

inline std::string toString(const StoredActivity& r) {
  return core::TextForm("StoredActivity")
      .field("local_id", r.local_id)
      .field("remote_id", r.remote_id)
      .field("profile_id", r.profile_id)
      .field("key", r.key)
      .field("is_read", r.is_read)
      .field("related_post_id", r.related_post_id)
      .field("related_comment_id", r.related_comment_id)
      .field("related_profile_id", r.related_profile_id)
      .field("created_at", r.created_at)
      .str();
}

}  // namespace murra::database

template <>
struct std::hash<murra::database::StoredActivity> {
  // Hashes just the fields that equality compares, so equal rows hash alike, as unordered
  // containers require.
  std::size_t operator()(const murra::database::StoredActivity& r) const noexcept {
    return murra::core::hashFields(r.local_id, r.remote_id, r.profile_id, r.key, r.is_read, r.related_post_id,
                                   r.related_comment_id, r.related_profile_id, r.created_at);
  }
};
