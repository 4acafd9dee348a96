/*
 * Builds the jobs that fetch one page of comments and hand it to the writer. Both factories feed
 * the same coroutine, which picks a cursor, resolves local ids to remote ones, calls the API,
 * stores the page and finally records the next cursor. Each factory owns one cursor map that its
 * jobs share, so an append job continues from where the previous job for that list stopped. The
 * post or parent comment must already be in its repository, because the request needs its remote
 * id.
 */
#include <v2/comment/GetCommentsJobFactories.h>

#include <v2/action/JobEnd.h>
#include <v2/comment/CommentApi.h>
#include <v2/comment/CommentJobSupport.h>
#include <v2/comment/CommentRepository.h>
#include <v2/comment/RemoteCommentWriter.h>
#include <v2/post/PostRepository.h>

namespace murra::v2::comment {

namespace {

// Passed by value, so a job keeps these objects alive even if its factory is gone. The cursors are
// held by pointer because a job must update the map that later jobs read, not a copy of it.
struct FetchContext {
  std::shared_ptr<CommentApi> api;
  std::shared_ptr<CommentRepository> comments;
  std::shared_ptr<post::PostRepository> posts;
  std::shared_ptr<RemoteCommentWriter> writer;
  std::shared_ptr<CommentCursors> cursors;
};

/// One page of `listKey`'s list: of the post's root comments, or of the parent's replies.
platform::Task<action::ActionStatus> fetchPage(FetchContext context, models::LocalId listKey,
                                               std::optional<models::LocalId> parentCommentId, std::int32_t size,
                                               bool append) {
  std::optional<std::string> cursor;
  if (append) {
    const auto it = context.cursors->find(listKey);
    // Three cases end here without a request: no entry for the list, an entry without a cursor,
    // and an empty cursor.
    if (it == context.cursors->end() || !it->second || it->second->empty()) co_return action::ActionStatusSucceeded{};
    cursor = it->second;
  } else {
    context.cursors->erase(listKey);  // the first page is asked for; a failed fetch leaves no cursor
  }
  std::optional<models::RemoteId> parentRemoteId;
  // For root comments the list key is the post id itself. For replies it is the parent's id, so
  // the post is taken from the stored parent below.
  models::LocalId postId = listKey;
  if (parentCommentId) {
    const auto parent = requireRecord(context.comments->readComment(*parentCommentId), kNoCommentKnown,
                                      *parentCommentId);
    parentRemoteId = parent.remoteCommentId;
    postId = parent.postId;
  }
  const auto post = requireRecord(context.posts->readPost(postId), kNoPostKnown, postId);
  auto response = co_await context.api->getComments(post.remotePostId, size, std::move(parentRemoteId), cursor);
  // An error answer returns before the write and before the cursor is set. For an append job the
  // old cursor therefore remains, and a retry asks for the same page.
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  const auto& page = requireData(std::get<network::Success<network::PagingResponse<RemoteComment>>>(response));
  if (!page.data) throw action::MessageError("Success response but null data.");
  // The cursor moves once the page is written: a page that failed to store is asked again.
  context.writer->write(post.postId, *page.data, append);
  (*context.cursors)[listKey] = page.nextPageCursor;
  co_return action::ActionStatusSucceeded{};
}

}  // namespace

GetCommentsForPostActionJobFactory::GetCommentsForPostActionJobFactory(std::shared_ptr<CommentApi> api,
                                                                       std::shared_ptr<CommentRepository> comments,
                                                                       std::shared_ptr<post::PostRepository> posts,
                                                                       std::shared_ptr<RemoteCommentWriter> writer)
    : api_(std::move(api)), comments_(std::move(comments)), posts_(std::move(posts)), writer_(std::move(writer)) {}

action::ActionJob GetCommentsForPostActionJobFactory::invoke(const models::LocalId& postId, std::int32_t size,
                                                             bool append) {
  // Nothing is fetched until the returned job is called. The arguments are captured by value and
  // copied again into the coroutine's own parameters, so neither the caller's references nor the
  // lambda has to outlive the suspended request.
  return [context = FetchContext{api_, comments_, posts_, writer_, cursors_}, postId, size, append]() {
    return action::endingWithStatus(fetchPage(context, postId, std::nullopt, size, append));
  };
}

GetCommentsForParentIdActionJobFactory::GetCommentsForParentIdActionJobFactory(
    std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
    std::shared_ptr<post::PostRepository> posts, std::shared_ptr<RemoteCommentWriter> writer)
    : api_(std::move(api)), comments_(std::move(comments)), posts_(std::move(posts)), writer_(std::move(writer)) {}

action::ActionJob GetCommentsForParentIdActionJobFactory::invoke(const models::LocalId& parentCommentId,
                                                                 std::int32_t size, bool append) {
  return [context = FetchContext{api_, comments_, posts_, writer_, cursors_}, parentCommentId, size, append]() {
    // The id is passed twice: first as the key of the cursor, then as the parent whose replies are
    // requested.
    return action::endingWithStatus(fetchPage(context, parentCommentId, parentCommentId, size, append));
  };
}

}  // namespace murra::v2::comment
