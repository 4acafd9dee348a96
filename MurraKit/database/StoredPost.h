/*
 * Holds post rows as plain aggregates that can be compared, printed and hashed without touching
 * the database. The defaulted operator== picks up the members on its own, while toString passes
 * them one by one to core::TextForm and std::hash passes them to core::hashFields, both in
 * declaration order. Those two lists must be extended by hand when a column is added, or the new
 * value would be missing from the text and from the hash.
 */
#pragma once
// Rows of storedPost and storedPostListEntries, and the two position aggregates of a post list.
// Fields are named as the columns; flags are 0 or 1; related_remote_project_ids holds the ids
// joined with "," and is absent when the post has none.
#include <core/Hashing.h>
#include <core/TextForm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace murra::database {

struct StoredPost {
  std::string local_id;
  std::string remote_id;
  // Compared as joined text, so order counts: "r1,r2" and "r2,r1" are unequal although they name
  // the same ids. An absent value also differs from an empty text.
  std::optional<std::string> related_remote_project_ids;
  std::string status;
  // Kept as unparsed text. Two spellings of the same JSON, such as {"a":1} and {"a": 1}, therefore
  // make two rows unequal and are hashed as different strings.
  std::string json_data;
  std::string type;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::int64_t is_liked = 0;
  std::int64_t is_bookmarked = 0;
  std::int64_t is_reported = 0;
  std::int64_t nb_likes = 0;
  std::int64_t nb_comments = 0;
  std::int64_t nb_forks = 0;
  std::string author_profile_id;
  bool operator==(const StoredPost&) const = default;
};

inline std::string toString(const StoredPost& r) {
  return core::TextForm("StoredPost")
      .field("local_id", r.local_id)
      .field("remote_id", r.remote_id)
      .field("related_remote_project_ids", r.related_remote_project_ids)
      .field("status", r.status)
      .field("json_data", r.json_data)
      .field("type", r.type)
      .field("created_at", r.created_at)
      .field("updated_at", r.updated_at)
      .field("is_liked", r.is_liked)
      .field("is_bookmarked", r.is_bookmarked)
      .field("is_reported", r.is_reported)
      .field("nb_likes", r.nb_likes)
      .field("nb_comments", r.nb_comments)
      .field("nb_forks", r.nb_forks)
      .field("author_profile_id", r.author_profile_id)
      .str();
}

struct StoredPostListEntries {
  std::string list_id;
  std::string local_post_id;
  // Part of the entry's identity: the same post in the same list at positions 1 and 2 gives two
  // unequal entries.
  std::int64_t position = 0;
  bool operator==(const StoredPostListEntries&) const = default;
};

inline std::string toString(const StoredPostListEntries& r) {
  return core::TextForm("StoredPostListEntries")
      .field("list_id", r.list_id)
      .field("local_post_id", r.local_post_id)
      .field("position", r.position)
      .str();
}

struct MaxPositionPostListEntry {
  // Must be tested before use, since an empty list has no maximum. Reading the missing value as 0
  // would make it look like a list with an entry at position 0.
  std::optional<std::int64_t> max_position;
  bool operator==(const MaxPositionPostListEntry&) const = default;
};

inline std::string toString(const MaxPositionPostListEntry& r) {
  return core::TextForm("MaxPositionPostListEntry").field("max_position", r.max_position).str();
}

struct MinPositionPostListEntry {
  std::optional<std::int64_t> min_position;
  bool operator==(const MinPositionPostListEntry&) const = default;
};

inline std::string toString(const MinPositionPostListEntry& r) {
  return core::TextForm("MinPositionPostListEntry").field("min_position", r.min_position).str();
}

}  // namespace murra::database

// Stands outside murra::database because a std template cannot be specialized from inside another
// namespace, and has to be declared before code that makes the compiler instantiate the hash for
// StoredPost.
template <>
struct std::hash<murra::database::StoredPost> {
  std::size_t operator()(const murra::database::StoredPost& r) const noexcept {
    return murra::core::hashFields(r.local_id, r.remote_id, r.related_remote_project_ids, r.status, r.json_data, r.type,
                                   r.created_at, r.updated_at, r.is_liked, r.is_bookmarked, r.is_reported, r.nb_likes,
                                   r.nb_comments, r.nb_forks, r.author_profile_id);
  }
};

template <>
struct std::hash<murra::database::StoredPostListEntries> {
  std::size_t operator()(const murra::database::StoredPostListEntries& r) const noexcept {
    return murra::core::hashFields(r.list_id, r.local_post_id, r.position);
  }
};

template <>
struct std::hash<murra::database::MaxPositionPostListEntry> {
  std::size_t operator()(const murra::database::MaxPositionPostListEntry& r) const noexcept {
    return murra::core::hashFields(r.max_position);
  }
};

template <>
struct std::hash<murra::database::MinPositionPostListEntry> {
  std::size_t operator()(const murra::database::MinPositionPostListEntry& r) const noexcept {
    return murra::core::hashFields(r.min_position);
  }
};
