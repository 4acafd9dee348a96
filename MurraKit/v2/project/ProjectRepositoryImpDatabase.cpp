/*
 * Keeps project rows and the positions of "my_projects" in step by changing both inside one
 * database transaction. The three operations that save projects pass through one helper, which
 * replaces the row and offers the project to the change stream, and then touch the list beside it.
 * One-shot reads ask the conditioner first and run their query on the caller's thread. The list
 * and row streams are built from the same queries and re-read on the io executor.
 */
#include <v2/project/ProjectRepositoryImpDatabase.h>

#include <core/TextForm.h>
#include <database/MurraDatabase.h>
#include <database/ProjectListsQueries.h>
#include <database/ProjectQueries.h>
#include <database/QueryFlow.h>

namespace murra::v2::project {

namespace {

using RawProject = ProjectRepository::RawProject;

// The queries call this as their row mapper, so the parameters stand in the order the columns are
// delivered. Five of them are plain strings and two are 64-bit integers, so a swapped pair would
// still compile and quietly mix up fields.
RawProject toRawProject(std::string local_id, std::string remote_id, std::string json_data, std::string type,
                        std::int64_t created_at, std::int64_t updated_at, std::string status,
                        std::optional<std::string> orignal_remote_post_id) {
  std::optional<models::RemoteId> original;
  if (orignal_remote_post_id) original = models::RemoteId{std::move(*orignal_remote_post_id)};
  // Filled by position in the struct's own order, which differs from the parameters: the original
  // post comes before the creation time, and the status sits between the two times.
  return RawProject{models::LocalId{std::move(local_id)},
                    models::RemoteId{std::move(remote_id)},
                    std::move(json_data),
                    std::move(type),
                    std::move(original),
                    created_at,
                    std::move(status),
                    updated_at};
}

// Order and repeated ids are kept, since one project may hold several positions.
std::vector<models::LocalId> toLocalIds(const std::vector<std::string>& values) {
  std::vector<models::LocalId> ids;
  ids.reserve(values.size());
  for (const auto& v : values) ids.push_back(models::LocalId{v});
  return ids;
}

}  // namespace

std::string toString(const ProjectRepository::RawProject& p) {
  return core::TextForm("RawProject")
      .field("projectId", toString(p.projectId))
      .field("remoteProjectId", toString(p.remoteProjectId))
      .field("data", p.data)
      .field("type", p.type)
      .field("originalRemotePostId", p.originalRemotePostId ? toString(*p.originalRemotePostId) : std::string("null"))
      .field("createdAt", p.createdAt)
      .field("status", p.status)
      .field("updatedAt", p.updatedAt)
      .str();
}

ProjectRepositoryImpDatabase::ProjectRepositoryImpDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                           std::shared_ptr<database::MurraDatabase> database,
                                                           platform::Executor io)
    : ProjectRepository(std::move(devTool)), database_(std::move(database)), io_(std::move(io)) {}

// Expects to run inside the caller's transaction, so that the row and its list entry commit
// together. The stream buffers one value, so after a page of twenty projects a slow collector may
// find only the last.
void ProjectRepositoryImpDatabase::store(const RawProject& p) {
  std::optional<std::string> original;
  if (p.originalRemotePostId) original = p.originalRemotePostId->value;
  database_->projectQueries().insertOrReplaceProject(p.projectId.value, p.remoteProjectId.value, p.data, p.type,
                                                     p.createdAt, p.updatedAt, p.status, original);
  changes_.tryEmit(p);
}

void ProjectRepositoryImpDatabase::writeMyProjects(const std::vector<RawProject>& projects, bool append) {
  database_->transaction([&] {
    auto& lists = database_->projectListsQueries();
    std::int64_t position = 0;
    if (append) {
      // The maximum is null for an empty list, and the page then starts at 0. With a largest
      // position of 19, the appended page takes 20, 21 and so on.
      const auto max = lists.maxPositionProjectListEntry(MY_PROJECTS_LIST_ID).executeAsOne().max_position;
      position = max ? *max + 1 : 0;
    } else {
      // Only the list entries go. Rows of projects that the new page no longer names stay readable
      // by id, and an empty page leaves an empty list.
      lists.clearAllProjectEntries(MY_PROJECTS_LIST_ID);
    }
    for (const auto& project : projects) {
      store(project);
      lists.insertOrReplaceProjectListEntry(MY_PROJECTS_LIST_ID, project.projectId.value, position++);
    }
  });
}

std::vector<models::LocalId> ProjectRepositoryImpDatabase::readMyProjectIds() {
  conditionRead();
  return toLocalIds(database_->projectListsQueries().selectAllProjectEntries(MY_PROJECTS_LIST_ID).executeAsList());
}

void ProjectRepositoryImpDatabase::writeProject(const RawProject& project) {
  conditionWrite();
  database_->transaction([&] {
    store(project);
    // The row itself is kept with its "removed" status. Any other status leaves the list as it is:
    // this write never adds an entry.
    if (project.status == "removed") {
      database_->projectListsQueries().deleteProjectListEntry(MY_PROJECTS_LIST_ID, project.projectId.value);
    }
  });
}

void ProjectRepositoryImpDatabase::insertMyProject(const RawProject& project) {
  conditionWrite();
  database_->transaction([&] {
    auto& lists = database_->projectListsQueries();
    // Going below the smallest position puts the project first without renumbering the others: a
    // list at 0 to 19 gets -1, the next insert -2. An empty list also starts at -1, so a page
    // appended afterwards begins at 0.
    const auto min = lists.minPositionProjectListEntry(MY_PROJECTS_LIST_ID).executeAsOne().min_position;
    store(project);
    lists.insertOrReplaceProjectListEntry(MY_PROJECTS_LIST_ID, project.projectId.value, min ? *min - 1 : -1);
  });
}

std::optional<RawProject> ProjectRepositoryImpDatabase::readProject(const models::LocalId& localId) {
  conditionRead();
  return database_->projectQueries().selectProjectWithId(localId.value, toRawProject).executeAsOneOrNull();
}

std::optional<RawProject> ProjectRepositoryImpDatabase::readProjectFromRemoteId(const models::RemoteId& remoteId) {
  conditionRead();
  return database_->projectQueries().selectProjectWithRemoteId(remoteId.value, toRawProject).executeAsOneOrNull();
}

std::vector<RawProject> ProjectRepositoryImpDatabase::readAll() {
  conditionRead();
  return database_->projectQueries().selectAll(toRawProject).executeAsList();
}

platform::Flow<std::vector<models::LocalId>> ProjectRepositoryImpDatabase::myProjectIdsFlow() {
  return database::asFlow(database_->projectListsQueries().selectAllProjectEntries(MY_PROJECTS_LIST_ID), io_,
                          [](const database::Query<std::string>& query) { return toLocalIds(query.executeAsList()); });
}

platform::Flow<RawProject> ProjectRepositoryImpDatabase::projectFlow() { return changes_.asFlow(); }

platform::Flow<std::optional<RawProject>> ProjectRepositoryImpDatabase::projectRowFlow(const models::LocalId& localId) {
  return database::asOneOrNullFlow(database_->projectQueries().selectProjectWithId(localId.value, toRawProject), io_);
}

// Takes no list id, so entries of any list go, not just "my_projects". Nothing is offered to the
// change stream; collectors of the list and row flows learn of it through the committed change of
// their tables.
void ProjectRepositoryImpDatabase::clear() {
  database_->transaction([&] {
    database_->projectListsQueries().deleteAll();
    database_->projectQueries().deleteAll();
  });
}

}  // namespace murra::v2::project
