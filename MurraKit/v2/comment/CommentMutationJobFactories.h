#pragma once
// The jobs of the comment mutations: create, delete, update, like and unlike. Each resolves the
// action's local ids from the stores, calls the comment service, and writes the local change only
// once the service has accepted it (until then the pending action alone shows it). A missing
// record ends the job Failed with its fixed message; an error answer with the service's
// NetworkException; any other error (a store, a decoder) is caught at the job boundary.
// Counters never go below 0.
//
// Each factory is built once; `invoke` only captures the action. Jobs run on the executor's
// worker, one at a time.
#include <v2/action/ActionJobFactory.h>
#include <v2/comment/CommentAction.h>

#include <memory>

namespace murra::v2::post {
class PostRepository;
}
namespace murra::v2::profile {
class ProfileRepository;
}

namespace murra::v2::comment {

class CommentApi;
class CommentRepository;

class CreateCommentActionJobFactory {
 public:
  CreateCommentActionJobFactory(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                std::shared_ptr<post::PostRepository> posts,
                                std::shared_ptr<profile::ProfileRepository> profiles);
  action::ActionJob invoke(const action::CommentAction::Create& action) const;

 private:
  std::shared_ptr<CommentApi> api_;
  std::shared_ptr<CommentRepository> comments_;
  std::shared_ptr<post::PostRepository> posts_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
};

class DeleteCommentActionJobFactory {
 public:
  DeleteCommentActionJobFactory(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                std::shared_ptr<post::PostRepository> posts);
  action::ActionJob invoke(const action::CommentAction::Delete& action) const;

 private:
  std::shared_ptr<CommentApi> api_;
  std::shared_ptr<CommentRepository> comments_;
  std::shared_ptr<post::PostRepository> posts_;
};

class UpdateCommentActionJobFactory {
 public:
  UpdateCommentActionJobFactory(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                std::shared_ptr<post::PostRepository> posts,
                                std::shared_ptr<profile::ProfileRepository> profiles);
  action::ActionJob invoke(const action::CommentAction::Update& action) const;

 private:
  std::shared_ptr<CommentApi> api_;
  std::shared_ptr<CommentRepository> comments_;
  std::shared_ptr<post::PostRepository> posts_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
};

class LikeUnlikeCommentActionJobFactory {
 public:
  LikeUnlikeCommentActionJobFactory(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments);
  action::ActionJob invoke(const action::CommentAction::Like& action) const;
  action::ActionJob invoke(const action::CommentAction::Unlike& action) const;

 private:
  std::shared_ptr<CommentApi> api_;
  std::shared_ptr<CommentRepository> comments_;
};

}  // namespace murra::v2::comment
