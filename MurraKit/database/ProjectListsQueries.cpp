/*
 * Builds the statements for ordered project lists in storedProjectListEntries. Besides reading a
 * list in order, it can ask for the lowest and highest position in use, from which a caller can
 * work out a free place at either end before inserting. Reads return a Query for the caller to
 * run, while writes go to the driver at once. Positions are stored as given and never renumbered
 * here.
 */
#include <database/ProjectListsQueries.h>

#include <utility>

namespace murra::database {
namespace {
constexpr const char* kProjectListsGroup = "ProjectListsQueries";
}

ProjectListsQueries::ProjectListsQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

Query<std::string> ProjectListsQueries::selectAllProjectEntries(const std::string& list_id) const {
  // Sorting is numeric and takes negative positions first: -1, 0, 5.
  return makeQuery(driver_, {kTable},
                   {kProjectListsGroup, "selectAllProjectEntries",
                    "SELECT local_project_id\nFROM storedProjectListEntries\nWHERE list_id = ?\nORDER BY position",
                    bindValues(list_id)},
                   columnMapper<std::string>([](std::string id) { return id; }));
}

// MAX over no rows still yields one row, holding NULL, which is why the mapper receives an
// optional. Positions -2, 0 and 5 give 5; an empty list gives no value, which is different from a
// list whose largest position is 0.
SqlStatement ProjectListsQueries::maxStatement(const std::string& list_id) {
  return {kProjectListsGroup, "maxPositionProjectListEntry",
          "SELECT MAX(position) AS max_position\nFROM storedProjectListEntries\nWHERE list_id = ?",
          bindValues(list_id)};
}

// For positions -2, 0 and 5 this gives -2, so -3 is free and sorts ahead of the whole list.
SqlStatement ProjectListsQueries::minStatement(const std::string& list_id) {
  return {kProjectListsGroup, "minPositionProjectListEntry",
          "SELECT MIN(position) AS min_position\nFROM storedProjectListEntries\nWHERE list_id = ?",
          bindValues(list_id)};
}

Query<MaxPositionProjectListEntry> ProjectListsQueries::maxPositionProjectListEntry(const std::string& list_id) const {
  return maxPositionProjectListEntry(list_id,
                                     [](std::optional<std::int64_t> max) { return MaxPositionProjectListEntry{max}; });
}

Query<MinPositionProjectListEntry> ProjectListsQueries::minPositionProjectListEntry(const std::string& list_id) const {
  return minPositionProjectListEntry(list_id,
                                     [](std::optional<std::int64_t> min) { return MinPositionProjectListEntry{min}; });
}

std::int64_t ProjectListsQueries::insertOrReplaceProjectListEntry(const std::string& list_id,
                                                                  const std::string& local_project_id,
                                                                  std::int64_t position) {
  // With "a" at position 0, inserting "b" at 0 drops "a" from that place rather than pushing it to
  // 1.
  return driver_->execute(
      {kProjectListsGroup, "insertOrReplaceProjectListEntry",
       "REPLACE INTO storedProjectListEntries(\n  list_id,\n  local_project_id,\n  position\n)\nVALUES (?, ?, ?)",
       bindValues(list_id, local_project_id, position)},
      {kTable});
}

std::int64_t ProjectListsQueries::clearAllProjectEntries(const std::string& list_id) {
  return driver_->execute({kProjectListsGroup, "clearAllProjectEntries",
                           "DELETE FROM storedProjectListEntries\nWHERE list_id = ?", bindValues(list_id)},
                          {kTable});
}

std::int64_t ProjectListsQueries::deleteProjectListEntry(const std::string& list_id,
                                                         const std::string& local_project_id) {
  // Both conditions matter: without the list id the project would leave every list. Removing the
  // entry at 1 from 0, 1, 2 leaves 0 and 2, and the gap does no harm since reads only sort by
  // position.
  return driver_->execute({kProjectListsGroup, "deleteProjectListEntry",
                           "DELETE FROM storedProjectListEntries\nWHERE list_id = ?\nAND local_project_id = ?",
                           bindValues(list_id, local_project_id)},
                          {kTable});
}

std::int64_t ProjectListsQueries::deleteAll() {
  // Empties every list at once; there is no placeholder, hence no binder.
  return driver_->execute({kProjectListsGroup, "deleteAll", "DELETE FROM storedProjectListEntries", nullptr}, {kTable});
}

}  // namespace murra::database
