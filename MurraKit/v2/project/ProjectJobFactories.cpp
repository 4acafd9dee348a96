/*
 * Turns project actions into jobs: a factory's `invoke` captures its collaborators and the
 * action's values, and the closure it returns starts one of the coroutines below when it is run. A
 * typical coroutine finds the remote id through the stored project, sends the request, checks the
 * answer for an error and then for missing data, and only then writes to the store. Creating from
 * data and updating first upload the configured files and put their remote ids into the project
 * data. Fetching the user's projects instead loops over pages and shares a cursor with the other
 * jobs of its factory.
 */
#include <v2/project/ProjectJobFactories.h>

#include <core/SmallServices.h>
#include <v2/action/JobEnd.h>
#include <v2/json_path/JsonPath.h>
#include <v2/models/MurraProfile.h>
#include <v2/network/Api.h>
#include <v2/post/PostRecords.h>
#include <v2/post/PostRepository.h>
#include <v2/post/RemotePostWriter.h>
#include <v2/profile/ProfileRepository.h>
#include <v2/project/PatchGenerators.h>
#include <v2/project/ProjectApi.h>
#include <v2/project/ProjectLog.h>
#include <v2/project/ProjectRepository.h>
#include <v2/remote_file/IndexRepository.h>
#include <v2/remote_file/RemoteFileConfigurator.h>
#include <v2/remote_file/RemoteFileUploader.h>

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace murra::v2::project {

namespace {

using action::ActionStatus;
using action::ActionStatusSucceeded;
using RawProject = ProjectRepository::RawProject;

// Ends the get, update and publish jobs, which need the stored row for its remote id. Archiving
// doesn't use it: there an unknown project counts as success.
ActionStatus noProject(const models::LocalId& projectId) {
  return action::failedWithMessage("No project known for local id " + toString(projectId));
}

/// The data as a JSON object; anything else fails the job before a request goes out.
nlohmann::ordered_json dataObject(const std::string& data) {
  // The ordered variant keeps the keys in the order they were read, so data that is parsed, filled
  // and dumped again doesn't come out with its keys sorted.
  nlohmann::ordered_json json;
  try {
    json = nlohmann::ordered_json::parse(data);
  } catch (const nlohmann::json::exception& e) {
    // Parser exceptions become the same error type as a non-object, so callers have one kind of
    // failure to expect for bad project data.
    throw network::DecodingError(std::string("project data is not JSON: ") + e.what());
  }
  // Valid JSON is not enough: `[1]` or `"a"` parses but is refused here, because file ids are
  // written and read by path inside an object.
  if (!json.is_object()) throw network::DecodingError("project data is not a JSON object");
  return json;
}

/// Writes each configured file's remote id into `json`: "" for a key the action names no file
/// for, else the uploaded entry's remote id. Raises RemoteFileUploadError when an upload gives none.
platform::Task<nlohmann::ordered_json> withRemoteFileIds(nlohmann::ordered_json json,
                                                         remote_file::RemoteFileConfigMap configs,
                                                         action::ProjectAction::RemoteFileEntryIds files,
                                                         std::shared_ptr<remote_file::RemoteFileUploader> uploader) {
  // The configuration drives the loop, not the action: an entry in `files` whose key has no
  // configuration is never uploaded. Uploads run one after another, each awaited before the next
  // begins.
  for (const auto& [key, config] : configs) {
    const auto it = files.find(key);
    // A key missing from the map and a key mapped to the INVALID id are treated alike; both take
    // the branch that writes an empty string and uploads nothing.
    const auto fileId = it == files.end() ? models::LocalId::INVALID() : it->second;
    if (fileId == models::LocalId::INVALID()) {
      // `addValue` hands back the resulting document, so its result has to be assigned; otherwise
      // the values written for earlier keys would not carry over to the next one.
      json = config.jsonPath.addValue("", json);
      continue;
    }
    auto upload = uploader->uploadRemoteFileEntry(fileId, key, config.mimeType);
    const auto remoteId = co_await std::move(upload);
    // Raising here abandons the partly filled document, so a create or update request never goes
    // out with a configured file left without its id.
    if (!remoteId) throw RemoteFileUploadError();
    json = config.jsonPath.addValue(remoteId->value, json);
  }
  co_return json;
}

/// Stores a created project under the app's id and puts it first in "my_projects".
ActionStatus storeCreated(ProjectRepository& projects, const Response<RemoteProject>& answer,
                          const models::LocalId& generatedProjectId) {
  // The error alternative is tested first because `std::get` on the success alternative throws
  // when the answer holds an error. A success may still carry no data, which is a failure here
  // since there would be nothing to store.
  if (const auto* error = std::get_if<network::Error>(&answer)) return action::failedWithNetworkError(*error);
  const auto& success = std::get<network::Success<RemoteProject>>(answer);
  if (!success.data) return action::failedWithMessage("Success response but null data.");
  projects.insertMyProject(success.data->toRawProject(generatedProjectId));
  return ActionStatusSucceeded{};
}

// Refreshes a project that is already stored. The service is asked by remote id, which only the
// stored row can give, so an unknown local id fails without a request.
platform::Task<ActionStatus> getProject(std::shared_ptr<ProjectRepository> projects, std::shared_ptr<ProjectApi> api,
                                        models::LocalId projectId) {
  const auto stored = projects->readProject(projectId);
  if (!stored) co_return noProject(projectId);
  auto answer = co_await api->getProject(stored->remoteProjectId);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<RemoteProject>>(answer);
  if (!success.data) co_return action::failedWithMessage("Success response but null data.");
  // The fetched record is stored under the local id the caller already uses, so references to the
  // project stay valid after the refresh.
  projects->writeProject(success.data->toRawProject(projectId));
  co_return ActionStatusSucceeded{};
}

// One fetch of the user's projects. `run` is a member coroutine that reaches these fields through
// `this`, so the object must stay alive until its task has finished. `cursor` is the factory's own
// object rather than a copy, which is how a later append continues where this fetch stopped.
struct MyProjectsJob {
  std::shared_ptr<remote_file::IndexRepository> index;
  std::shared_ptr<remote_file::RemoteFileConfigurator> configurator;
  std::shared_ptr<ProjectApi> api;
  std::shared_ptr<ProjectRepository> projects;
  std::shared_ptr<core::UuidManager> uuids;
  std::shared_ptr<GetMyProjectsActionJobFactory::Cursor> cursor;
  std::int32_t size = 0;
  bool append = false;

  /// Indexes every configured file the row's data names and the index does not know yet.
  void indexRemoteFiles(const RawProject& row) const {
    const auto configs = configurator->getProjectConfig(row.type);
    // Types without configured files return before parsing, so their data is never checked here.
    // For the other types, data that is not a JSON object raises and ends the whole fetch.
    if (configs.empty()) return;
    const auto json = dataObject(row.data);
    for (const auto& [key, config] : configs) {
      const auto remoteId = config.jsonPath.getValue(json);
      if (!remoteId) continue;
      // A remote id already in the index keeps its existing local id; writing it again would give
      // the same file a second one.
      if (index->readIndexFromRemoteId(models::RemoteId{*remoteId})) continue;
      index->writeIndex(remote_file::IndexRepository::RawIndex{models::LocalId{uuids->uuid()}, config.extension,
                                                               models::RemoteId{*remoteId}, std::nullopt});
    }
  }

  platform::Task<ActionStatus> run() {
    // An absent cursor means no page has been received since the last reset, an empty one that the
    // list has been read to its end. In both cases an append succeeds without a request and leaves
    // the store as it is.
    if (append && (!cursor->next || cursor->next->empty())) co_return ActionStatusSucceeded{};
    // Without append the fetch starts at the first page, and the cursor stays cleared unless a
    // page arrives; every page received moves it on.
    if (!append) cursor->next.reset();
    // Counts down the projects still wanted, and is also the page size asked for. With size 50 and
    // pages of 20, the requests ask for 50, 30 and 10; if the last brings 10, the count reaches 0
    // and the loop ends.
    std::int32_t remaining = size;
    std::vector<RemoteProject> received;
    std::optional<network::Error> lastError;
    for (;;) {
      auto request = api->getMyProjects(remaining, cursor->next);
      auto answer = co_await std::move(request);
      if (auto* error = std::get_if<network::Error>(&answer)) {
        // The cursor is not touched by a failed request, so after a failure on a later page the
        // next append asks for that same page again. If the first page of a plain fetch fails, the
        // cursor stays reset and an append does nothing.
        lastError = *error;
        break;
      }
      auto& page = std::get<network::Success<ProjectPage>>(answer);
      // A success without a page is not an error here, unlike in the single-project jobs: the loop
      // ends and the rows received so far are still written.
      if (!page.data) break;
      cursor->next = page.data->nextPageCursor;
      if (!page.data->data) break;
      for (auto& project : *page.data->data) received.push_back(std::move(project));
      // The size is still right after the loop above, since moving the elements out leaves the
      // vector's length unchanged. Malformed projects were dropped by the decoder and are not
      // counted: if 20 were asked for and 19 decoded, 1 is still wanted and another page is
      // requested when the cursor allows it.
      remaining -= static_cast<std::int32_t>(page.data->data->size());
      // An empty page ends the fetch even with a cursor: a cursor that never ends would have the
      // fetch ask for ever.
      if (cursor->next->empty() || remaining <= 0 || page.data->data->empty()) break;
    }
    // Only a first page that failed fails the fetch; a later failure keeps what was received.
    if (lastError && received.empty()) co_return action::failedWithNetworkError(*lastError);

    std::vector<RawProject> rows;
    rows.reserve(received.size());
    for (const auto& project : received) {
      // A project already stored under this remote id keeps its local id; only one not seen before
      // gets a fresh uuid. Without the lookup, each refresh would rename the user's projects
      // locally.
      const auto stored = projects->readProjectFromRemoteId(models::RemoteId{project.projectId});
      rows.push_back(project.toRawProject(stored ? stored->projectId : models::LocalId{uuids->uuid()}));
    }
    // The files are indexed before the list is written, so rows whose data names a remote file
    // reach the store with that file already in the index. If a row's data raises, the list is not
    // written at all.
    for (const auto& row : rows) indexRemoteFiles(row);
    projects->writeMyProjects(rows, append);
    co_return ActionStatusSucceeded{};
  }
};

// The generator runs first, so any file uploads are done before the project is created. The answer
// is stored under the id generated with the action, not under a new one.
platform::Task<ActionStatus> createProject(std::shared_ptr<CreatePatchGenerator> generator,
                                           std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
                                           std::shared_ptr<const action::ProjectAction::Create> create) {
  // The generator takes the action by reference and may suspend while uploading. The `create`
  // pointer held by this coroutine keeps the action alive until the patch is ready.
  auto patching = generator->generateCreatePatch(*create);
  auto patch = co_await std::move(patching);
  auto request = api->createProject(create->type(), std::move(patch));
  auto answer = co_await std::move(request);
  co_return storeCreated(*projects, answer, create->generatedProjectId());
}

platform::Task<ActionStatus> createFromMlResult(std::shared_ptr<ProjectApi> api,
                                                std::shared_ptr<ProjectRepository> projects,
                                                models::RemoteId mlResultId, models::LocalId generatedProjectId) {
  auto answer = co_await api->createProjectFromMlResult(mlResultId);
  co_return storeCreated(*projects, answer, generatedProjectId);
}

platform::Task<ActionStatus> createFromPost(std::shared_ptr<ProjectApi> api,
                                            std::shared_ptr<ProjectRepository> projects,
                                            std::shared_ptr<post::PostRepository> posts, models::LocalId postId,
                                            models::LocalId generatedProjectId) {
  // The action names the post by local id, but the service knows only the remote one. A post
  // missing from the store therefore fails the job before any request.
  const auto post = posts->readPost(postId);
  if (!post) co_return action::failedWithMessage("Unknown local post id: " + toString(postId));
  auto answer = co_await api->createProjectFromPost(post->remotePostId);
  co_return storeCreated(*projects, answer, generatedProjectId);
}

// Uploads the files of the new data, compares the result with the stored data, and sends the
// differences as a series of patches.
platform::Task<ActionStatus> updateProject(std::shared_ptr<UpdatePatchGenerator> generator,
                                           std::shared_ptr<remote_file::RemoteFileConfigurator> configurator,
                                           std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
                                           std::shared_ptr<remote_file::RemoteFileUploader> uploader,
                                           std::shared_ptr<const action::ProjectAction::Update> update) {
  const auto stored = projects->readProject(update->projectId());
  if (!stored) co_return noProject(update->projectId());
  // The configuration comes from the stored project's type, since only the data of the update
  // action is used here, not a type.
  auto configs = configurator->getProjectConfig(stored->type);
  auto json = dataObject(update->data());
  auto filling = withRemoteFileIds(std::move(json), std::move(configs), update->remoteFileEntryIds(), uploader);
  const auto newData = (co_await std::move(filling)).dump();
  // The patches are worked out once, against the data stored when the job began, and sent in the
  // order given. If the generator returns none, no request goes out and the job succeeds.
  const auto patches = generator->generateUpdatePatches(stored->type, stored->data, newData);
  for (const auto& patch : patches) {
    auto request = api->updateProject(stored->remoteProjectId, patch);
    // Awaiting this can also raise: `updateProject` lets a decoding failure of its answer through
    // instead of returning it as an error.
    auto answer = co_await std::move(request);
    if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
    auto& success = std::get<network::Success<RemoteProject>>(answer);
    if (!success.data) co_return action::failedWithMessage("Success response but null data.");
    // Stored after each patch rather than once at the end. If the second of three patches fails,
    // the store holds the service's answer to the first and the third is never sent, so a new
    // update is compared with what was already accepted.
    projects->writeProject(success.data->toRawProject(update->projectId()));
  }
  co_return ActionStatusSucceeded{};
}

platform::Task<ActionStatus> archiveProject(std::shared_ptr<ProjectApi> api,
                                            std::shared_ptr<ProjectRepository> projects,
                                            std::function<void(const models::LocalId&)> dropStoredCreate,
                                            models::LocalId projectId) {
  auto stored = projects->readProject(projectId);
  if (!stored) {
    // Never created on the service: a creation still stored would bring the project back at
    // the next start, after the user archived it.
    if (dropStoredCreate) dropStoredCreate(projectId);
    co_return ActionStatusSucceeded{};
  }
  auto answer = co_await api->archiveProject(stored->remoteProjectId);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  // The archive answer carries no project, so the status is set on the row read earlier and
  // written back. A network error returns above and leaves the stored status unchanged.
  stored->status = "removed";
  projects->writeProject(*stored);
  co_return ActionStatusSucceeded{};
}

// Local changes start only after the service has accepted the publication and returned the post.
// The project's own row is not rewritten.
platform::Task<ActionStatus> publishProject(std::shared_ptr<ProjectApi> api,
                                            std::shared_ptr<ProjectRepository> projects,
                                            std::shared_ptr<profile::ProfileRepository> profiles,
                                            std::shared_ptr<post::RemotePostWriter> postWriter,
                                            models::LocalId projectId, models::LocalId generatedPostId) {
  const auto stored = projects->readProject(projectId);
  if (!stored) co_return noProject(projectId);
  auto answer = co_await api->publishProject(stored->remoteProjectId);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<post::RemotePost>>(answer);
  if (!success.data) co_return action::failedWithMessage("Success response but null data.");
  postWriter->prepend(post::PostListIdentifier::MyPosts{}, *success.data, generatedPostId);
  // Both lists receive the post under the same generated local id, so they refer to one post and
  // not to two copies.
  postWriter->prepend(post::PostListIdentifier::RecentPosts{}, *success.data, generatedPostId);
  // The count is raised locally by one, for example from 4 to 5, without asking the service. When
  // the user's profile is not stored there is nothing to adjust, and the job still succeeds.
  if (auto mine = profiles->readProfile(models::MurraProfile::MY_PROFILE_LOCAL_ID())) {
    mine->nbPosts += 1;
    profiles->updateProfile(*mine);
  }
  co_return ActionStatusSucceeded{};
}

}  // namespace

DefaultCreatePatchGenerator::DefaultCreatePatchGenerator(
    std::shared_ptr<remote_file::RemoteFileConfigurator> configurator,
    std::shared_ptr<remote_file::RemoteFileUploader> uploader)
    : configurator_(std::move(configurator)), uploader_(std::move(uploader)) {}

platform::Task<std::string> DefaultCreatePatchGenerator::generateCreatePatch(
    const action::ProjectAction::Create& action) {
  auto configs = configurator_->getProjectConfig(action.type());
  // Without configured files the data is returned byte for byte and is not checked here;
  // `ProjectApi::createProject` refuses data that is not a JSON object. With configured files it
  // is parsed and dumped again, so whitespace may differ from the input.
  if (configs.empty()) co_return action.data();
  auto json = dataObject(action.data());
  auto filling = withRemoteFileIds(std::move(json), std::move(configs), action.remoteFileEntryIds(), uploader_);
  auto filled = co_await std::move(filling);
  co_return filled.dump();
}

GetProjectActionJobFactory::GetProjectActionJobFactory(std::shared_ptr<ProjectRepository> projects,
                                                       std::shared_ptr<ProjectApi> api)
    : projects_(std::move(projects)), api_(std::move(api)) {}

action::ActionJob GetProjectActionJobFactory::invoke(const action::ProjectAction::GetProject& action) {
  // The closure owns shared pointers and a copy of the id, so it depends on neither the factory
  // nor the action after `invoke` returns. No work starts until the closure is called.
  return [projects = projects_, api = api_, projectId = action.projectId()]() {
    return action::endingWithStatus(getProject(projects, api, projectId));
  };
}

// The cursor is not a parameter: each factory starts with its own empty one, so an append
// requested before any plain fetch has nothing to continue from.
GetMyProjectsActionJobFactory::GetMyProjectsActionJobFactory(
    std::shared_ptr<remote_file::IndexRepository> index,
    std::shared_ptr<remote_file::RemoteFileConfigurator> configurator, std::shared_ptr<ProjectApi> api,
    std::shared_ptr<ProjectRepository> projects, std::shared_ptr<core::UuidManager> uuids)
    : index_(std::move(index)),
      configurator_(std::move(configurator)),
      api_(std::move(api)),
      projects_(std::move(projects)),
      uuids_(std::move(uuids)) {}

action::ActionJob GetMyProjectsActionJobFactory::invoke(std::int32_t size, bool append) {
  auto job = std::make_shared<MyProjectsJob>(
      MyProjectsJob{index_, configurator_, api_, projects_, uuids_, cursor_, size, append});
  // The closure is what keeps the job object alive, and the task from `run` refers to it. It must
  // therefore be held until that task ends.
  return [job]() { return action::endingWithStatus(job->run()); };
}

CreateProjectActionJobFactory::CreateProjectActionJobFactory(std::shared_ptr<CreatePatchGenerator> generator,
                                                             std::shared_ptr<ProjectApi> api,
                                                             std::shared_ptr<ProjectRepository> projects)
    : generator_(std::move(generator)), api_(std::move(api)), projects_(std::move(projects)) {}

action::ActionJob CreateProjectActionJobFactory::invoke(const action::ProjectAction::Create& action) {
  // The action arrives by reference, so it is copied once into shared ownership. The closure and
  // the coroutine then hold the same immutable copy.
  auto create = std::make_shared<const action::ProjectAction::Create>(action);
  return [generator = generator_, api = api_, projects = projects_, create]() {
    return action::endingWithStatus(createProject(generator, api, projects, create));
  };
}

CreateProjectFromMlResultActionJobFactory::CreateProjectFromMlResultActionJobFactory(
    std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects)
    : api_(std::move(api)), projects_(std::move(projects)) {}

action::ActionJob CreateProjectFromMlResultActionJobFactory::invoke(
    const action::ProjectAction::CreateFromMlResult& action) {
  return
      [api = api_, projects = projects_, mlResultId = action.mlResultId(), generated = action.generatedProjectId()]() {
        return action::endingWithStatus(createFromMlResult(api, projects, mlResultId, generated));
      };
}

CreateProjectFromPostActionJobFactory::CreateProjectFromPostActionJobFactory(
    std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
    std::shared_ptr<post::PostRepository> posts)
    : api_(std::move(api)), projects_(std::move(projects)), posts_(std::move(posts)) {}

action::ActionJob CreateProjectFromPostActionJobFactory::invoke(const action::ProjectAction::CreateFromPost& action) {
  return [api = api_, projects = projects_, posts = posts_, postId = action.postId(),
          generated = action.generatedProjectId()]() {
    return action::endingWithStatus(createFromPost(api, projects, posts, postId, generated));
  };
}

UpdateProjectActionJobFactory::UpdateProjectActionJobFactory(
    std::shared_ptr<UpdatePatchGenerator> generator, std::shared_ptr<remote_file::RemoteFileConfigurator> configurator,
    std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
    std::shared_ptr<remote_file::RemoteFileUploader> uploader)
    : generator_(std::move(generator)),
      configurator_(std::move(configurator)),
      api_(std::move(api)),
      projects_(std::move(projects)),
      uploader_(std::move(uploader)) {}

action::ActionJob UpdateProjectActionJobFactory::invoke(const action::ProjectAction::Update& action) {
  // The stored copy lets the update's data and file ids be read after `invoke` has returned,
  // including while uploads are in progress.
  auto update = std::make_shared<const action::ProjectAction::Update>(action);
  return [generator = generator_, configurator = configurator_, api = api_, projects = projects_, uploader = uploader_,
          update]() {
    return action::endingWithStatus(updateProject(generator, configurator, api, projects, uploader, update));
  };
}

ArchiveProjectActionJobFactory::ArchiveProjectActionJobFactory(
    std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
    std::function<void(const models::LocalId&)> dropStoredCreate)
    : api_(std::move(api)), projects_(std::move(projects)), dropStoredCreate_(std::move(dropStoredCreate)) {}

action::ActionJob ArchiveProjectActionJobFactory::invoke(const action::ProjectAction::Archive& action) {
  // The callback is copied as it is, even when empty; `archiveProject` tests it before calling it,
  // and uses it only for a project that has no stored row.
  return [api = api_, projects = projects_, drop = dropStoredCreate_, projectId = action.projectId()]() {
    return action::endingWithStatus(archiveProject(api, projects, drop, projectId));
  };
}

PublishProjectActionJobFactory::PublishProjectActionJobFactory(std::shared_ptr<ProjectApi> api,
                                                               std::shared_ptr<ProjectRepository> projects,
                                                               std::shared_ptr<profile::ProfileRepository> profiles,
                                                               std::shared_ptr<post::RemotePostWriter> postWriter)
    : api_(std::move(api)),
      projects_(std::move(projects)),
      profiles_(std::move(profiles)),
      postWriter_(std::move(postWriter)) {}

action::ActionJob PublishProjectActionJobFactory::invoke(const action::ProjectAction::Publish& action) {
  // Both ids are taken from the action now, so running the closure again would reuse the same
  // local post id instead of making a new one.
  return [api = api_, projects = projects_, profiles = profiles_, writer = postWriter_, projectId = action.projectId(),
          generatedPostId = action.generatedPostId()]() {
    return action::endingWithStatus(publishProject(api, projects, profiles, writer, projectId, generatedPostId));
  };
}

}  // namespace murra::v2::project
