/*
 * Defines profile rows and profile list entries as plain values with memberwise equality, a text
 * form built by core::TextForm and a hash built by core::hashFields. The text and the hash name
 * their members explicitly, so both need the same edit when a column is added, whereas operator==
 * adapts by itself.
 */
#pragma once
// Rows of storedProfile and storedProfileListEntries. Fields are named as the columns; flags are
// 0 or 1; nb_posts reads 0 on profiles stored before the column existed.
#include <core/Hashing.h>
#include <core/TextForm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace murra::database {

struct StoredProfile {
  std::string local_id;
  // Same type as local_id, so the compiler does not notice when one id is passed for the other.
  std::string remote_id;
  std::string username;
  std::string display_name;
  std::string picture_file_id;
  std::string biography;
  std::int64_t nb_follows = 0;
  std::int64_t nb_followers = 0;
  // The counters are independent numbers here; no code in the struct keeps them in range or in
  // step with the flags.
  std::int64_t nb_likes = 0;
  std::int64_t is_followed = 0;
  std::int64_t is_reported = 0;
  std::int64_t nb_posts = 0;
  bool operator==(const StoredProfile&) const = default;
};

inline std::string toString(const StoredProfile& r) {
  return core::TextForm("StoredProfile")
      .field("local_id", r.local_id)
      .field("remote_id", r.remote_id)
      .field("username", r.username)
      .field("display_name", r.display_name)
      .field("picture_file_id", r.picture_file_id)
      .field("biography", r.biography)
      .field("nb_follows", r.nb_follows)
      .field("nb_followers", r.nb_followers)
      .field("nb_likes", r.nb_likes)
      .field("is_followed", r.is_followed)
      .field("is_reported", r.is_reported)
      .field("nb_posts", r.nb_posts)
      .str();
}

struct StoredProfileListEntries {
  std::string list_id;
  std::string local_profile_id;
  // Takes part in equality and hashing, so an std::unordered_set can hold the same profile of the
  // same list twice, once at position 1 and once at position 2.
  std::int64_t position = 0;
  bool operator==(const StoredProfileListEntries&) const = default;
};

inline std::string toString(const StoredProfileListEntries& r) {
  return core::TextForm("StoredProfileListEntries")
      .field("list_id", r.list_id)
      .field("local_profile_id", r.local_profile_id)
      .field("position", r.position)
      .str();
}

}  // namespace murra::database

template <>
struct std::hash<murra::database::StoredProfile> {
  // Being noexcept, it turns an exception thrown while hashing into std::terminate rather than an
  // error the caller could catch.
  std::size_t operator()(const murra::database::StoredProfile& r) const noexcept {
    return murra::core::hashFields(r.local_id, r.remote_id, r.username, r.display_name, r.picture_file_id, r.biography,
                                   r.nb_follows, r.nb_followers, r.nb_likes, r.is_followed, r.is_reported, r.nb_posts);
  }
};

template <>
struct std::hash<murra::database::StoredProfileListEntries> {
  std::size_t operator()(const murra::database::StoredProfileListEntries& r) const noexcept {
    return murra::core::hashFields(r.list_id, r.local_profile_id, r.position);
  }
};
