#pragma once
// Profiles and projects over their stored rows, for as long as those domains do not wire their
// own stores and states: the profile store the post and comment writers fill with authors, the
// project rows the post states read, and plain states of both (the stored entity, or the default
// one, always SYNCED; list ids in stored order). Pending actions are not folded in here.
//
// Any thread; reads and writes block the caller; live states query on the I/O executor they get.
#include <v2/DomainStates.h>
#include <v2/profile/ProfileRepository.h>
#include <v2/project/ProjectRepository.h>

#include <memory>

namespace murra::database {
class MurraDatabase;
}
namespace murra::v2::remote_file {
class RemoteFileMapper;
}

namespace murra::v2 {

class ProfileRepositoryOverDatabase final : public profile::ProfileRepository {
 public:
  ProfileRepositoryOverDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                std::shared_ptr<database::MurraDatabase> database);
  std::optional<RawProfile> readProfile(const models::LocalId& localId) override;
  std::optional<RawProfile> readProfileForRemoteId(const models::RemoteId& remoteId) override;
  void updateProfile(const RawProfile& profile) override;
  void updateProfiles(const std::vector<RawProfile>& profiles) override;

 private:
  std::shared_ptr<database::MurraDatabase> database_;
};

class ProjectRepositoryOverDatabase final : public project::ProjectRepository {
 public:
  ProjectRepositoryOverDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                std::shared_ptr<database::MurraDatabase> database);
  std::optional<RawProject> readProject(const models::LocalId& localId) override;

 private:
  std::shared_ptr<database::MurraDatabase> database_;
};

class ProfileStatesOverDatabase final : public ProfileStates {
 public:
  explicit ProfileStatesOverDatabase(std::shared_ptr<database::MurraDatabase> database);
  ObservableStatePtr<models::MurraProfile> observeProfile(const models::MurraEntityId& id,
                                                          platform::Executor io) override;
  ObservableStatePtr<std::vector<models::LocalId>> observeProfileIds(
      const models::MurraEntityCollection::Profile& collection, platform::Executor io) override;
  models::State<models::MurraProfile> readProfile(const models::MurraEntityId& id) override;
  IdsState readProfileIds(const models::MurraEntityCollection::Profile& collection) override;
  void clear() override;

 private:
  std::shared_ptr<database::MurraDatabase> database_;
};

class ProjectStatesOverDatabase final : public ProjectStates {
 public:
  ProjectStatesOverDatabase(std::shared_ptr<database::MurraDatabase> database,
                            std::shared_ptr<remote_file::RemoteFileMapper> mapper);
  ObservableStatePtr<models::MurraProject> observeProject(const models::LocalId& id, platform::Executor io) override;
  ObservableStatePtr<std::vector<models::LocalId>> observeMyProjects(platform::Executor io) override;
  models::State<models::MurraProject> readProject(const models::LocalId& id) override;
  IdsState readMyProjects() override;
  void clear() override;

 private:
  std::shared_ptr<database::MurraDatabase> database_;
  std::shared_ptr<remote_file::RemoteFileMapper> mapper_;
};

}  // namespace murra::v2
