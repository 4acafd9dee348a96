#pragma once
// Ordered lists of comment ids (table storedCommentListEntries): a post's top-level comments and
// a comment's replies. (The operation that empties the table is spelled deletAll, as stored
// libraries spell it.)
// A list is the entries with one list_id, read by ascending position; positions are unique in a
// list, may be negative and need not be contiguous. Every operation reads or announces
// "storedCommentListEntries" only.
//
// Keeps nothing but the driver; any thread.
#include <database/Query.h>
#include <database/StoredComment.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::database {

class CommentListsQueries {
 public:
  explicit CommentListsQueries(std::shared_ptr<MurraDriver> driver);

  /// The list's local ids, lowest position first.
  Query<std::string> selectAllCommentEntries(const std::string& list_id) const;

  /// Exactly one row: the largest position, absent for an empty list.
  template <typename Mapper>
  auto maxPositionCommentListEntry(const std::string& list_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, maxStatement(list_id),
                     columnMapper<std::optional<std::int64_t>>(std::move(mapper)));
  }
  Query<MaxPositionCommentListEntry> maxPositionCommentListEntry(const std::string& list_id) const;

  /// Exactly one row: the smallest position, absent for an empty list.
  template <typename Mapper>
  auto minPositionCommentListEntry(const std::string& list_id, Mapper mapper) const {
    return makeQuery(driver_, {kTable}, minStatement(list_id),
                     columnMapper<std::optional<std::int64_t>>(std::move(mapper)));
  }
  Query<MinPositionCommentListEntry> minPositionCommentListEntry(const std::string& list_id) const;

  /// Replaces the entry that stood at (list_id, position).
  std::int64_t insertOrReplaceCommentListEntry(const std::string& list_id, const std::string& local_comment_id,
                                               std::int64_t position);
  std::int64_t clearAllCommentEntries(const std::string& list_id);
  std::int64_t deletAll();

  std::string toString() const { return "CommentListsQueries"; }

 private:
  static constexpr const char* kTable = "storedCommentListEntries";
  static SqlStatement maxStatement(const std::string& list_id);
  static SqlStatement minStatement(const std::string& list_id);

  std::shared_ptr<MurraDriver> driver_;
};

}  // namespace murra::database
