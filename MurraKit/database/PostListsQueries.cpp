/*
 * Keeps ordered lists of post ids as rows of list, post and position. Reads and writes name the
 * same table key, so listeners on it hear of each write once it commits. Adding at either end
 * takes two calls, reading the largest or smallest position and then inserting beyond it; run both
 * in one transaction, or another thread may take the same position in between.
 */
#include <database/PostListsQueries.h>

#include <utility>

namespace murra::database {
namespace {
constexpr const char* kPostListsGroup = "PostListsQueries";
}

PostListsQueries::PostListsQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

// Gaps do not show: entries at -1, 0 and 5 come back as three ids in that order.
Query<std::string> PostListsQueries::selectAllPostEntries(const std::string& list_id) const {
  return makeQuery(
      driver_, {kTable},
      {kPostListsGroup, "selectAllPostEntries",
       "SELECT local_post_id\nFROM storedPostListEntries\nWHERE list_id = ?\nORDER BY position", bindValues(list_id)},
      columnMapper<std::string>([](std::string id) { return id; }));
}

// An aggregate without GROUP BY yields one row even when nothing matches, with NULL as its value;
// hence the optional in the mapper. Positions 0, 1 and 4 give 4, so an append goes to 5.
SqlStatement PostListsQueries::maxStatement(const std::string& list_id) {
  return {kPostListsGroup, "maxPositionPostListEntry",
          "SELECT MAX(position) AS max_position\nFROM storedPostListEntries\nWHERE list_id = ?", bindValues(list_id)};
}

SqlStatement PostListsQueries::minStatement(const std::string& list_id) {
  return {kPostListsGroup, "minPositionPostListEntry",
          "SELECT MIN(position) AS min_position\nFROM storedPostListEntries\nWHERE list_id = ?", bindValues(list_id)};
}

// Absent is passed on as absent, not as 0, which is a valid position.
Query<MaxPositionPostListEntry> PostListsQueries::maxPositionPostListEntry(const std::string& list_id) const {
  return maxPositionPostListEntry(list_id,
                                  [](std::optional<std::int64_t> max) { return MaxPositionPostListEntry{max}; });
}

Query<MinPositionPostListEntry> PostListsQueries::minPositionPostListEntry(const std::string& list_id) const {
  return minPositionPostListEntry(list_id,
                                  [](std::optional<std::int64_t> min) { return MinPositionPostListEntry{min}; });
}

// Only the entry at the same list and position gives way. A post moved from 2 to 5 stays at 2 as
// well unless deletePostListEntry runs first.
std::int64_t PostListsQueries::insertOrReplacePostListEntry(const std::string& list_id,
                                                            const std::string& local_post_id, std::int64_t position) {
  return driver_->execute(
      {kPostListsGroup, "insertOrReplacePostListEntry",
       "REPLACE INTO storedPostListEntries(\n  list_id,\n  local_post_id,\n  position\n)\nVALUES (?, ?, ?)",
       bindValues(list_id, local_post_id, position)},
      {kTable});
}

// When refilling a list, clear and insert in one transaction, so that no reader meets it empty or
// half filled.
std::int64_t PostListsQueries::clearAllPostEntries(const std::string& list_id) {
  return driver_->execute({kPostListsGroup, "clearAllPostEntries",
                           "DELETE FROM storedPostListEntries\nWHERE list_id = ?", bindValues(list_id)},
                          {kTable});
}

// The other entries keep their positions: taking out 1 from 0, 1, 2 leaves 0 and 2, still in
// order.
std::int64_t PostListsQueries::deletePostListEntries(const std::string& local_post_id) {
  return driver_->execute({kPostListsGroup, "deletePostListEntries",
                           "DELETE FROM storedPostListEntries\nWHERE local_post_id = ?", bindValues(local_post_id)},
                          {kTable});
}

std::int64_t PostListsQueries::deletePostListEntry(const std::string& list_id, const std::string& local_post_id) {
  return driver_->execute({kPostListsGroup, "deletePostListEntry",
                           "DELETE FROM storedPostListEntries\nWHERE list_id = ?\nAND local_post_id = ?",
                           bindValues(list_id, local_post_id)},
                          {kTable});
}

// Without placeholders there is nothing to bind; the driver skips an empty binder.
std::int64_t PostListsQueries::deleteAll() {
  return driver_->execute({kPostListsGroup, "deleteAll", "DELETE FROM storedPostListEntries", nullptr}, {kTable});
}

}  // namespace murra::database
