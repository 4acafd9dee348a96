#pragma once
// The manager the object graph builds once: it hands out what it was built with, owns the
// library's long-lived states and answers the state observers and readers.
//
// - Seven states are built at construction, each in a scope of its own (bookmarked posts without
//   filters, daily, for-you, my posts, my projects, recent, from my follows); they share lazily,
//   so building them queries nothing.
// - Six keyed caches of states, each an LRU cache under its own lock (profiles by the id asked
//   with, posts, projects, category post ids and activities by key, 20 each; similar posts, 5). A
//   miss builds the state under the cache's lock, so two threads asking for one key get one
//   state; an evicted state keeps working for whoever still holds it.
// - Every other state is new per call. Readers compute the same states once, on the caller's
//   thread, and touch no cache.
// - The wipe first stops every action still queued in the executor (so nothing of the old account
//   is sent under the next one's token), then clears, in order: stored actions, activities,
//   comments, posts, stored actions again, profiles, projects, the file index, the local files,
//   and the six caches. Handed-out states stay subscribed and show the emptied stores.
//
// Any thread. States do their work on the I/O executor given at construction.
#include <v2/DomainStates.h>
#include <v2/MurraManager.h>

#include <Platform/Core/Executor.h>

#include <memory>

namespace murra::v2::action {
class ActionRepository;
}
namespace murra::v2::activities {
class ActivitiesRepository;
}
namespace murra::v2::comment {
class CommentRepository;
}
namespace murra::v2::post {
class PostRepository;
}
namespace murra::v2::project {
class ProjectRepository;
}
namespace murra::v2::remote_file {
class ClearableRemoteFileSystem;
class IndexRepository;
class RemoteFileMapper;
}  // namespace murra::v2::remote_file

namespace murra::v2 {

class AdvancedFeaturesImpl final : public MurraManager::AdvancedFeatures {
 public:
  AdvancedFeaturesImpl(std::shared_ptr<core::DevTool> devTool, std::shared_ptr<network::MurraHttpClient> httpClient,
                       std::shared_ptr<remote_file::RemoteFileUploader> uploader)
      : devTool_(std::move(devTool)), httpClient_(std::move(httpClient)), uploader_(std::move(uploader)) {}
  std::shared_ptr<core::DevTool> devTool() const override { return devTool_; }
  std::shared_ptr<network::MurraHttpClient> httpClient() const override { return httpClient_; }
  std::shared_ptr<remote_file::RemoteFileUploader> remoteFileUploader() const override { return uploader_; }

 private:
  std::shared_ptr<core::DevTool> devTool_;
  std::shared_ptr<network::MurraHttpClient> httpClient_;
  std::shared_ptr<remote_file::RemoteFileUploader> uploader_;
};

/// What the manager is built from; every member is required.
struct MurraManagerDependencies {
  std::shared_ptr<action::ActionExecutor> actionExecutor{};
  std::shared_ptr<MurraManager::AdvancedFeatures> advancedFeatures{};
  std::shared_ptr<action::ActionRepository> actionRepository{};
  std::shared_ptr<comment::CommentRepository> commentRepository{};
  std::shared_ptr<post::PostRepository> postRepository{};
  std::shared_ptr<project::ProjectRepository> projectRepository{};
  std::shared_ptr<ProfileStates> profiles{};
  std::shared_ptr<ProjectStates> projects{};
  std::shared_ptr<activities::ActivitiesRepository> activitiesRepository{};
  std::shared_ptr<remote_file::ClearableRemoteFileSystem> remoteFileSystem{};
  std::shared_ptr<remote_file::IndexRepository> indexRepository{};
  std::shared_ptr<remote_file::RemoteFileMapper> remoteFileMapper{};
  std::shared_ptr<remote_file::RemoteImageUrlProvider> remoteImageUrlProvider{};
  /// The I/O executor every state works on.
  platform::Executor io{};
};

class MurraManagerImpl final : public MurraManager {
 public:
  static constexpr int kStateCacheCapacity = 20;
  static constexpr int kSimilarPostsCacheCapacity = 5;

  /// Throws std::invalid_argument when a dependency is missing.
  explicit MurraManagerImpl(MurraManagerDependencies dependencies);
  ~MurraManagerImpl() override;

  std::shared_ptr<action::ActionExecutor> actionExecutor() const override;
  std::shared_ptr<AdvancedFeatures> advancedFeatures() const override;
  std::shared_ptr<remote_file::RemoteFileSystem> remoteFileSystem() const override;
  std::shared_ptr<remote_file::RemoteImageUrlProvider> remoteImageUrlProvider() const override;
  std::shared_ptr<StateObservers> stateObservers() const override;
  std::shared_ptr<StateReaders> stateReaders() const override;
  void deleteAllLocalData() override;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::shared_ptr<StateObservers> observers_;
  std::shared_ptr<StateReaders> readers_;
};

}  // namespace murra::v2
