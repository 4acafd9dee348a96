// The bridge's project operations: creating projects (from a post, from a generated drawing,
// plain), updating, archiving and publishing them, reading them, the id list publisher and the
// page-by-page fetch of the user's projects.
#include <Community/MurraBridgeImpl.h>

#include <Community/BridgeLibrary.h>
#include <Community/CommunityValues.h>
#include <MurraKitExtension/ActionStatus.h>
#include <MurraKitExtension/MurraCollectionBuilders.h>
#include <MurraKitExtension/MurraStateReaders.h>
#include <Community/BridgePolling.h>
#include <Community/CommunityLog.h>

#include <Content/ProjectData.h>

#include <Platform/Core/Uuid.h>

#include <v2/ios/MurraKitActions.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>

namespace dotwell {

namespace library = bridge_library;
namespace polling = bridge_polling;

namespace {

// This is both the page size asked for and the test for the last page: a request that adds fewer
// than 20 ids ends the fetch.
constexpr std::int32_t kProjectPageSize = 20;
// Counts the first page too, so one run of `fetchAllMyProjects` asks for at most 50 × 20 = 1000
// projects.
constexpr int kMaxProjectPages = 50;
constexpr double kProjectPageWaitSeconds = 10;

std::string freshBridgeId() { return platform::Uuid::random().uppercased(); }

const MurraKitMurraEntityCollectionProjectMyProjects& myProjectsCollection() {
  return MurraKitMurraEntityCollectionProjectMyProjects::shared();
}

// The library's answer for a project it holds none of, as the store's own records read it: the
// id asked, nothing else.
MurraKitMurraProject projectPlaceholder(const std::string& projectId) {
  return MurraKitMurraProject(MurraLocalId(projectId), MurraKitMurraRemoteIdCompanion::shared().INVALID(), "", "", {},
                              0, 0, "", std::nullopt);
}

// The sync flag comes from the store's status, not from the project's data, and is set whether or
// not data is held. A placeholder can therefore also be marked synced.
LibraryProject libraryProjectOfState(const std::string& projectId, const MurraEntityData<MurraKitMurraProject>& state) {
  auto project = libraryProjectOf(state.data ? *state.data : projectPlaceholder(projectId));
  project.synced = state.status == SyncStatus::synced;
  return project;
}

}  // namespace

std::string MurraBridgeImpl::createProjectFromPost(const std::string& postLocalId) {
  const std::string projectId = freshBridgeId();
  createProjectFromPostWithId(postLocalId, projectId);
  return projectId;
}

void MurraBridgeImpl::createProjectFromPostWithId(const std::string& postLocalId, const std::string& projectId) {
  // The id is remembered before the action is issued, so whatever responds to the new project
  // already finds it on record.
  rememberNativeCreatedProject(projectId);
  execute(MurraKitActionProjectActionCreateFromPost(MurraLocalId(postLocalId), MurraLocalId(projectId), {}));
}

std::string MurraBridgeImpl::createProjectFromMlResult(const std::string& resultId, const DrawingRaw& drawing,
                                                       const std::string& title, const std::string& prompt) {
  const std::string projectId = freshBridgeId();
  rememberNativeCreatedProject(projectId);
  const auto data = MurraDrawingData::generated(drawing, title, prompt).toJsonText();
  if (!data) {
    // Never "{}": a project without its drawing would be created for good.
    communityLog().error("[MurraBridge] generated drawing {} could not be written; no project created", resultId);
    return projectId;
  }
  execute(MurraKitActionProjectActionCreateFromMlResult(MurraKitMurraRemoteId(resultId), *data, "pixel_drawing",
                                                        MurraLocalId(projectId)));
  return projectId;
}

// The post's local id is chosen here and returned at once, so the caller can refer to the post
// straight away. The id says nothing about whether publishing succeeded.
std::string MurraBridgeImpl::publishProject(const std::string& projectId) {
  const std::string postId = freshBridgeId();
  execute(MurraKitActionProjectActionPublish(MurraLocalId(projectId), MurraLocalId(postId)));
  return postId;
}

// The caller supplies the project id here. Unlike the two creation paths above, this one does not
// remember the id as natively created.
void MurraBridgeImpl::executeProjectCreate(const std::string& dataJson, const std::string& type,
                                           const std::string& generatedProjectId) {
  execute(MurraKitActionProjectActionCreate(dataJson, type, MurraLocalId(generatedProjectId), {}));
}

void MurraBridgeImpl::executeProjectUpdate(const std::string& projectId, const std::string& dataJson) {
  // The update action takes the file entry map together with the data, so the stored map is read
  // first and passed back unchanged. When no project is held, the map is empty.
  const auto stored = readers().project(MurraLocalId(projectId)).data;
  execute(
      MurraKitActionProjectActionUpdate(MurraLocalId(projectId), dataJson,
                                        stored ? stored->remoteFileEntryIds() : std::map<std::string, MurraLocalId>{}));
}

void MurraBridgeImpl::executeProjectArchive(const std::string& projectId) {
  execute(MurraKitActionProjectActionArchive(MurraLocalId(projectId)));
}

DotwellProject MurraBridgeImpl::projectByLocalId(const std::string& projectId) {
  recordRead("project");
  // None held: every text empty, every number 0.
  const auto stored = readers().project(MurraLocalId(projectId)).data;
  return stored ? fromCommunityProject(*stored) : DotwellProject::fromLibraryProject(LibraryProject{});
}

// Keeps the order of the id list and does one recorded read per id. An id whose project is not
// held gives an empty project instead of being skipped, so the result is as long as the id list.
std::vector<DotwellProject> MurraBridgeImpl::allProjects() {
  std::vector<DotwellProject> projects;
  for (const auto& id : readers().ids(MurraCollection::Project::myProjects()).data) {
    projects.push_back(projectByLocalId(id));
  }
  return projects;
}

// Only the ids are passed on. The sync status is dropped and no duplicates are filtered here, so a
// subscriber must accept the same list twice.
platform::Publisher<std::vector<std::string>> MurraBridgeImpl::myProjectIdsPublisher() {
  return publishers().ids(MurraCollection::Project::myProjects())->publisher().map([](const MurraIdsData& state) {
    return state.data;
  });
}

// Ids and status come from a single read, so the flag describes exactly the list it is returned
// with.
MurraBridge::MyProjectIds MurraBridgeImpl::myProjectIds() {
  auto state = readers().ids(MurraCollection::Project::myProjects());
  return {.ids = std::move(state.data), .synced = state.status == SyncStatus::synced};
}

LibraryProject MurraBridgeImpl::libraryProject(const std::string& projectId) {
  recordRead("project_raw");
  return libraryProjectOfState(projectId, readers().project(MurraLocalId(projectId)));
}

// The id is captured by value because the mapping runs long after this call has returned, and it
// needs the id to build a placeholder.
platform::Publisher<LibraryProject> MurraBridgeImpl::libraryProjectPublisher(const std::string& projectId) {
  return publishers()
      .project(MurraLocalId(projectId))
      ->publisher()
      .map([projectId](const MurraEntityData<MurraKitMurraProject>& state) {
        return libraryProjectOfState(projectId, state);
      });
}

// Counts the ids held locally, which may be fewer than the service has until every page is
// fetched.
std::size_t MurraBridgeImpl::myProjectCount() {
  return readers().ids(MurraCollection::Project::myProjects()).data.size();
}

// Ends without saying whether the list synced or the time ran out, so callers judge by what the
// list then holds. The captured `self` keeps the bridge alive while the polling goes on.
platform::Task<void> MurraBridgeImpl::waitForMyProjectsSync(double timeoutSeconds) {
  auto self = shared_from_this();
  std::function<bool()> busy = [self] {
    return self->readers().ids(MurraCollection::Project::myProjects()).status != SyncStatus::synced;
  };
  co_await polling::waitForSync(std::move(busy), timeoutSeconds);
}

// Asks for pages until one brings in fewer than 20 ids. Starting from an empty list, 45 projects
// give counts of 20, 40 and 45, and the growth of 5 ends the run. With exactly 40, a third request
// is needed, which adds nothing.
platform::Task<void> MurraBridgeImpl::fetchAllMyProjects(bool append) {
  auto count = [this] { return myProjectCount(); };
  if (co_await polling::isCancelled()) co_return;
  std::size_t before = count();
  execute(MurraKitActionProjectActionGetCollection(myProjectsCollection(), kProjectPageSize, append));
  co_await waitForMyProjectsSync(kProjectPageWaitSeconds);
  if (co_await polling::isCancelled()) co_return;
  // When appending, only the growth counts as the first page. Taking the smaller of the two counts
  // guards the unsigned subtraction: if the list shrinks from 30 to 25, the result is 25 - 25 = 0
  // and not a huge number.
  const std::size_t firstPage = append ? count() - std::min(count(), before) : count();
  if (firstPage < static_cast<std::size_t>(kProjectPageSize)) co_return;
  // Starts at 1 because the first page was requested above, which leaves at most 49 rounds here.
  for (int pages = 1;;) {
    if (co_await polling::isCancelled()) co_return;
    before = count();
    // Later pages append whatever the caller chose for the first one, since they must add to the
    // pages already held.
    execute(MurraKitActionProjectActionGetCollection(myProjectsCollection(), kProjectPageSize, true));
    co_await waitForMyProjectsSync(kProjectPageWaitSeconds);
    if (co_await polling::isCancelled()) co_return;
    // A page that failed or timed out without adding ids looks like a last page and also ends the
    // loop, so a dead connection does not cost the full number of waits.
    if (count() - std::min(count(), before) < static_cast<std::size_t>(kProjectPageSize)) co_return;
    if (++pages == kMaxProjectPages) co_return;
  }
}

platform::Task<bool> MurraBridgeImpl::refreshMyProjects() {
  // The first page's own answer says whether the service was reached: the list's status alone
  // may still be "synced" from an earlier fetch.
  auto first = std::make_shared<const MurraKitActionProjectActionGetCollection>(myProjectsCollection(),
                                                                                kProjectPageSize, false);
  // No status within the time limit and an unsuccessful status both count as not reached.
  const auto status = co_await executeAndWait(std::move(first), kProjectPageWaitSeconds);
  if (!status || !status->isSucceeded()) co_return false;
  const auto count = myProjectCount();
  // Fewer than 20 ids means the first page was the whole list. Otherwise the fetch goes on in
  // append mode to keep that page. The result stays true however the later pages turn out.
  if (count >= static_cast<std::size_t>(kProjectPageSize)) co_await fetchAllMyProjects(true);
  co_return true;
}

}  // namespace dotwell
