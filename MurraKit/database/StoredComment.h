/*
 * Gives the comment rows value semantics: each struct compares member by member, prints itself
 * through core::TextForm and hashes through core::hashFields, so rows can be compared, logged and
 * used as keys of unordered containers. Equality follows the struct by itself, but toString and
 * the std::hash specialization list the members by hand, so a new member has to be added to both.
 * Nothing here reads the database or checks a value: a row holds whatever its fields were set to.
 */
#pragma once
// Rows of storedComment and storedCommentListEntries, and the two position aggregates of a comment
// list. Fields are named as the columns (postId included); flags are 0 or 1; tagged_profiles_ids
// holds the ids joined with "," (empty text for none).
#include <core/Hashing.h>
#include <core/TextForm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace murra::database {

struct StoredComment {
  std::string local_id;
  std::string remote_id;
  std::string author_profile_id;
  std::string content;
  // Absent and empty are different values: std::nullopt does not equal "", so two rows that differ
  // in just this way are unequal.
  std::optional<std::string> parent_post_comment_id;
  std::int64_t count_reply = 0;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  // A 64-bit integer rather than a bool, so equality compares the number itself: 1 and 2 would
  // make two rows unequal although both are non-zero.
  std::int64_t liked = 0;
  std::string postId;
  std::int64_t nb_likes = 0;
  std::int64_t reported = 0;
  std::string status;
  std::string tagged_profiles_ids;
  bool operator==(const StoredComment&) const = default;
};

inline std::string toString(const StoredComment& r) {
  return core::TextForm("StoredComment")
      .field("local_id", r.local_id)
      .field("remote_id", r.remote_id)
      .field("author_profile_id", r.author_profile_id)
      .field("content", r.content)
      .field("parent_post_comment_id", r.parent_post_comment_id)
      .field("count_reply", r.count_reply)
      .field("created_at", r.created_at)
      .field("updated_at", r.updated_at)
      .field("liked", r.liked)
      .field("postId", r.postId)
      .field("nb_likes", r.nb_likes)
      .field("reported", r.reported)
      .field("status", r.status)
      .field("tagged_profiles_ids", r.tagged_profiles_ids)
      .str();
}

// Places one comment in one list. The two ids are neighbouring strings, so swapping them in a
// positional initializer such as {"list", "c1", 3} still compiles; keep the member order when
// adding a field.
struct StoredCommentListEntries {
  std::string list_id;
  std::string local_comment_id;
  std::int64_t position = 0;
  bool operator==(const StoredCommentListEntries&) const = default;
};

inline std::string toString(const StoredCommentListEntries& r) {
  return core::TextForm("StoredCommentListEntries")
      .field("list_id", r.list_id)
      .field("local_comment_id", r.local_comment_id)
      .field("position", r.position)
      .str();
}

struct MaxPositionCommentListEntry {
  // Absent is not 0: an SQL MAX over no rows is null, while a list whose single entry sits at
  // position 0 has the maximum 0.
  std::optional<std::int64_t> max_position;
  bool operator==(const MaxPositionCommentListEntry&) const = default;
};

inline std::string toString(const MaxPositionCommentListEntry& r) {
  return core::TextForm("MaxPositionCommentListEntry").field("max_position", r.max_position).str();
}

struct MinPositionCommentListEntry {
  std::optional<std::int64_t> min_position;
  bool operator==(const MinPositionCommentListEntry&) const = default;
};

inline std::string toString(const MinPositionCommentListEntry& r) {
  return core::TextForm("MinPositionCommentListEntry").field("min_position", r.min_position).str();
}

}  // namespace murra::database

template <>
struct std::hash<murra::database::StoredComment> {
  // Takes the same members as operator==, which keeps the rule that equal rows hash alike. A
  // member hashed here but left out of the comparison would break lookups in unordered containers.
  std::size_t operator()(const murra::database::StoredComment& r) const noexcept {
    return murra::core::hashFields(r.local_id, r.remote_id, r.author_profile_id, r.content, r.parent_post_comment_id,
                                   r.count_reply, r.created_at, r.updated_at, r.liked, r.postId, r.nb_likes, r.reported,
                                   r.status, r.tagged_profiles_ids);
  }
};

template <>
struct std::hash<murra::database::StoredCommentListEntries> {
  std::size_t operator()(const murra::database::StoredCommentListEntries& r) const noexcept {
    return murra::core::hashFields(r.list_id, r.local_comment_id, r.position);
  }
};

template <>
struct std::hash<murra::database::MaxPositionCommentListEntry> {
  std::size_t operator()(const murra::database::MaxPositionCommentListEntry& r) const noexcept {
    return murra::core::hashFields(r.max_position);
  }
};

template <>
struct std::hash<murra::database::MinPositionCommentListEntry> {
  std::size_t operator()(const murra::database::MinPositionCommentListEntry& r) const noexcept {
    return murra::core::hashFields(r.min_position);
  }
};
