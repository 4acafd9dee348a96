#pragma once
// The observable states of comments: one comment, the root comments of a post, the replies of a
// comment. Each joins a stream of stored data with the executor's pending actions through the
// state factories and shares the result in a scope of its own while it has observers:
// - one comment: its own row, re-read after every committed change of the comments, shared with
//   a 5 s stop timeout and the last state kept;
// - a list: the list's ids, re-read after every change of the comment lists, shared under
//   ObservableStateWhileSubscribed.
// The state readers compute the same states once, on request.
//
// Built by the manager on its thread; the shared state flows may be collected from any task.
// Destroying a state cancels its sharing (no work outlives it).
#include <v2/action/ActionExecutor.h>
#include <v2/comment/CommentRepository.h>
#include <v2/comment/CommentStateFactories.h>
#include <v2/models/MurraComment.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/models/State.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/StateFlow.h>

#include <memory>
#include <vector>

namespace murra::v2::comment {

using CommentState = models::State<models::MurraComment>;
using CommentIdsState = models::State<std::vector<models::LocalId>>;

class CommentObservableState {
 public:
  CommentObservableState(models::LocalId commentId, std::shared_ptr<CommentRepository> repository,
                         std::shared_ptr<action::ActionExecutor> executor, platform::Executor scopeExecutor);
  platform::StateFlow<CommentState> observe() const { return state_; }

 private:
  std::unique_ptr<platform::CoroutineScope> scope_;
  platform::StateFlow<CommentState> state_;
};

class CommentIdsForPostObservableState {
 public:
  CommentIdsForPostObservableState(models::LocalId postId, std::shared_ptr<CommentRepository> repository,
                                   std::shared_ptr<action::ActionExecutor> executor, platform::Executor scopeExecutor);
  platform::StateFlow<CommentIdsState> observe() const { return state_; }

 private:
  std::unique_ptr<platform::CoroutineScope> scope_;
  platform::StateFlow<CommentIdsState> state_;
};

class CommentIdsForParentCommentObservableState {
 public:
  CommentIdsForParentCommentObservableState(models::LocalId parentCommentId,
                                            std::shared_ptr<CommentRepository> repository,
                                            std::shared_ptr<action::ActionExecutor> executor,
                                            platform::Executor scopeExecutor);
  platform::StateFlow<CommentIdsState> observe() const { return state_; }

 private:
  std::unique_ptr<platform::CoroutineScope> scope_;
  platform::StateFlow<CommentIdsState> state_;
};

class CommentStateReader {
 public:
  CommentStateReader(std::shared_ptr<CommentRepository> repository, std::shared_ptr<action::ActionExecutor> executor);
  CommentState read(const models::LocalId& commentId) const;

 private:
  std::shared_ptr<CommentRepository> repository_;
  std::shared_ptr<action::ActionExecutor> executor_;
};

class CommentIdsStateReader {
 public:
  CommentIdsStateReader(std::shared_ptr<CommentRepository> repository,
                        std::shared_ptr<action::ActionExecutor> executor);
  CommentIdsState read(const models::MurraEntityCollection::Comment& collection) const;

 private:
  std::shared_ptr<CommentRepository> repository_;
  std::shared_ptr<action::ActionExecutor> executor_;
};

}  // namespace murra::v2::comment
