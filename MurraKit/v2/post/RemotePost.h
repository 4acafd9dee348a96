#pragma once
// A post as the community service sends it: the element of every post page, list and batch
// answer. Decoding is strict (every member but "related_project_ids" and "comments" present, not
// null and of its type, integers within their width, "data" an object); unknown members are
// skipped. "data" is kept as compact JSON text with its members in the order received and
// integers exact to 64 bits; "comments" is decoded with the post (a comment that does not
// decode fails the post) and kept as the array of comment objects, which the comment writer
// stores.
//
// A value; any thread.
#include <v2/post/PostRecords.h>
#include <v2/profile/RemoteProfile.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::post {

struct RemotePost {
  std::string postId;
  std::optional<std::vector<std::string>> relatedProjectIds;
  std::string status;
  std::string type;
  /// The "comments" array (each element an object); null when absent.
  std::shared_ptr<const nlohmann::ordered_json> comments;
  /// The "data" object as compact JSON text, members in received order.
  std::string data;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  bool reported = false;
  bool liked = false;
  bool bookmarked = false;
  std::int32_t nbLikes = 0;
  std::int32_t nbComments = 0;
  std::int32_t nbForked = 0;
  profile::RemoteProfile author;

  /// Throws core::WireJsonError naming the member at fault.
  static RemotePost fromJson(const nlohmann::ordered_json& json);
  /// The members in wire order; the two optional lists only when present.
  nlohmann::ordered_json toJson() const;

  /// The stored record under the caller's choice of local ids; author and comments are ignored.
  RawPost toRawPost(const models::LocalId& postId, const models::LocalId& authorProfileId) const;

  friend bool operator==(const RemotePost& a, const RemotePost& b);
};

}  // namespace murra::v2::post
