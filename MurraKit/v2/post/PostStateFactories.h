#pragma once
// The post states computed from stored data and the executor's pending actions, so an action the
// user has just taken shows at once: `PostIdsStateFactory` for a post list (SYNCING while a page
// of it is being fetched; pending bookmarks and publications added on top), `PostStateFactory`
// for one post (pending bookmarks, status changes, reports, publications, comments and the last
// like or unlike folded in; SYNCING while a counted action is pending). Nothing is written.
//
// The observable states and the manager's readers call them; synchronous, on the caller's thread.
#include <v2/action/Action.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/models/MurraPost.h>
#include <v2/models/State.h>
#include <v2/post/PostRecords.h>

#include <memory>
#include <optional>
#include <vector>

namespace murra::v2::project {
class ProjectRepository;
}
namespace murra::v2::remote_file {
class RemoteFileMapper;
}

namespace murra::v2::post {

class PostRepository;

using PostIdsState = models::State<std::vector<models::LocalId>>;
using PostState = models::State<models::MurraPost>;

class PostIdsStateFactory {
 public:
  virtual ~PostIdsStateFactory() = default;
  virtual PostIdsState createPostsState(const models::MurraEntityCollection::Post& collection,
                                        const std::vector<models::LocalId>& storedIds,
                                        const std::vector<action::ActionPtr>& pendingActions) = 0;
};

class PostIdsStateFactoryImpl final : public PostIdsStateFactory {
 public:
  explicit PostIdsStateFactoryImpl(std::shared_ptr<PostRepository> posts) : posts_(std::move(posts)) {}
  PostIdsState createPostsState(const models::MurraEntityCollection::Post& collection,
                                const std::vector<models::LocalId>& storedIds,
                                const std::vector<action::ActionPtr>& pendingActions) override;

 private:
  std::shared_ptr<PostRepository> posts_;
};

class PostStateFactory {
 public:
  virtual ~PostStateFactory() = default;
  virtual PostState createPostState(const models::LocalId& postId, const std::optional<RawPost>& storedPost,
                                    const std::vector<action::ActionPtr>& pendingActions) = 0;
};

class PostStateFactoryImpl final : public PostStateFactory {
 public:
  PostStateFactoryImpl(std::shared_ptr<project::ProjectRepository> projects,
                       std::shared_ptr<remote_file::RemoteFileMapper> mapper)
      : projects_(std::move(projects)), mapper_(std::move(mapper)) {}
  PostState createPostState(const models::LocalId& postId, const std::optional<RawPost>& storedPost,
                            const std::vector<action::ActionPtr>& pendingActions) override;

 private:
  std::shared_ptr<project::ProjectRepository> projects_;
  std::shared_ptr<remote_file::RemoteFileMapper> mapper_;
};

/// The list without the posts whose archive is pending (every occurrence), keeping the status.
PostIdsState withoutArchivedPosts(PostIdsState state, const std::vector<action::ActionPtr>& pendingActions);

}  // namespace murra::v2::post
