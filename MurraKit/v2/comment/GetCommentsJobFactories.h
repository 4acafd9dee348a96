#pragma once
// The jobs that fetch a page of a post's comments or of a comment's replies. Without the append
// flag they ask for the first page and replace the list; with it they ask for the page after
// the cursor the last fetch of that post (or comment) left, or succeed at once without a request
// when there is none (no further page).
//
// The cursor is kept in memory only, per post or comment, and stored only once its page is
// written: a fetch that fails (an error answer, a success without data, a page that cannot be
// written) leaves both the database and the cursor as they were.
//
// Built once; the cursor maps are touched only by jobs, which the executor runs one at a time.
#include <v2/action/ActionJobFactory.h>
#include <v2/models/LocalId.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace murra::core {
class UuidManager;
}
namespace murra::v2::post {
class PostRepository;
}
namespace murra::v2::profile {
class ProfileRepository;
}

namespace murra::v2::comment {

class CommentApi;
class CommentRepository;
class RemoteCommentWriter;

/// The next-page cursors of one kind of comment list, by the list's post or parent comment.
using CommentCursors = std::unordered_map<models::LocalId, std::optional<std::string>>;

class GetCommentsForPostActionJobFactory {
 public:
  GetCommentsForPostActionJobFactory(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                     std::shared_ptr<post::PostRepository> posts,
                                     std::shared_ptr<RemoteCommentWriter> writer);
  action::ActionJob invoke(const models::LocalId& postId, std::int32_t size, bool append);

 private:
  std::shared_ptr<CommentApi> api_;
  std::shared_ptr<CommentRepository> comments_;
  std::shared_ptr<post::PostRepository> posts_;
  std::shared_ptr<RemoteCommentWriter> writer_;
  std::shared_ptr<CommentCursors> cursors_ = std::make_shared<CommentCursors>();
};

class GetCommentsForParentIdActionJobFactory {
 public:
  GetCommentsForParentIdActionJobFactory(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                         std::shared_ptr<post::PostRepository> posts,
                                         std::shared_ptr<RemoteCommentWriter> writer);
  action::ActionJob invoke(const models::LocalId& parentCommentId, std::int32_t size, bool append);

 private:
  std::shared_ptr<CommentApi> api_;
  std::shared_ptr<CommentRepository> comments_;
  std::shared_ptr<post::PostRepository> posts_;
  std::shared_ptr<RemoteCommentWriter> writer_;
  std::shared_ptr<CommentCursors> cursors_ = std::make_shared<CommentCursors>();
};

}  // namespace murra::v2::comment
