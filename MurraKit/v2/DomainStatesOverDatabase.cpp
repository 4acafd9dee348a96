/*
 * Reads and writes profiles and projects straight through the database's queries, with no action
 * executor involved, so every state built here is SYNCED. The repository classes turn rows into
 * raw records and call `conditionRead` or `conditionWrite` before touching a row. The states
 * classes run a query once for a reading, or turn the same query into a flow and share it through
 * `SharedFlowState` for a live state. Both ways pass through the same row-to-state helpers, so a
 * reading and a live state treat a given row, or its absence, alike.
 */
#include <v2/DomainStatesOverDatabase.h>

#include <database/MurraDatabase.h>
#include <database/ProfileListsQueries.h>
#include <database/ProfileQueries.h>
#include <database/ProjectListsQueries.h>
#include <database/ProjectQueries.h>
#include <database/QueryFlow.h>
#include <v2/StateHolders.h>
#include <v2/action/ObservableState.h>
#include <v2/remote_file/RemoteFileMapper.h>

namespace murra::v2 {
namespace {

// Key of the list that both `observeMyProjects` and `readMyProjects` select. Code that stores the
// list must use the same text, or both find it empty.
constexpr const char* kMyProjectsList = "my_projects";

// Counts are narrowed to 32 bits, so a larger stored value would not survive. Flags are stored as
// integers and any nonzero value reads as true: 0 gives false, 1 and 2 both give true.
profile::ProfileRepository::RawProfile rawProfileOf(const database::StoredProfile& row) {
  profile::ProfileRepository::RawProfile raw;
  raw.profileId = models::LocalId{row.local_id};
  raw.remoteProfileId = models::RemoteId{row.remote_id};
  raw.username = row.username;
  raw.displayName = row.display_name;
  raw.pictureFileId = models::RemoteId{row.picture_file_id};
  raw.biography = row.biography;
  raw.nbFollows = static_cast<std::int32_t>(row.nb_follows);
  raw.nbFollowers = static_cast<std::int32_t>(row.nb_followers);
  raw.nbLikes = static_cast<std::int32_t>(row.nb_likes);
  raw.nbPosts = static_cast<std::int32_t>(row.nb_posts);
  raw.isFollowed = row.is_followed != 0;
  raw.isReported = row.is_reported != 0;
  return raw;
}

// A missing row is not an error: it gives the default profile, still SYNCED. That profile carries
// the requested local id, or INVALID when the request was by remote id, since no local id is known
// then.
models::State<models::MurraProfile> profileStateOf(const models::MurraEntityId& id,
                                                   const std::optional<database::StoredProfile>& row) {
  if (!row) {
    const auto* local = std::get_if<models::LocalId>(&id);
    return {models::MurraProfile::defaultProfile(local ? *local : models::LocalId::INVALID()),
            models::StateStatus::SYNCED};
  }
  models::MurraProfile profile;
  profile.profileId = models::LocalId{row->local_id};
  profile.remoteId = models::RemoteId{row->remote_id};
  profile.username = row->username;
  profile.displayName = row->display_name;
  profile.biography = row->biography;
  profile.nbFollowers = static_cast<std::int32_t>(row->nb_followers);
  profile.nbFollows = static_cast<std::int32_t>(row->nb_follows);
  profile.nbLikes = static_cast<std::int32_t>(row->nb_likes);
  profile.nbPosts = static_cast<std::int32_t>(row->nb_posts);
  profile.isFollowed = row->is_followed != 0;
  profile.isReported = row->is_reported != 0;
  return {std::move(profile), models::StateStatus::SYNCED};
}

// Only builds the query; the caller chooses whether to run it once or observe it. Sharing it keeps
// `observeProfile` and `readProfile` on the same selection.
database::Query<database::StoredProfile> profileQuery(const database::MurraDatabase& db,
                                                      const models::MurraEntityId& id) {
  if (const auto* local = std::get_if<models::LocalId>(&id)) return db.profileQueries().selectProfileWithId(local->value);
  return db.profileQueries().selectProfileWithRemoteId(std::get<models::RemoteId>(id).value);
}

// Keeps the order and any duplicates of the query result; an empty result gives an empty SYNCED
// list.
IdsState idsStateOf(const std::vector<std::string>& ids) {
  IdsState state{{}, models::StateStatus::SYNCED};
  state.data.reserve(ids.size());
  for (const auto& id : ids) state.data.push_back(models::LocalId{id});
  return state;
}

}  // namespace

// --- profile store ---

ProfileRepositoryOverDatabase::ProfileRepositoryOverDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                             std::shared_ptr<database::MurraDatabase> database)
    : ProfileRepository(std::move(devTool)), database_(std::move(database)) {}

std::optional<profile::ProfileRepository::RawProfile> ProfileRepositoryOverDatabase::readProfile(
    const models::LocalId& localId) {
  conditionRead();
  // A local id is expected to match at most one row, hence the single-row call here and the list
  // call in the lookup by remote id.
  const auto row = database_->profileQueries().selectProfileWithId(localId.value).executeAsOneOrNull();
  if (!row) return std::nullopt;
  return rawProfileOf(*row);
}

std::optional<profile::ProfileRepository::RawProfile> ProfileRepositoryOverDatabase::readProfileForRemoteId(
    const models::RemoteId& remoteId) {
  conditionRead();
  // Several rows may name one remote id; the first stands, so a read never fails on duplicates.
  const auto rows = database_->profileQueries().selectProfileWithRemoteId(remoteId.value).executeAsList();
  if (rows.empty()) return std::nullopt;
  return rawProfileOf(rows.front());
}

// Writes the whole row, so a field left at its default in `p` overwrites the stored one. The
// arguments are positional: `nbFollows` comes before `nbFollowers`, and `nbPosts` comes last,
// after the two flags. Swapping two counts would still compile.
void ProfileRepositoryOverDatabase::updateProfile(const RawProfile& p) {
  conditionWrite();
  database_->profileQueries().insertOrReplaceProfile(p.profileId.value, p.remoteProfileId.value, p.username,
                                                     p.displayName, p.pictureFileId.value, p.biography, p.nbFollows,
                                                     p.nbFollowers, p.nbLikes, p.isFollowed ? 1 : 0,
                                                     p.isReported ? 1 : 0, p.nbPosts);
}

// Groups the writes in one transaction. `conditionWrite` runs inside it once per profile, so three
// profiles mean three calls; an empty vector writes nothing.
void ProfileRepositoryOverDatabase::updateProfiles(const std::vector<RawProfile>& profiles) {
  database_->transaction([&] {
    for (const auto& p : profiles) updateProfile(p);
  });
}

// --- project store ---

ProjectRepositoryOverDatabase::ProjectRepositoryOverDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                             std::shared_ptr<database::MurraDatabase> database)
    : ProjectRepository(std::move(devTool)), database_(std::move(database)) {}

std::optional<project::ProjectRepository::RawProject> ProjectRepositoryOverDatabase::readProject(
    const models::LocalId& localId) {
  conditionRead();
  const auto row = database_->projectQueries().selectProjectWithId(localId.value).executeAsOneOrNull();
  if (!row) return std::nullopt;
  RawProject raw;
  raw.projectId = models::LocalId{row->local_id};
  raw.remoteProjectId = models::RemoteId{row->remote_id};
  raw.data = row->json_data;
  raw.type = row->type;
  // The column may be null; the field then keeps its default instead of receiving an empty id.
  if (row->orignal_remote_post_id) raw.originalRemotePostId = models::RemoteId{*row->orignal_remote_post_id};
  raw.createdAt = row->created_at;
  raw.status = row->status;
  raw.updatedAt = row->updated_at;
  return raw;
}

// --- profile states ---

ProfileStatesOverDatabase::ProfileStatesOverDatabase(std::shared_ptr<database::MurraDatabase> database)
    : database_(std::move(database)) {}

ObservableStatePtr<models::MurraProfile> ProfileStatesOverDatabase::observeProfile(const models::MurraEntityId& id,
                                                                                   platform::Executor io) {
  // A list flow, because a remote id can match several rows; the first one is used, as in
  // `readProfile`. `io` is copied here since it is needed again for the shared state below.
  auto rows = database::asListFlow(profileQuery(*database_, id), io);
  // `id` is captured by value because the flow goes on after this call has returned.
  auto states = rows.map([id](const std::vector<database::StoredProfile>& found) {
    return profileStateOf(id, found.empty() ? std::nullopt : std::optional(found.front()));
  });
  // The state built from no row serves as the value until the query delivers.
  return std::make_shared<SharedFlowState<models::MurraProfile>>(
      states, action::ObservableStateWhileSubscribed(), profileStateOf(id, std::nullopt), std::move(io));
}

ObservableStatePtr<std::vector<models::LocalId>> ProfileStatesOverDatabase::observeProfileIds(
    const models::MurraEntityCollection::Profile& collection, platform::Executor io) {
  auto ids = database::asListFlow(database_->profileListsQueries().selectAllProfileEntries(models::key(collection)), io)
                 .map([](const std::vector<std::string>& found) { return idsStateOf(found); });
  // The sharing policy differs from the one the other three observers in these classes use; keep
  // that in mind before merging them into a common helper.
  return std::make_shared<SharedFlowState<std::vector<models::LocalId>>>(
      ids, action::ObservableStateWhileSubscribedKeepingLastValue(), IdsState{{}, models::StateStatus::SYNCED},
      std::move(io));
}

models::State<models::MurraProfile> ProfileStatesOverDatabase::readProfile(const models::MurraEntityId& id) {
  const auto rows = profileQuery(*database_, id).executeAsList();
  return profileStateOf(id, rows.empty() ? std::nullopt : std::optional(rows.front()));
}

IdsState ProfileStatesOverDatabase::readProfileIds(const models::MurraEntityCollection::Profile& collection) {
  return idsStateOf(database_->profileListsQueries().selectAllProfileEntries(models::key(collection)).executeAsList());
}

// One transaction for both tables, so no other reader sees the lists gone and the profiles still
// there, or the reverse.
void ProfileStatesOverDatabase::clear() {
  database_->transaction([&] {
    database_->profileListsQueries().deleteAll();
    database_->profileQueries().deleteAll();
  });
}

// --- project states ---

ProjectStatesOverDatabase::ProjectStatesOverDatabase(std::shared_ptr<database::MurraDatabase> database,
                                                     std::shared_ptr<remote_file::RemoteFileMapper> mapper)
    : database_(std::move(database)), mapper_(std::move(mapper)) {}

namespace {

// `mapper` may be null, and then `remoteFileEntryIds` keeps its default. It is used only when
// there is a row, as it needs the row's type and JSON.
models::State<models::MurraProject> projectStateOf(const models::LocalId& id,
                                                   const std::optional<database::StoredProject>& row,
                                                   remote_file::RemoteFileMapper* mapper) {
  models::MurraProject project;
  // Taken from the argument, not the row, so a project that is not stored still answers with the
  // id asked for, an INVALID remote id and defaults elsewhere.
  project.projectId = id;
  project.remoteId = models::RemoteId::INVALID();
  if (row) {
    project.remoteId = models::RemoteId{row->remote_id};
    project.type = row->type;
    project.data = row->json_data;
    if (mapper) project.remoteFileEntryIds = mapper->mapProjectRemoteFiles(row->type, row->json_data);
    project.createdAt = row->created_at;
    project.updatedAt = row->updated_at;
    project.status = row->status;
    if (row->orignal_remote_post_id) project.originalRemotePostId = models::RemoteId{*row->orignal_remote_post_id};
  }
  return {std::move(project), models::StateStatus::SYNCED};
}

}  // namespace

ObservableStatePtr<models::MurraProject> ProjectStatesOverDatabase::observeProject(const models::LocalId& id,
                                                                                   platform::Executor io) {
  // The lambda holds its own shared pointer to the mapper, so the mapper lives as long as the
  // flow, even if this object is destroyed first.
  auto states = database::asOneOrNullFlow(database_->projectQueries().selectProjectWithId(id.value), io)
                    .map([id, mapper = mapper_](const std::optional<database::StoredProject>& row) {
                      return projectStateOf(id, row, mapper.get());
                    });
  // The initial value has no row to map, so no mapper is passed.
  return std::make_shared<SharedFlowState<models::MurraProject>>(
      states, action::ObservableStateWhileSubscribed(), projectStateOf(id, std::nullopt, nullptr), std::move(io));
}

ObservableStatePtr<std::vector<models::LocalId>> ProjectStatesOverDatabase::observeMyProjects(platform::Executor io) {
  auto ids = database::asListFlow(database_->projectListsQueries().selectAllProjectEntries(kMyProjectsList), io)
                 .map([](const std::vector<std::string>& found) { return idsStateOf(found); });
  return std::make_shared<SharedFlowState<std::vector<models::LocalId>>>(
      ids, action::ObservableStateWhileSubscribed(), IdsState{{}, models::StateStatus::SYNCED}, std::move(io));
}

// Runs the query of `observeProject` once, with the same mapper, on the caller's thread.
models::State<models::MurraProject> ProjectStatesOverDatabase::readProject(const models::LocalId& id) {
  return projectStateOf(id, database_->projectQueries().selectProjectWithId(id.value).executeAsOneOrNull(),
                        mapper_.get());
}

IdsState ProjectStatesOverDatabase::readMyProjects() {
  return idsStateOf(database_->projectListsQueries().selectAllProjectEntries(kMyProjectsList).executeAsList());
}

// Removes lists and projects together, as the profile `clear` does for its tables.
void ProjectStatesOverDatabase::clear() {
  database_->transaction([&] {
    database_->projectListsQueries().deleteAll();
    database_->projectQueries().deleteAll();
  });
}

}  // namespace murra::v2
