/*
 * Builds the live and the one-time states of comments from stored data and pending actions. The
 * live classes do all their work in the constructor: a repository flow is combined with the
 * executor's pending actions, mapped by a state factory and shared in the object's own scope. The
 * readers pass the same two inputs, read at the moment of the call, to the same factories, so both
 * ways follow one set of rules.
 */
#include <v2/comment/CommentObservableStates.h>

#include <v2/action/ObservableState.h>

#include <chrono>

namespace murra::v2::comment {

// scope_ must be declared before state_ in the class, because members are initialised in
// declaration order and stateIn already uses *scope_. The other two observable classes depend on
// the same order.
CommentObservableState::CommentObservableState(models::LocalId commentId, std::shared_ptr<CommentRepository> repository,
                                               std::shared_ptr<action::ActionExecutor> executor,
                                               platform::Executor scopeExecutor)
    : scope_(std::make_unique<platform::CoroutineScope>(std::move(scopeExecutor))),
      state_(action::stateWithPendingActions(
                 *executor, repository->observeComment(commentId),
                 [commentId](const std::optional<RawComment>& stored, const std::vector<action::ActionPtr>& pending) {
                   // Runs for the combined values long after the constructor has returned, which
                   // is why the id is captured by value.
                   return CommentStateFactory().createCommentState(commentId, stored, pending);
                 })
                 .stateIn(*scope_, action::ObservableStateWhileSubscribedKeepingLastValue(),
                          CommentStateFactory().createCommentState(commentId, std::nullopt, {}))) {}

// The last argument of stateIn is the value observers see until the first stored list arrives: the
// state the factory makes from no ids and no pending actions.
CommentIdsForPostObservableState::CommentIdsForPostObservableState(models::LocalId postId,
                                                                   std::shared_ptr<CommentRepository> repository,
                                                                   std::shared_ptr<action::ActionExecutor> executor,
                                                                   platform::Executor scopeExecutor)
    : scope_(std::make_unique<platform::CoroutineScope>(std::move(scopeExecutor))),
      state_(action::stateWithPendingActions(
                 *executor, repository->commentIds(postId),
                 [postId](const std::vector<models::LocalId>& ids, const std::vector<action::ActionPtr>& pending) {
                   return CommentIdsStateFactory().createStateForPost(postId, ids, pending);
                 })
                 .stateIn(*scope_, action::ObservableStateWhileSubscribed(),
                          CommentIdsStateFactory().createStateForPost(postId, {}, {}))) {}

// Same construction as for a post, but fed from the replies list of the parent and mapped by
// createStateForParentComment, so the pending actions are judged against the parent comment and
// not against a post.
CommentIdsForParentCommentObservableState::CommentIdsForParentCommentObservableState(
    models::LocalId parentCommentId, std::shared_ptr<CommentRepository> repository,
    std::shared_ptr<action::ActionExecutor> executor, platform::Executor scopeExecutor)
    : scope_(std::make_unique<platform::CoroutineScope>(std::move(scopeExecutor))),
      state_(action::stateWithPendingActions(*executor, repository->commentIdsByParentId(parentCommentId),
                                             [parentCommentId](const std::vector<models::LocalId>& ids,
                                                               const std::vector<action::ActionPtr>& pending) {
                                               return CommentIdsStateFactory().createStateForParentComment(
                                                   parentCommentId, ids, pending);
                                             })
                 .stateIn(*scope_, action::ObservableStateWhileSubscribed(),
                          CommentIdsStateFactory().createStateForParentComment(parentCommentId, {}, {}))) {}

CommentStateReader::CommentStateReader(std::shared_ptr<CommentRepository> repository,
                                       std::shared_ptr<action::ActionExecutor> executor)
    : repository_(std::move(repository)), executor_(std::move(executor)) {}

// A comment that is not stored reaches the factory as an empty optional, so the factory decides
// what state that gives, with the pending actions at hand.
CommentState CommentStateReader::read(const models::LocalId& commentId) const {
  return CommentStateFactory().createCommentState(commentId, repository_->readComment(commentId),
                                                  executor_->observePendingActions().value());
}

CommentIdsStateReader::CommentIdsStateReader(std::shared_ptr<CommentRepository> repository,
                                             std::shared_ptr<action::ActionExecutor> executor)
    : repository_(std::move(repository)), executor_(std::move(executor)) {}

CommentIdsState CommentIdsStateReader::read(const models::MurraEntityCollection::Comment& collection) const {
  // Taken before the ids are read: an action that ends between the two reads is still in this
  // snapshot, while the opposite order could miss it in both.
  const auto pending = executor_->observePendingActions().value();
  if (const auto* forPost = collection.as<models::MurraEntityCollection::Comment::ForPost>())
    return CommentIdsStateFactory().createStateForPost(forPost->postId, repository_->readCommentIds(forPost->postId),
                                                       pending);
  // Whatever is not ForPost must be Replies. A further kind of collection would make std::get
  // throw std::bad_variant_access here, so it needs a branch of its own above.
  const auto& replies = std::get<models::MurraEntityCollection::Comment::Replies>(collection.kind());
  return CommentIdsStateFactory().createStateForParentComment(
      replies.commentId, repository_->readCommentIdsForParentComment(replies.commentId), pending);
}

}  // namespace murra::v2::comment
