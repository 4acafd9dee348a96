#pragma once
// The project states the app observes and reads: the stored rows and the "my_projects" list with
// the executor's pending actions folded in, so a project being created, updated or archived shows
// its expected result at once, SYNCING until its action has run (a pending my-projects fetch makes
// the list SYNCING; creations and archives change the list, not its status).
//
// The factories are pure folds, called by the observable states and the manager's readers on the
// caller's thread. Each observable state shares in the scope it is given (the manager's, on the io
// dispatcher) while observed. A project state follows its own row through a query stream re-read
// after every commit, so it never shows a row a rolled-back transaction wrote.
#include <v2/action/Action.h>
#include <v2/action/ActionExecutor.h>
#include <v2/models/MurraProject.h>
#include <v2/models/State.h>
#include <v2/project/ProjectRepository.h>

#include <Platform/Core/StateFlow.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class CoroutineScope;
}
namespace murra::v2::remote_file {
class RemoteFileMapper;
}

namespace murra::v2::project {

using ProjectIdsState = models::State<std::vector<models::LocalId>>;
using ProjectState = models::State<models::MurraProject>;

class ProjectIdsStateFactory {
 public:
  virtual ~ProjectIdsStateFactory() = default;
  virtual ProjectIdsState createMyProjectsState(const std::vector<models::LocalId>& ids,
                                                const std::vector<action::ActionPtr>& pendingActions) = 0;
};

class ProjectIdsStateFactoryImpl final : public ProjectIdsStateFactory {
 public:
  ProjectIdsState createMyProjectsState(const std::vector<models::LocalId>& ids,
                                        const std::vector<action::ActionPtr>& pendingActions) override;
};

class ProjectStateFactory {
 public:
  virtual ~ProjectStateFactory() = default;
  virtual ProjectState createProjectState(const models::LocalId& localId,
                                          const std::optional<ProjectRepository::RawProject>& project,
                                          const std::vector<action::ActionPtr>& pendingActions) = 0;
};

class ProjectStateFactoryImpl final : public ProjectStateFactory {
 public:
  explicit ProjectStateFactoryImpl(std::shared_ptr<remote_file::RemoteFileMapper> mapper)
      : mapper_(std::move(mapper)) {}
  ProjectState createProjectState(const models::LocalId& localId,
                                  const std::optional<ProjectRepository::RawProject>& project,
                                  const std::vector<action::ActionPtr>& pendingActions) override;

 private:
  std::shared_ptr<remote_file::RemoteFileMapper> mapper_;
};

/// The project the states show for a local id with no stored row: the invalid remote id, empty
/// texts and map, times 0, no original post.
models::MurraProject defaultProject(const models::LocalId& localId);

/// The one state of the collection MyProjects.
class MyProjectsObservableState {
 public:
  MyProjectsObservableState(std::shared_ptr<ProjectIdsStateFactory> factory,
                            std::shared_ptr<ProjectRepository> projects,
                            std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope);
  platform::StateFlow<ProjectIdsState> observe() const { return state_; }

 private:
  std::shared_ptr<ProjectIdsStateFactory> factory_;
  platform::StateFlow<ProjectIdsState> state_;
};

/// One project by local id.
class ProjectObservableState {
 public:
  ProjectObservableState(models::LocalId projectId, std::shared_ptr<ProjectStateFactory> factory,
                         std::shared_ptr<ProjectRepository> projects, std::shared_ptr<action::ActionExecutor> executor,
                         platform::CoroutineScope& scope);
  platform::StateFlow<ProjectState> observe() const { return state_; }

 private:
  models::LocalId projectId_;
  std::shared_ptr<ProjectStateFactory> factory_;
  platform::StateFlow<ProjectState> state_;
};

}  // namespace murra::v2::project
