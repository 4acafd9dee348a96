/*
 * Computes what is shown for the project list and for a single project by laying the pending
 * actions over what the repository holds. The two factories do the folding, action by action in
 * the order given, and write nothing back. The observable states feed them: each joins a
 * repository flow with the executor's pending actions, calls its factory on the pair, and shares
 * the result in the given scope. Until the first real value arrives they show what the factory
 * makes of empty input.
 */
#include <v2/project/ProjectStates.h>

#include <v2/action/ObservableState.h>
#include <v2/project/ProjectAction.h>
#include <v2/project/ProjectLog.h>
#include <v2/remote_file/RemoteFileMapper.h>

#include <Platform/Core/CoroutineScope.h>

#include <algorithm>
#include <exception>

namespace murra::v2::project {

namespace {

namespace PA = action::ProjectAction;

// Null when the action is of another type, which lets the factories test one type after another.
// The pointer does not own the action and is good only while the action pointer lives.
template <class A>
const A* as(const action::ActionPtr& action) {
  return dynamic_cast<const A*>(action.get());
}

}  // namespace

// The base that stored values and pending actions are laid over. The invalid remote id stays until
// a stored row supplies one, so a project known only from a pending action still carries it.
models::MurraProject defaultProject(const models::LocalId& localId) {
  models::MurraProject project;
  project.projectId = localId;
  project.remoteId = models::RemoteId::INVALID();
  return project;
}

// New projects go to the front one by one, so the latest ends up first: stored [A] with pending
// creations of B and then C gives [C, B, A], and a following archive of B gives [C, A]. The order
// of the pending actions therefore matters.
ProjectIdsState ProjectIdsStateFactoryImpl::createMyProjectsState(
    const std::vector<models::LocalId>& ids, const std::vector<action::ActionPtr>& pendingActions) {
  std::vector<models::LocalId> list = ids;
  bool syncing = false;
  for (const auto& action : pendingActions) {
    if (const auto* fetch = as<PA::GetCollection>(action)) {
      // Only a pending fetch of this very collection marks the list as syncing. Fetches of other
      // collections are ignored, and creations or archives change the ids but not the status.
      if (fetch->projectCollection().as<models::MurraEntityCollection::Project::MyProjects>()) syncing = true;
    } else if (const auto* create = as<PA::Create>(action)) {
      list.insert(list.begin(), create->generatedProjectId());
    } else if (const auto* fromPost = as<PA::CreateFromPost>(action)) {
      list.insert(list.begin(), fromPost->generatedProjectId());
    } else if (const auto* fromMl = as<PA::CreateFromMlResult>(action)) {
      list.insert(list.begin(), fromMl->generatedProjectId());
    } else if (const auto* archive = as<PA::Archive>(action)) {
      const auto it = std::find(list.begin(), list.end(), archive->projectId());
      // The id may be absent, for instance when the stored list has already dropped it, and
      // erasing the end iterator would be undefined behaviour.
      if (it != list.end()) list.erase(it);
    }
  }
  return ProjectIdsState{std::move(list), syncing ? models::StateStatus::SYNCING : models::StateStatus::SYNCED};
}

// Starts from the default project, copies the stored row over it if there is one, then applies the
// pending actions that concern this id. Later actions win: a creation with data X followed by an
// update with data Y shows Y, with the type still taken from the creation.
ProjectState ProjectStateFactoryImpl::createProjectState(const models::LocalId& localId,
                                                         const std::optional<ProjectRepository::RawProject>& stored,
                                                         const std::vector<action::ActionPtr>& pendingActions) {
  auto project = defaultProject(localId);
  if (stored) {
    project.projectId = stored->projectId;
    project.remoteId = stored->remoteProjectId;
    project.type = stored->type;
    project.data = stored->data;
    project.createdAt = stored->createdAt;
    project.updatedAt = stored->updatedAt;
    project.status = stored->status;
    project.originalRemotePostId = stored->originalRemotePostId;
    try {
      project.remoteFileEntryIds = mapper_->mapProjectRemoteFiles(stored->type, stored->data);
    } catch (const std::exception& e) {
      // Data the service sent that is not an object cannot name files: show the project without.
      projectLog().warning("[ProjectStateFactory] files of {} not mapped: {}", localId.value, e.what());
    }
  }
  // Set only by an action that was applied to this project. The branches leave through continue
  // for another project's id or an action type not handled here, so foreign work does not show
  // this project as syncing.
  bool counted = false;
  for (const auto& action : pendingActions) {
    if (const auto* archive = as<PA::Archive>(action)) {
      if (archive->projectId() != localId) continue;
      // Shows the project as archived before the row says so, using the same status text on which
      // the repository drops it from the list. Data and type stay readable.
      project.status = "removed";
    } else if (const auto* create = as<PA::Create>(action)) {
      if (create->generatedProjectId() != localId) continue;
      project.type = create->type();
      project.data = create->data();
      project.remoteFileEntryIds = create->remoteFileEntryIds();
    } else if (const auto* fromMl = as<PA::CreateFromMlResult>(action)) {
      if (fromMl->generatedProjectId() != localId) continue;
      // No file entry ids are taken from this action, so those mapped from the stored row, if any,
      // remain.
      project.type = fromMl->type();
      project.data = fromMl->data();
    } else if (const auto* update = as<PA::Update>(action)) {
      if (update->projectId() != localId) continue;
      project.data = update->data();
      project.remoteFileEntryIds = update->remoteFileEntryIds();
    } else {
      continue;
    }
    counted = true;
  }
  return ProjectState{std::move(project), counted ? models::StateStatus::SYNCING : models::StateStatus::SYNCED};
}

// The state is built from the factory member, not the moved-from parameter, so that member has to
// be declared before the state: members are initialised in declaration order. The callback
// captures its own shared pointer to the factory and does not depend on this object's address or
// lifetime.
MyProjectsObservableState::MyProjectsObservableState(std::shared_ptr<ProjectIdsStateFactory> factory,
                                                     std::shared_ptr<ProjectRepository> projects,
                                                     std::shared_ptr<action::ActionExecutor> executor,
                                                     platform::CoroutineScope& scope)
    : factory_(std::move(factory)),
      state_(action::stateWithPendingActions(*executor, projects->myProjectIdsFlow(),
                                             [factory = factory_](const std::vector<models::LocalId>& ids,
                                                                  const std::vector<action::ActionPtr>& pending) {
                                               return factory->createMyProjectsState(ids, pending);
                                             })
                 .stateIn(scope, action::ObservableStateWhileSubscribed(), factory_->createMyProjectsState({}, {}))) {}

// As with the list state, the id and factory members must be initialised before the state that
// reads them. The callback keeps copies of both. The starting value is the default project under
// this id, marked as synced.
ProjectObservableState::ProjectObservableState(models::LocalId projectId, std::shared_ptr<ProjectStateFactory> factory,
                                               std::shared_ptr<ProjectRepository> projects,
                                               std::shared_ptr<action::ActionExecutor> executor,
                                               platform::CoroutineScope& scope)
    : projectId_(std::move(projectId)),
      factory_(std::move(factory)),
      state_(action::stateWithPendingActions(
                 *executor, projects->projectRowFlow(projectId_),
                 [factory = factory_, id = projectId_](const std::optional<ProjectRepository::RawProject>& stored,
                                                       const std::vector<action::ActionPtr>& pending) {
                   return factory->createProjectState(id, stored, pending);
                 })
                 .stateIn(scope, action::ObservableStateWhileSubscribed(),
                          factory_->createProjectState(projectId_, std::nullopt, {}))) {}

}  // namespace murra::v2::project
