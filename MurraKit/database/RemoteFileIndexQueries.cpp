/*
 * Builds the SQL and bindings for the remote-file index and pairs each read with a row mapper. The
 * selects only return a Query, which reads when it is executed; the writes go to the driver at
 * once and name kTable as the changed key. The selects without a mapper argument hand a ready one
 * to the header templates of the same name, which call back into the statement builders here.
 */
#include <database/RemoteFileIndexQueries.h>
#include <fmt/core.h>

#include <utility>

namespace murra::database {
namespace {

constexpr const char* kRemoteFileIndexGroup = "RemoteFileIndexQueries";
// The mappers read columns by position, so this order must match the type lists in the header and
// the parameters of indexRow. Swapping two text columns would still compile and would silently mix
// up the fields. The trailing newline lets each builder append its clause directly.
constexpr const char* kRemoteFileIndexColumns =
    "SELECT storedRemoteFileIndex.local_file_entry_id, storedRemoteFileIndex.extension, "
    "storedRemoteFileIndex.remote_orvik_file_id, storedRemoteFileIndex.internal_path\n"
    "FROM storedRemoteFileIndex\n";

StoredRemoteFileIndex indexRow(std::string id, std::string extension, std::optional<std::string> remote,
                               std::optional<std::string> path) {
  return StoredRemoteFileIndex{std::move(id), std::move(extension), std::move(remote), std::move(path)};
}

}  // namespace

RemoteFileIndexQueries::RemoteFileIndexQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

SqlStatement RemoteFileIndexQueries::withLocalFileEntryIdStatement(const std::string& local_file_entry_id) const {
  return {kRemoteFileIndexGroup, "selectRemoteFileIndexWithLocalFileEntryId",
          fmt::format("{}WHERE local_file_entry_id = ?", kRemoteFileIndexColumns), bindValues(local_file_entry_id)};
}

// An id "f1" gives "WHERE remote_orvik_file_id = ?"; an absent one gives "IS ?" with NULL bound.
SqlStatement RemoteFileIndexQueries::withRemoteFileIdStatement(
    const std::optional<std::string>& remote_orvik_file_id) const {
  // "= NULL" matches nothing in SQL, so an absent id asks with IS. The value is bound either way;
  // only the comparison word, chosen here, changes the text.
  return {kRemoteFileIndexGroup, "selectRemoteFileIndexWithRemoteFileId",
          fmt::format("{}WHERE remote_orvik_file_id {} ?", kRemoteFileIndexColumns, remote_orvik_file_id ? "=" : "IS"),
          bindValues(remote_orvik_file_id)};
}

// REPLACE deletes and reinserts a row under a new rowid, so a rewritten entry is listed last.
SqlStatement RemoteFileIndexQueries::selecAllStatement() const {
  return {kRemoteFileIndexGroup, "selecAll", fmt::format("{}ORDER BY rowid", kRemoteFileIndexColumns), nullptr};
}

// The two NOT NULL tests let the mapper read both columns as required strings. Without the first,
// a NULL id would compare as NULL in each subquery, count 0 and pass as unreferenced. The id
// inside the subqueries is the outer row's, because none of the three inner tables has a column of
// that name. With LIKE, an id "f1" is also kept by JSON that mentions "f12".
SqlStatement RemoteFileIndexQueries::garbageStatement() const {
  return {kRemoteFileIndexGroup, "selectGarbageableIndexes",
          fmt::format(
              "{}{}", kRemoteFileIndexColumns,
              "WHERE remote_orvik_file_id IS NOT NULL\n"
              "  AND internal_path IS NOT NULL\n"
              "  AND 0 = (SELECT COUNT(*) FROM storedProfile WHERE picture_file_id = remote_orvik_file_id)\n"
              "  AND 0 = (SELECT COUNT(*) FROM storedPost WHERE json_data LIKE '%' || remote_orvik_file_id || '%')\n"
              "  AND 0 = (SELECT COUNT(*) FROM storedProject WHERE json_data LIKE '%' || remote_orvik_file_id || '%')"),
          nullptr};
}

Query<StoredRemoteFileIndex> RemoteFileIndexQueries::selectRemoteFileIndexWithLocalFileEntryId(
    const std::string& local_file_entry_id) const {
  return selectRemoteFileIndexWithLocalFileEntryId(local_file_entry_id, indexRow);
}

Query<StoredRemoteFileIndex> RemoteFileIndexQueries::selectRemoteFileIndexWithRemoteFileId(
    const std::optional<std::string>& remote_orvik_file_id) const {
  return selectRemoteFileIndexWithRemoteFileId(remote_orvik_file_id, indexRow);
}

Query<StoredRemoteFileIndex> RemoteFileIndexQueries::selecAll() const { return selecAll(indexRow); }

// Takes plain strings for the remote id and path, which the WHERE clause guarantees are not NULL.
Query<SelectGarbageableIndexes> RemoteFileIndexQueries::selectGarbageableIndexes() const {
  return selectGarbageableIndexes([](std::string id, std::string extension, std::string remote, std::string path) {
    return SelectGarbageableIndexes{std::move(id), std::move(extension), std::move(remote), std::move(path)};
  });
}

// Writes all four columns, so an absent remote id or path overwrites a stored one with NULL
// instead of keeping it. Only the row with the same local id is replaced; others may share the
// remote id.
std::int64_t RemoteFileIndexQueries::insertOrReplaceRemoteFileIndex(
    const std::string& local_file_entry_id, const std::string& extension,
    const std::optional<std::string>& remote_orvik_file_id, const std::optional<std::string>& internal_path) {
  return driver_->execute({kRemoteFileIndexGroup, "insertOrReplaceRemoteFileIndex",
                           "REPLACE INTO storedRemoteFileIndex(\n  local_file_entry_id,\n  extension,\n"
                           "  remote_orvik_file_id,\n  internal_path\n)\nVALUES (?, ?, ?, ?)",
                           bindValues(local_file_entry_id, extension, remote_orvik_file_id, internal_path)},
                          {kTable});
}

std::int64_t RemoteFileIndexQueries::deleteRemoteFileIndexWithLocalFileEntryId(const std::string& local_file_entry_id) {
  return driver_->execute(
      {kRemoteFileIndexGroup, "deleteRemoteFileIndexWithLocalFileEntryId",
       "DELETE FROM storedRemoteFileIndex\nWHERE local_file_entry_id = ?", bindValues(local_file_entry_id)},
      {kTable});
}

// Removes index rows only; the files named by internal_path are not touched here.
std::int64_t RemoteFileIndexQueries::deleteAll() {
  return driver_->execute({kRemoteFileIndexGroup, "deleteAll", "DELETE FROM storedRemoteFileIndex", nullptr}, {kTable});
}

}  // namespace murra::database
