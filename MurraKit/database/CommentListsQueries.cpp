/*
 * Keeps ordered lists of comment ids as rows of list id, comment id and position. Reading sorts by
 * position, so the order in which entries were written does not matter. The smallest and largest
 * positions tell a caller where a list ends on either side, which lets it add entries there
 * without renumbering the others.
 */
#include <database/CommentListsQueries.h>

#include <utility>

namespace murra::database {
namespace {
constexpr const char* kCommentListsGroup = "CommentListsQueries";
}

CommentListsQueries::CommentListsQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

// An unknown list id matches no rows and so gives the same result as an empty list.
Query<std::string> CommentListsQueries::selectAllCommentEntries(const std::string& list_id) const {
  return makeQuery(driver_, {kTable},
                   {kCommentListsGroup, "selectAllCommentEntries",
                    "SELECT local_comment_id\nFROM storedCommentListEntries\nWHERE list_id = ?\nORDER BY position",
                    bindValues(list_id)},
                   columnMapper<std::string>([](std::string id) { return id; }));
}

// An aggregate without GROUP BY returns one row even when nothing matches, and its value is then
// NULL. The mapper therefore takes an optional, which keeps an empty list apart from one whose
// largest position is 0.
SqlStatement CommentListsQueries::maxStatement(const std::string& list_id) {
  return {kCommentListsGroup, "maxPositionCommentListEntry",
          "SELECT MAX(position) AS max_position\nFROM storedCommentListEntries\nWHERE list_id = ?",
          bindValues(list_id)};
}

// Positions may be negative: for entries at -2, 0 and 5 this gives -2, and maxStatement gives 5.
SqlStatement CommentListsQueries::minStatement(const std::string& list_id) {
  return {kCommentListsGroup, "minPositionCommentListEntry",
          "SELECT MIN(position) AS min_position\nFROM storedCommentListEntries\nWHERE list_id = ?",
          bindValues(list_id)};
}

Query<MaxPositionCommentListEntry> CommentListsQueries::maxPositionCommentListEntry(const std::string& list_id) const {
  return maxPositionCommentListEntry(list_id,
                                     [](std::optional<std::int64_t> max) { return MaxPositionCommentListEntry{max}; });
}

Query<MinPositionCommentListEntry> CommentListsQueries::minPositionCommentListEntry(const std::string& list_id) const {
  return minPositionCommentListEntry(list_id,
                                     [](std::optional<std::int64_t> min) { return MinPositionCommentListEntry{min}; });
}

// The position decides what is overwritten. In a list that spans -2 to 5, writing at 6 or -3
// extends it, while writing at 5 puts the new comment in place of the last one.
std::int64_t CommentListsQueries::insertOrReplaceCommentListEntry(const std::string& list_id,
                                                                  const std::string& local_comment_id,
                                                                  std::int64_t position) {
  return driver_->execute(
      {kCommentListsGroup, "insertOrReplaceCommentListEntry",
       "REPLACE INTO storedCommentListEntries(\n  list_id,\n  local_comment_id,\n  position\n)\nVALUES (?, ?, ?)",
       bindValues(list_id, local_comment_id, position)},
      {kTable});
}

// Other lists keep their entries. Afterwards the minimum and maximum of this list are absent, so
// positions can start afresh.
std::int64_t CommentListsQueries::clearAllCommentEntries(const std::string& list_id) {
  return driver_->execute({kCommentListsGroup, "clearAllCommentEntries",
                           "DELETE FROM storedCommentListEntries\nWHERE list_id = ?", bindValues(list_id)},
                          {kTable});
}

std::int64_t CommentListsQueries::deletAll() {
  return driver_->execute({kCommentListsGroup, "deletAll", "DELETE FROM storedCommentListEntries", nullptr}, {kTable});
}

}  // namespace murra::database
