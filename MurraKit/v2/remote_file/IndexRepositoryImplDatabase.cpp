#include <v2/remote_file/IndexRepositoryImplDatabase.h>

#include <database/ActionQueries.h>
#include <database/MurraDatabase.h>
#include <database/RemoteFileIndexQueries.h>

#include <database/QueryFlow.h>

namespace murra::v2::remote_file {

namespace {

using RawIndex = IndexRepository::RawIndex;

RawIndex fromRow(const database::StoredRemoteFileIndex& row) {
  RawIndex index{models::LocalId{row.local_file_entry_id}, row.extension, std::nullopt, row.internal_path};
  if (row.remote_orvik_file_id) index.remoteOrvikFileId = models::RemoteId{*row.remote_orvik_file_id};
  return index;
}

}  // namespace

IndexRepositoryImplDatabase::IndexRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                         std::shared_ptr<database::MurraDatabase> database,
                                                         platform::Executor io)
    : IndexRepository(std::move(devTool)), database_(std::move(database)), io_(std::move(io)) {}

void IndexRepositoryImplDatabase::writeIndex(const RawIndex& index) {
  conditionWrite();
  database_->remoteFileIndexQueries().insertOrReplaceRemoteFileIndex(
      index.localFileEntryId.value, index.extension,
      index.remoteOrvikFileId ? std::optional<std::string>(index.remoteOrvikFileId->value) : std::nullopt,
      index.internalPath);
}

std::optional<RawIndex> IndexRepositoryImplDatabase::readIndex(const models::LocalId& localId) {
  conditionRead();
  const auto row =
      database_->remoteFileIndexQueries().selectRemoteFileIndexWithLocalFileEntryId(localId.value).executeAsOneOrNull();
  return row ? std::optional<RawIndex>(fromRow(*row)) : std::nullopt;
}

std::optional<RawIndex> IndexRepositoryImplDatabase::readIndexFromRemoteId(const models::RemoteId& remoteId) {
  conditionRead();
  // The remote id column is indexed, not unique: every writer of a fetched entity indexes the
  // files it names under fresh local ids, so one file can have several entries. The lookup picks
  // one instead of failing the entity that names the file: an entry with a local copy first, so a
  // file already on disk is used and not downloaded again; otherwise the first the query yields
  // (SQLite walks the remote id index, which keeps the rows of one id in row order, so the oldest),
  // so indexing the same file again does not move an entity to another entry.
  const auto rows =
      database_->remoteFileIndexQueries().selectRemoteFileIndexWithRemoteFileId(remoteId.value).executeAsList();
  const database::StoredRemoteFileIndex* chosen = nullptr;
  for (const auto& row : rows) {
    if (!chosen || (row.internal_path && !chosen->internal_path)) chosen = &row;
  }
  return chosen ? std::optional<RawIndex>(fromRow(*chosen)) : std::nullopt;
}

std::vector<RawIndex> IndexRepositoryImplDatabase::readAll() {
  conditionRead();
  std::vector<RawIndex> all;
  for (const auto& row : database_->remoteFileIndexQueries().selecAll().executeAsList()) all.push_back(fromRow(row));
  return all;
}

std::vector<RawIndex> IndexRepositoryImplDatabase::readGarbageableIndexes() {
  conditionRead();
  std::vector<RawIndex> all;
  for (const auto& row : database_->remoteFileIndexQueries().selectGarbageableIndexes().executeAsList()) {
    all.push_back(RawIndex{models::LocalId{row.local_file_entry_id}, row.extension,
                           models::RemoteId{row.remote_orvik_file_id}, row.internal_path});
  }
  return all;
}

platform::Flow<std::optional<RawIndex>> IndexRepositoryImplDatabase::indexFlow(const models::LocalId& localId) {
  return database::asFlow(database_->remoteFileIndexQueries().selectRemoteFileIndexWithLocalFileEntryId(localId.value),
                          io_, [](const database::Query<database::StoredRemoteFileIndex>& query) {
                            const auto row = query.executeAsOneOrNull();
                            return row ? std::optional<RawIndex>(fromRow(*row)) : std::nullopt;
                          });
}

void IndexRepositoryImplDatabase::del(const models::LocalId& localId) {
  database_->remoteFileIndexQueries().deleteRemoteFileIndexWithLocalFileEntryId(localId.value);
}

void IndexRepositoryImplDatabase::clear() { database_->remoteFileIndexQueries().deleteAll(); }

std::vector<std::string> storedActionBodies(const database::MurraDatabase& database) {
  std::vector<std::string> bodies;
  for (const auto& action : database.actionQueries().selectAll().executeAsList())
    bodies.push_back(action.action_json_body);
  return bodies;
}

}  // namespace murra::v2::remote_file
