#pragma once
// The profile and project domains' states as the manager asks for them: each live state is the
// domain's observable state in a scope of its own on the I/O executor; each reading folds the
// stored row (or list) and the executor's pending actions through the domain's state factory, the
// same one the live state uses, so a reader and an observer of one thing agree.
//
// Any thread; readers and `clear` block the caller for their database work.
#include <v2/DomainStates.h>

#include <memory>

namespace murra::v2::action {
class ActionExecutor;
}
namespace murra::v2::post {
class PostRepository;
}
namespace murra::v2::profile {
class ProfileRepository;
class ProfileIdsStateFactory;
class ProfileStateFactory;
}  // namespace murra::v2::profile
namespace murra::v2::project {
class ProjectRepository;
class ProjectIdsStateFactory;
class ProjectStateFactory;
}  // namespace murra::v2::project
namespace murra::v2::remote_file {
class IndexRepository;
class RemoteFileMapper;
}  // namespace murra::v2::remote_file

namespace murra::v2 {

class ProfileStatesImpl final : public ProfileStates {
 public:
  ProfileStatesImpl(std::shared_ptr<profile::ProfileRepository> profiles, std::shared_ptr<post::PostRepository> posts,
                    std::shared_ptr<remote_file::IndexRepository> index,
                    std::shared_ptr<action::ActionExecutor> executor);
  ObservableStatePtr<models::MurraProfile> observeProfile(const models::MurraEntityId& id,
                                                          platform::Executor io) override;
  ObservableStatePtr<std::vector<models::LocalId>> observeProfileIds(
      const models::MurraEntityCollection::Profile& collection, platform::Executor io) override;
  models::State<models::MurraProfile> readProfile(const models::MurraEntityId& id) override;
  IdsState readProfileIds(const models::MurraEntityCollection::Profile& collection) override;
  void clear() override;

 private:
  std::shared_ptr<profile::ProfileRepository> profiles_;
  std::shared_ptr<action::ActionExecutor> executor_;
  std::shared_ptr<profile::ProfileStateFactory> factory_;
  std::shared_ptr<profile::ProfileIdsStateFactory> idsFactory_;
};

class ProjectStatesImpl final : public ProjectStates {
 public:
  ProjectStatesImpl(std::shared_ptr<project::ProjectRepository> projects,
                    std::shared_ptr<remote_file::RemoteFileMapper> mapper,
                    std::shared_ptr<action::ActionExecutor> executor);
  ObservableStatePtr<models::MurraProject> observeProject(const models::LocalId& id, platform::Executor io) override;
  ObservableStatePtr<std::vector<models::LocalId>> observeMyProjects(platform::Executor io) override;
  models::State<models::MurraProject> readProject(const models::LocalId& id) override;
  IdsState readMyProjects() override;
  void clear() override;

 private:
  std::shared_ptr<project::ProjectRepository> projects_;
  std::shared_ptr<action::ActionExecutor> executor_;
  std::shared_ptr<project::ProjectStateFactory> factory_;
  std::shared_ptr<project::ProjectIdsStateFactory> idsFactory_;
};

}  // namespace murra::v2
