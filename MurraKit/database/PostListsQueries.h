#pragma once
// Ordered lists of post ids (table storedPostListEntries), one per list id the posts domain
// chooses; a post may stand in many lists.
// A list is the entries with one list_id, read by ascending position; positions are unique in a
// list, may be negative and need not be contiguous. Every operation reads or announces
// "storedPostListEntries" only.
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredPost.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::database {

class PostListsQueries {
 public:
  explicit PostListsQueries(std::shared_ptr<MurraDriver> driver);

  /// The list's local ids, lowest position first.
  Query<std::string> selectAllPostEntries(const std::string& list_id) const;

  /// Exactly one row: the largest position, absent for an empty list.
  template <typename Mapper>
  auto maxPositionPostListEntry(const std::string& list_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, maxStatement(list_id),
                     columnMapper<std::optional<std::int64_t>>(std::move(mapper)));
  }
  Query<MaxPositionPostListEntry> maxPositionPostListEntry(const std::string& list_id) const;

  /// Exactly one row: the smallest position, absent for an empty list.
  template <typename Mapper>
  auto minPositionPostListEntry(const std::string& list_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, minStatement(list_id),
                     columnMapper<std::optional<std::int64_t>>(std::move(mapper)));
  }
  Query<MinPositionPostListEntry> minPositionPostListEntry(const std::string& list_id) const;

  /// Replaces the entry that stood at (list_id, position).
  std::int64_t insertOrReplacePostListEntry(const std::string& list_id, const std::string& local_post_id,
                                            std::int64_t position);
  std::int64_t clearAllPostEntries(const std::string& list_id);
  /// Takes the post out of every list.
  std::int64_t deletePostListEntries(const std::string& local_post_id);
  /// Every entry of the post in that list.
  std::int64_t deletePostListEntry(const std::string& list_id, const std::string& local_post_id);
  std::int64_t deleteAll();

  std::string toString() const { return "PostListsQueries"; }

 private:
  static constexpr const char* kTable = "storedPostListEntries";
  static SqlStatement maxStatement(const std::string& list_id);
  static SqlStatement minStatement(const std::string& list_id);

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
