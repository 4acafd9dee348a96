/*
 * Each constructor joins one repository stream with the executor's pending actions, runs every
 * pair through a factory and shares the result in the given scope. Pending actions show only in
 * the computed value, which is built anew from the stored data each time. The lambdas hold shared
 * pointers rather than this, so they do not depend on the state object's lifetime.
 */
#include <v2/post/PostObservableStates.h>

#include <v2/action/ObservableState.h>
#include <v2/post/PostRepository.h>

#include <Platform/Core/CoroutineScope.h>

namespace murra::v2::post {

// idsFactory_ is declared before state_ and so is built first; the lambda copies it while state_
// is being initialised.
ListPostsObservableState::ListPostsObservableState(PostListIdentifier list, std::shared_ptr<PostRepository> posts,
                                                   std::shared_ptr<action::ActionExecutor> executor,
                                                   platform::CoroutineScope& scope,
                                                   models::MurraEntityCollection::Post collection)
    : idsFactory_(std::make_shared<PostIdsStateFactoryImpl>(posts)),
      state_(action::stateWithPendingActions(
                 *executor, posts->postIds(list),
                 [factory = idsFactory_, collection](const std::vector<models::LocalId>& ids,
                                                     const std::vector<action::ActionPtr>& pending) {
                   // The filter runs after the factory, on the full stored ids. With a, b, c
                   // stored and an archive of b pending, the list is a, c; once that action is no
                   // longer pending, b shows again if it is still stored.
                   return withoutArchivedPosts(factory->createPostsState(collection, ids, pending), pending);
                 })
                 .stateIn(scope, action::ObservableStateWhileSubscribed(),
                          PostIdsState{{}, models::StateStatus::SYNCED})) {}

// The initial value comes from the same factory with no row and no actions, so it equals what a
// missing post with nothing pending gives.
PostObservableStateForLocalId::PostObservableStateForLocalId(models::LocalId postId,
                                                             std::shared_ptr<PostRepository> posts,
                                                             std::shared_ptr<PostStateFactory> factory,
                                                             std::shared_ptr<action::ActionExecutor> executor,
                                                             platform::CoroutineScope& scope)
    : PostObservableState(
          action::stateWithPendingActions(
              *executor, posts->postFlow(postId),
              [factory, postId](const std::optional<RawPost>& stored, const std::vector<action::ActionPtr>& pending) {
                return factory->createPostState(postId, stored, pending);
              })
              .stateIn(scope, action::ObservableStateWhileSubscribed(),
                       factory->createPostState(postId, std::nullopt, {}))) {}

PostObservableStateForRemoteId::PostObservableStateForRemoteId(models::RemoteId remotePostId,
                                                               std::shared_ptr<PostRepository> posts,
                                                               std::shared_ptr<PostStateFactory> factory,
                                                               std::shared_ptr<action::ActionExecutor> executor,
                                                               platform::CoroutineScope& scope)
    : PostObservableState(action::stateWithPendingActions(
                              *executor, posts->postFlow(remotePostId),
                              [factory, current = std::make_shared<models::LocalId>(models::LocalId::INVALID())](
                                  const std::optional<RawPost>& stored, const std::vector<action::ActionPtr>& pending) {
                                // The id sits behind a shared pointer because the lambda's own
                                // captures are const. It outlives the row: after the row of local
                                // id p1 is deleted, the state is still built for p1, not for the
                                // invalid id.
                                if (stored) *current = stored->postId;
                                return factory->createPostState(*current, stored, pending);
                              })
                              .stateIn(scope, action::ObservableStateWhileSubscribed(),
                                       factory->createPostState(models::LocalId::INVALID(), std::nullopt, {}))) {}

}  // namespace murra::v2::post
