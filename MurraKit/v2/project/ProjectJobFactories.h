#pragma once
// The jobs of the project actions. Mutations (create, create from a post or from an
// image-generation result, update by patches, archive, publish) send the action and write the
// service's answer under the project's local id only once the service has accepted it; until then
// the pending action alone shows the change. Fetches bring one project, or the user's projects
// page by page ("my_projects", asking each page for the number still wanted), into the store and
// index the remote files their data names.
//
// Every job ends Succeeded or Failed; nothing it raises escapes into the executor. The
// my-projects cursor lives in its factory, in memory, and is only kept once its page is stored.
// Built once by the job dispatch; the jobs run one at a time on the action executor.
#include <v2/action/ActionJobFactory.h>
#include <v2/project/ProjectAction.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::core {
class UuidManager;
}
namespace murra::v2::post {
class PostRepository;
class RemotePostWriter;
}  // namespace murra::v2::post
namespace murra::v2::profile {
class ProfileRepository;
}
namespace murra::v2::remote_file {
class IndexRepository;
class RemoteFileConfigurator;
class RemoteFileUploader;
}  // namespace murra::v2::remote_file

namespace murra::v2::project {

class CreatePatchGenerator;
class ProjectApi;
class ProjectRepository;
class UpdatePatchGenerator;

class GetProjectActionJobFactory final {
 public:
  GetProjectActionJobFactory(std::shared_ptr<ProjectRepository> projects, std::shared_ptr<ProjectApi> api);
  action::ActionJob invoke(const action::ProjectAction::GetProject& action);

 private:
  std::shared_ptr<ProjectRepository> projects_;
  std::shared_ptr<ProjectApi> api_;
};

class GetMyProjectsActionJobFactory final {
 public:
  GetMyProjectsActionJobFactory(std::shared_ptr<remote_file::IndexRepository> index,
                                std::shared_ptr<remote_file::RemoteFileConfigurator> configurator,
                                std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
                                std::shared_ptr<core::UuidManager> uuids);
  action::ActionJob invoke(std::int32_t size, bool append);

  /// Shared by every job of this factory: the cursor of the next page, absent before the first.
  struct Cursor {
    std::optional<std::string> next;
  };

 private:
  std::shared_ptr<remote_file::IndexRepository> index_;
  std::shared_ptr<remote_file::RemoteFileConfigurator> configurator_;
  std::shared_ptr<ProjectApi> api_;
  std::shared_ptr<ProjectRepository> projects_;
  std::shared_ptr<core::UuidManager> uuids_;
  std::shared_ptr<Cursor> cursor_ = std::make_shared<Cursor>();
};

class CreateProjectActionJobFactory final {
 public:
  CreateProjectActionJobFactory(std::shared_ptr<CreatePatchGenerator> generator, std::shared_ptr<ProjectApi> api,
                                std::shared_ptr<ProjectRepository> projects);
  action::ActionJob invoke(const action::ProjectAction::Create& action);

 private:
  std::shared_ptr<CreatePatchGenerator> generator_;
  std::shared_ptr<ProjectApi> api_;
  std::shared_ptr<ProjectRepository> projects_;
};

class CreateProjectFromMlResultActionJobFactory final {
 public:
  CreateProjectFromMlResultActionJobFactory(std::shared_ptr<ProjectApi> api,
                                            std::shared_ptr<ProjectRepository> projects);
  action::ActionJob invoke(const action::ProjectAction::CreateFromMlResult& action);

 private:
  std::shared_ptr<ProjectApi> api_;
  std::shared_ptr<ProjectRepository> projects_;
};

class CreateProjectFromPostActionJobFactory final {
 public:
  CreateProjectFromPostActionJobFactory(std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
                                        std::shared_ptr<post::PostRepository> posts);
  action::ActionJob invoke(const action::ProjectAction::CreateFromPost& action);

 private:
  std::shared_ptr<ProjectApi> api_;
  std::shared_ptr<ProjectRepository> projects_;
  std::shared_ptr<post::PostRepository> posts_;
};

class UpdateProjectActionJobFactory final {
 public:
  UpdateProjectActionJobFactory(std::shared_ptr<UpdatePatchGenerator> generator,
                                std::shared_ptr<remote_file::RemoteFileConfigurator> configurator,
                                std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
                                std::shared_ptr<remote_file::RemoteFileUploader> uploader);
  action::ActionJob invoke(const action::ProjectAction::Update& action);

 private:
  std::shared_ptr<UpdatePatchGenerator> generator_;
  std::shared_ptr<remote_file::RemoteFileConfigurator> configurator_;
  std::shared_ptr<ProjectApi> api_;
  std::shared_ptr<ProjectRepository> projects_;
  std::shared_ptr<remote_file::RemoteFileUploader> uploader_;
};

/// Archiving also removes a still-stored creation of the project from the executor's store, so
/// a project archived before its creation reached the service does not come back at the next start.
class ArchiveProjectActionJobFactory final {
 public:
  /// `dropStoredCreate(projectId)`: forgets stored Create actions of that project (may be empty).
  ArchiveProjectActionJobFactory(std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
                                 std::function<void(const models::LocalId&)> dropStoredCreate = {});
  action::ActionJob invoke(const action::ProjectAction::Archive& action);

 private:
  std::shared_ptr<ProjectApi> api_;
  std::shared_ptr<ProjectRepository> projects_;
  std::function<void(const models::LocalId&)> dropStoredCreate_;
};

class PublishProjectActionJobFactory final {
 public:
  PublishProjectActionJobFactory(std::shared_ptr<ProjectApi> api, std::shared_ptr<ProjectRepository> projects,
                                 std::shared_ptr<profile::ProfileRepository> profiles,
                                 std::shared_ptr<post::RemotePostWriter> postWriter);
  action::ActionJob invoke(const action::ProjectAction::Publish& action);

 private:
  std::shared_ptr<ProjectApi> api_;
  std::shared_ptr<ProjectRepository> projects_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
  std::shared_ptr<post::RemotePostWriter> postWriter_;
};

}  // namespace murra::v2::project
