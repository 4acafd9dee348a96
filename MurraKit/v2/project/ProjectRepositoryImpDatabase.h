#pragma once
// ProjectRepository over the community database. Holds the database, the io executor its streams
// read on, and the change stream of stored projects (no replay, one buffered value, the oldest
// dropped for a lagging collector, so offering never waits). Any thread (the database serialises).
#include <v2/project/ProjectRepository.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/SharedFlow.h>

#include <memory>

namespace murra::database {
class MurraDatabase;
}

namespace murra::v2::project {

class ProjectRepositoryImpDatabase final : public ProjectRepository {
 public:
  ProjectRepositoryImpDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                               std::shared_ptr<database::MurraDatabase> database, platform::Executor io);

  void clear() override;
  void insertMyProject(const RawProject& project) override;
  platform::Flow<std::vector<models::LocalId>> myProjectIdsFlow() override;
  platform::Flow<RawProject> projectFlow() override;
  platform::Flow<std::optional<RawProject>> projectRowFlow(const models::LocalId& localId) override;
  std::vector<RawProject> readAll() override;
  std::vector<models::LocalId> readMyProjectIds() override;
  std::optional<RawProject> readProject(const models::LocalId& localId) override;
  std::optional<RawProject> readProjectFromRemoteId(const models::RemoteId& remoteId) override;
  void writeMyProjects(const std::vector<RawProject>& projects, bool append) override;
  void writeProject(const RawProject& project) override;

 private:
  void store(const RawProject& project);

  std::shared_ptr<database::MurraDatabase> database_;
  platform::Executor io_;
  platform::MutableSharedFlow<RawProject> changes_{0, 1, platform::BufferOverflow::DropOldest};
};

}  // namespace murra::v2::project
