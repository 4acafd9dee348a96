/*
 * Reads and writes the rows of storedProject. Selects share one column list and are mapped to
 * StoredProject by makeProjectRow or by a caller's mapper. Storing a project is the involved part:
 * it runs in a transaction that looks for another row with the same remote id, moves that row's
 * list entries to the new local id, and then replaces the row. It thus also writes to
 * storedProjectListEntries, the table ProjectListsQueries works on.
 */
#include <core/MurraLog.h>
#include <database/ProjectQueries.h>
#include <fmt/core.h>

#include <utility>

namespace murra::database {
namespace {

constexpr const char* kProjectGroup = "ProjectQueries";
// The order has to match makeProjectRow's parameters. The spelling "orignal_remote_post_id" is the
// column's name in the SQL, here and in the REPLACE below, so it can't be changed in one place
// alone.
constexpr const char* kProjectColumns =
    "SELECT storedProject.local_id, storedProject.remote_id, storedProject.json_data, storedProject.type, "
    "storedProject.created_at, storedProject.updated_at, storedProject.status, "
    "storedProject.orignal_remote_post_id\nFROM storedProject\n";

// Only the last column may be NULL, so it alone arrives as an optional.
StoredProject makeProjectRow(std::string local_id, std::string remote_id, std::string json_data, std::string type,
                             std::int64_t created_at, std::int64_t updated_at, std::string status,
                             std::optional<std::string> orignal_remote_post_id) {
  return StoredProject{
      std::move(local_id), std::move(remote_id), std::move(json_data), std::move(type),
      created_at,          updated_at,           std::move(status),    std::move(orignal_remote_post_id)};
}

}  // namespace

ProjectQueries::ProjectQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

SqlStatement ProjectQueries::selectWhere(const char* name, const char* column, const std::string& value) {
  // `column` is one of this file's literals, never outside input.
  return {kProjectGroup, name, fmt::format("{}WHERE {} = ?", kProjectColumns, column), bindValues(value)};
}

// Appends to the same column list as selectWhere, but binds nothing, hence the null binder.
SqlStatement ProjectQueries::selectAllStatement() {
  return {kProjectGroup, "selectAll", fmt::format("{}ORDER BY rowid", kProjectColumns), nullptr};
}

Query<StoredProject> ProjectQueries::selectProjectWithId(const std::string& local_id) const {
  return selectProjectWithId(local_id, makeProjectRow);
}

Query<StoredProject> ProjectQueries::selectProjectWithRemoteId(const std::string& remote_id) const {
  return selectProjectWithRemoteId(remote_id, makeProjectRow);
}

Query<StoredProject> ProjectQueries::selectAll() const { return selectAll(makeProjectRow); }

std::int64_t ProjectQueries::insertOrReplaceProject(const std::string& local_id, const std::string& remote_id,
                                                    const std::string& json_data, const std::string& type,
                                                    std::int64_t created_at, std::int64_t updated_at,
                                                    const std::string& status,
                                                    const std::optional<std::string>& orignal_remote_post_id) {
  // Lookup, move and replacement belong together: if the REPLACE failed after the move outside a
  // transaction, lists would name a local id that has no row.
  return driver_->transaction([&] {
    // REPLACE deletes a row of another local id that holds this remote id. The row is the same
    // remote entity, so the new values supersede it, but lists naming the old local id would be
    // left pointing at nothing: they are moved to the new local id first, keeping their places.
    const auto replaced = makeQuery(driver_, {kTable},
                                    {kProjectGroup, "insertOrReplaceProject",
                                     "SELECT local_id\nFROM storedProject\nWHERE remote_id = ?\nAND local_id <> ?",
                                     bindValues(remote_id, local_id)},
                                    columnMapper<std::string>([](std::string id) { return id; }))
                              .executeAsOneOrNull();
    // Empty for a new remote id and also when the row already belongs to this local id, which
    // "local_id <> ?" leaves out. In both cases the REPLACE alone is enough.
    if (replaced) {
      // Say "a" holds remote id "r1" and "b" is now stored with "r1": entries naming "a" are
      // changed to "b", then the REPLACE deletes row "a" and inserts "b". The list table is
      // announced here because the REPLACE announces only its own.
      const std::int64_t moved = driver_->execute(
          {kProjectGroup, "insertOrReplaceProject",
           "UPDATE storedProjectListEntries\nSET local_project_id = ?\nWHERE local_project_id = ?",
           bindValues(local_id, *replaced)},
          {"storedProjectListEntries"});
      databaseLog().notice("storedProject: local id {} takes over remote id {} from {} ({} list entries moved)",
                           local_id, remote_id, *replaced, moved);
    }
    // The result is that of the REPLACE alone; the number of moved entries goes only to the log.
    // An absent orignal_remote_post_id is passed on as an empty optional.
    return driver_->execute(
        {kProjectGroup, "insertOrReplaceProject",
         "REPLACE INTO storedProject(\n  local_id,\n  remote_id,\n  json_data,\n  type,\n  created_at,\n  "
         "updated_at,\n  status,\n  orignal_remote_post_id\n)\nVALUES (?,?,?,?, ?, ?, ?, ?)",
         bindValues(local_id, remote_id, json_data, type, created_at, updated_at, status, orignal_remote_post_id)},
        {kTable});
  });
}

std::int64_t ProjectQueries::deleteAll() {
  // Removes every project row; the statement does not name the list table, whose entries have
  // their own deleteAll in ProjectListsQueries.
  return driver_->execute({kProjectGroup, "deleteAll", "DELETE FROM storedProject", nullptr}, {kTable});
}

}  // namespace murra::database
