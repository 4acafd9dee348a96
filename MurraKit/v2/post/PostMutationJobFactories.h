#pragma once
// The jobs that change a post on the service: like, unlike, bookmark, un-bookmark, archive and
// status. Each reads the stored post, sends the change, and only once the service has accepted
// it changes the stored post (and, for likes and archiving, a counter of a stored profile); until
// then the pending action alone shows the change in the observable states. A like or unlike
// answered 409 counts as accepted. Counters never go below 0.
//
// Built once by the job dispatch; the jobs keep no state and run on the action executor.
#include <v2/action/ActionJobFactory.h>
#include <v2/post/PostAction.h>

#include <memory>

namespace murra::v2::profile {
class ProfileRepository;
}

namespace murra::v2::post {

class PostApi;
class PostRepository;

class LikePostActionJobFactory final {
 public:
  LikePostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                           std::shared_ptr<profile::ProfileRepository> profiles);
  action::ActionJob invoke(const action::PostAction::Like& action);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
};

class UnLikePostActionJobFactory final {
 public:
  UnLikePostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                             std::shared_ptr<profile::ProfileRepository> profiles);
  action::ActionJob invoke(const action::PostAction::Unlike& action);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
};

class BookmarkPostActionJobFactory final {
 public:
  BookmarkPostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts);
  action::ActionJob invoke(const action::PostAction::Bookmark& action);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
};

class UnBookmarkPostActionJobFactory final {
 public:
  UnBookmarkPostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts);
  action::ActionJob invoke(const action::PostAction::UnBookmark& action);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
};

class ArchivePostActionJobFactory final {
 public:
  ArchivePostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                              std::shared_ptr<profile::ProfileRepository> profiles);
  action::ActionJob invoke(const action::PostAction::Archive& action);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
};

class UpdateStatusPostActionJobFactory final {
 public:
  UpdateStatusPostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts);
  action::ActionJob invoke(const action::PostAction::UpdateStatus& action);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
};

}  // namespace murra::v2::post
