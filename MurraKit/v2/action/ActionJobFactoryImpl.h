#pragma once
// The job dispatch: each action class goes to the one domain job factory that builds its job
// (collection fetches by the kind of their collection). Building a job does no I/O.
//
// The actions of a domain whose service client the dependencies leave out (projects, profiles,
// comments, activities, feedback, reports, disk usage) get a job that ends Failed with "no job for
// <action type>", never Succeeded, so a stored action stays stored until its domain can run it.
// An action of a class outside the library's family is refused when its job is asked for.
//
// Built once by `ActionJobFactoryModule::createActionJobFactory`; the executor calls it from its
// worker, one action at a time.
#include <v2/action/ActionJobFactory.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace murra::core {
class UuidManager;
}
namespace murra::database {
class MurraDatabase;
}
namespace murra::v2::activities {
class ActivitiesApi;
class ActivitiesRepository;
}  // namespace murra::v2::activities
namespace murra::v2::comment {
class CommentApi;
class CommentRepository;
class RemoteCommentWriter;
}  // namespace murra::v2::comment
namespace murra::v2::feedback {
class FeedbackApi;
}
namespace murra::v2::performance_tracking {
class PerformanceTrackingApi;
}
namespace murra::v2::report {
class ReportApi;
}
namespace murra::v2::post {
class PostApi;
class PostRepository;
class RemotePostWriter;
}  // namespace murra::v2::post
namespace murra::v2::profile {
class ProfileApi;
class ProfileRepository;
class RemoteProfileWriter;
}  // namespace murra::v2::profile
namespace murra::v2::project {
class CreatePatchGenerator;
class ProjectApi;
class ProjectRepository;
class UpdatePatchGenerator;
}  // namespace murra::v2::project
namespace murra::v2::remote_file {
class IndexRepository;
class RemoteFileConfigurator;
class RemoteFileUploader;
}  // namespace murra::v2::remote_file

namespace murra::v2::action {

class ActionJobFactoryImpl;

/// What the dispatch is built from (the object graph's single instances).
struct ActionJobFactoryDependencies {
  std::shared_ptr<database::MurraDatabase> database{};
  std::shared_ptr<post::PostApi> postApi{};
  std::shared_ptr<post::PostRepository> postRepository{};
  std::shared_ptr<profile::ProfileRepository> profileRepository{};
  std::shared_ptr<post::RemotePostWriter> remotePostWriter{};
  std::shared_ptr<remote_file::IndexRepository> indexRepository{};
  std::shared_ptr<core::UuidManager> uuidManager{};
  // Comments, activities, feedback, reports and the disk-usage report.
  std::shared_ptr<comment::CommentApi> commentApi{};
  std::shared_ptr<comment::CommentRepository> commentRepository{};
  std::shared_ptr<comment::RemoteCommentWriter> remoteCommentWriter{};
  std::shared_ptr<profile::RemoteProfileWriter> remoteProfileWriter{};
  std::shared_ptr<activities::ActivitiesApi> activitiesApi{};
  std::shared_ptr<activities::ActivitiesRepository> activitiesRepository{};
  std::shared_ptr<feedback::FeedbackApi> feedbackApi{};
  std::shared_ptr<report::ReportApi> reportApi{};
  std::shared_ptr<performance_tracking::PerformanceTrackingApi> performanceTrackingApi{};
  /// The library's storage root, measured by the disk-usage report.
  std::string storageRootPath{};
  // Projects (wired when `projectApi` is given) and profiles (when `profileApi` is given).
  std::shared_ptr<project::ProjectApi> projectApi{};
  std::shared_ptr<project::ProjectRepository> projectRepository{};
  /// The app's, or none for the library's default (which uploads the project's files).
  std::shared_ptr<project::CreatePatchGenerator> createPatchGenerator{};
  std::shared_ptr<project::UpdatePatchGenerator> updatePatchGenerator{};
  std::shared_ptr<remote_file::RemoteFileConfigurator> remoteFileConfigurator{};
  std::shared_ptr<remote_file::RemoteFileUploader> remoteFileUploader{};
  std::shared_ptr<profile::ProfileApi> profileApi{};
};

class ActionJobFactoryModule {
 public:
  static std::shared_ptr<ActionJobFactory> createActionJobFactory(const ActionJobFactoryDependencies& dependencies);
  /// The file the community database opens: <application support>/databases/murra_database.db.
  static std::function<std::filesystem::path()> databasePathProvider();
};

/// The test job of ActionTest::Wait: waits the delay on the shared clock without blocking a
/// thread, then Succeeded, or Failed with the one shared error when the action says so.
ActionJob handleWaitAction(std::int64_t delayMillis, bool success);

}  // namespace murra::v2::action
