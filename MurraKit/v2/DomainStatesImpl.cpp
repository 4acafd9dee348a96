/*
 * Each observe call wraps a domain observable in a `HeldDomainState` together with a coroutine
 * scope made for that call, while each read call combines stored data with the pending actions and
 * returns one finished state. Both paths of a class draw on the same repository and executor,
 * which its constructor receives as shared pointers; the state factories are created once there
 * and reused. Profiles can be looked up by local or remote id, projects by local id only. The
 * methods here keep no record of the live states they hand out.
 */
#include <v2/DomainStatesImpl.h>

#include <v2/StateHolders.h>
#include <v2/action/ActionExecutor.h>
#include <v2/profile/ProfileRepository.h>
#include <v2/profile/ProfileStates.h>
#include <v2/project/ProjectRepository.h>
#include <v2/project/ProjectStates.h>

namespace murra::v2 {
namespace {

// A fresh scope for each observe call, so two live states never share one even when they run on
// the same executor. The unique pointer hands ownership to the holder being built.
std::unique_ptr<platform::CoroutineScope> domainStateScope(platform::Executor io) {
  return std::make_unique<platform::CoroutineScope>(std::move(io));
}

}  // namespace

// --- profiles ---

ProfileStatesImpl::ProfileStatesImpl(std::shared_ptr<profile::ProfileRepository> profiles,
                                     std::shared_ptr<post::PostRepository> posts,
                                     std::shared_ptr<remote_file::IndexRepository> index,
                                     std::shared_ptr<action::ActionExecutor> executor)
    : profiles_(std::move(profiles)),
      executor_(std::move(executor)),
      factory_(std::make_shared<profile::ProfileStateFactoryImpl>(std::move(posts), std::move(index))),
      idsFactory_(std::make_shared<profile::ProfileIdsStateFactoryImpl>()) {}

// The alternative held by `id` decides which observable type is built; both get the same
// repository, factory and executor.
ObservableStatePtr<models::MurraProfile> ProfileStatesImpl::observeProfile(const models::MurraEntityId& id,
                                                                           platform::Executor io) {
  if (const auto* local = std::get_if<models::LocalId>(&id)) {
    // The lambda captures by reference and `local` points into the caller's `id`, so it is valid
    // only until this method returns and must not be kept to run later. The same holds for the
    // other lambdas below.
    return std::make_shared<HeldDomainState<models::MurraProfile, profile::ProfileObservableStateForLocalId>>(
        domainStateScope(std::move(io)), [&](platform::CoroutineScope& scope) {
          return std::make_shared<profile::ProfileObservableStateForLocalId>(*local, profiles_, factory_, executor_,
                                                                             scope);
        });
  }
  const auto& remote = std::get<models::RemoteId>(id);
  return std::make_shared<HeldDomainState<models::MurraProfile, profile::ProfileObservableStateForRemoteId>>(
      domainStateScope(std::move(io)), [&](platform::CoroutineScope& scope) {
        return std::make_shared<profile::ProfileObservableStateForRemoteId>(remote, profiles_, factory_, executor_,
                                                                            scope);
      });
}

ObservableStatePtr<std::vector<models::LocalId>> ProfileStatesImpl::observeProfileIds(
    const models::MurraEntityCollection::Profile& collection, platform::Executor io) {
  return std::make_shared<HeldDomainState<std::vector<models::LocalId>, profile::ProfileIdsObservableState>>(
      domainStateScope(std::move(io)), [&](platform::CoroutineScope& scope) {
        return std::make_shared<profile::ProfileIdsObservableState>(collection, profiles_, executor_, scope);
      });
}

models::State<models::MurraProfile> ProfileStatesImpl::readProfile(const models::MurraEntityId& id) {
  // One snapshot of the pending actions, taken before the row is read and used by both branches.
  const auto pending = executor_->observePendingActions().value();
  if (const auto* local = std::get_if<models::LocalId>(&id)) {
    return factory_->createProfileState(*local, profiles_->readProfile(*local), pending);
  }
  const auto stored = profiles_->readProfileForRemoteId(std::get<models::RemoteId>(id));
  // The remote id alone does not tell the local one, so it is taken from the row; with no row the
  // state is built for the INVALID local id.
  return factory_->createProfileState(stored ? stored->profileId : models::LocalId::INVALID(), stored, pending);
}

// The reader is a temporary and gets the observable of pending actions itself, not its current
// value as in `readProfile`.
IdsState ProfileStatesImpl::readProfileIds(const models::MurraEntityCollection::Profile& collection) {
  return profile::ProfileIdsStateReader(profiles_, idsFactory_, executor_->observePendingActions()).read(collection);
}

void ProfileStatesImpl::clear() { profiles_->clear(); }

// --- projects ---

ProjectStatesImpl::ProjectStatesImpl(std::shared_ptr<project::ProjectRepository> projects,
                                     std::shared_ptr<remote_file::RemoteFileMapper> mapper,
                                     std::shared_ptr<action::ActionExecutor> executor)
    : projects_(std::move(projects)),
      executor_(std::move(executor)),
      factory_(std::make_shared<project::ProjectStateFactoryImpl>(std::move(mapper))),
      idsFactory_(std::make_shared<project::ProjectIdsStateFactoryImpl>()) {}

ObservableStatePtr<models::MurraProject> ProjectStatesImpl::observeProject(const models::LocalId& id,
                                                                           platform::Executor io) {
  return std::make_shared<HeldDomainState<models::MurraProject, project::ProjectObservableState>>(
      domainStateScope(std::move(io)), [&](platform::CoroutineScope& scope) {
        return std::make_shared<project::ProjectObservableState>(id, factory_, projects_, executor_, scope);
      });
}

ObservableStatePtr<std::vector<models::LocalId>> ProjectStatesImpl::observeMyProjects(platform::Executor io) {
  return std::make_shared<HeldDomainState<std::vector<models::LocalId>, project::MyProjectsObservableState>>(
      domainStateScope(std::move(io)), [&](platform::CoroutineScope& scope) {
        return std::make_shared<project::MyProjectsObservableState>(idsFactory_, projects_, executor_, scope);
      });
}

// Row and pending actions are fetched as arguments of one call, so C++ leaves open which comes
// first; `readProfile` fixes that order with a local variable.
models::State<models::MurraProject> ProjectStatesImpl::readProject(const models::LocalId& id) {
  return factory_->createProjectState(id, projects_->readProject(id), executor_->observePendingActions().value());
}

// Uses the same `idsFactory_` that `observeMyProjects` passes to its live state.
IdsState ProjectStatesImpl::readMyProjects() {
  return idsFactory_->createMyProjectsState(projects_->readMyProjectIds(), executor_->observePendingActions().value());
}

void ProjectStatesImpl::clear() { projects_->clear(); }

}  // namespace murra::v2
