/*
 * Combines what is stored about activities with the actions still pending, so the user sees the
 * expected result before a job ends. The observable states and the one-time readers pass their
 * input through the same two factories, so both give the same state for the same rows and actions.
 * The factories keep no data, which is why a fresh one is made for each call.
 */
#include <v2/activity/ActivityStates.h>

#include <v2/action/ObservableState.h>
#include <v2/activity/ActivitiesAction.h>

namespace murra::v2::activities {

// Pending actions change only the status, never the ids. Just the type is tested, so any
// GetCollection counts, whatever page it asks for.
ActivityIdsState ActivityIdsStateFactory::createActivitiesState(const std::vector<models::LocalId>& ids,
                                                                const std::vector<action::ActionPtr>& pending) const {
  auto status = models::StateStatus::SYNCED;
  for (const auto& action : pending)
    if (dynamic_cast<const action::ActivitiesAction::GetCollection*>(action.get()))
      status = models::StateStatus::SYNCING;
  return {ids, status};
}

// With isRead false in the row and a MarkAsRead of this id pending, the result is read and
// SYNCING. Once the action is no longer pending the row decides again: it holds true if the job
// succeeded, and still false if the service refused.
ActivityState ActivityStateFactory::createActivityState(const models::LocalId& activityId,
                                                        const std::optional<RawActivity>& stored,
                                                        const std::vector<action::ActionPtr>& pending) const {
  models::MurraActivity activity;
  if (stored) {
    activity.activityId = stored->localId;
    activity.profileId = stored->profileId;
    activity.key = stored->key;
    activity.isRead = stored->isRead;
    activity.relatedPostId = stored->relatedPostId;
    activity.relatedCommentId = stored->relatedCommentId;
    activity.relatedProfileId = stored->relatedProfileId;
    activity.createdAt = stored->createdAt;
  } else {
    // The placeholder carries the requested id, so the state can be matched to its request before
    // a row exists. A pending MarkAsRead applies to it as well.
    activity.activityId = activityId;
    activity.profileId = models::LocalId::INVALID();
    activity.relatedPostId = models::LocalId::INVALID();
    activity.relatedCommentId = models::LocalId::INVALID();
    activity.relatedProfileId = models::LocalId::INVALID();
  }
  auto status = models::StateStatus::SYNCED;
  for (const auto& action : pending) {
    const auto* markAsRead = dynamic_cast<const action::ActivitiesAction::MarkAsRead*>(action.get());
    // Other activities' pending marks are passed over, so marking one as read does not turn the
    // rest to SYNCING.
    if (markAsRead && markAsRead->activityId() == activityId) {
      activity.isRead = true;
      status = models::StateStatus::SYNCING;
    }
  }
  return {std::move(activity), status};
}

// scope_ has to be declared before state_, because stateIn() uses it while state_ is being
// initialised. Until the first joined value arrives, observers see an empty list with status
// SYNCED, so that value alone does not prove that nothing is stored.
ActivityIdsObservableState::ActivityIdsObservableState(std::shared_ptr<ActivitiesRepository> repository,
                                                       std::shared_ptr<action::ActionExecutor> executor,
                                                       platform::Executor scopeExecutor)
    : scope_(std::make_unique<platform::CoroutineScope>(std::move(scopeExecutor))),
      state_(action::stateWithPendingActions(
                 *executor, repository->activitiesIdFlow(),
                 [](const std::vector<models::LocalId>& ids, const std::vector<action::ActionPtr>& pending) {
                   return ActivityIdsStateFactory().createActivitiesState(ids, pending);
                 })
                 .stateIn(*scope_, action::ObservableStateWhileSubscribed(),
                          ActivityIdsStateFactory().createActivitiesState({}, {}))) {}

// The id is copied into the lambda rather than moved, as it is also needed for the query and for
// the initial placeholder state.
ActivityObservableState::ActivityObservableState(models::LocalId activityId,
                                                 std::shared_ptr<ActivitiesRepository> repository,
                                                 std::shared_ptr<action::ActionExecutor> executor,
                                                 platform::Executor scopeExecutor)
    : scope_(std::make_unique<platform::CoroutineScope>(std::move(scopeExecutor))),
      state_(action::stateWithPendingActions(
                 *executor, repository->observeActivity(activityId),
                 [activityId](const std::optional<RawActivity>& stored, const std::vector<action::ActionPtr>& pending) {
                   return ActivityStateFactory().createActivityState(activityId, stored, pending);
                 })
                 .stateIn(*scope_, action::ObservableStateWhileSubscribed(),
                          ActivityStateFactory().createActivityState(activityId, std::nullopt, {}))) {}

ActivityIdsStateReader::ActivityIdsStateReader(std::shared_ptr<ActivitiesRepository> repository,
                                               std::shared_ptr<action::ActionExecutor> executor)
    : repository_(std::move(repository)), executor_(std::move(executor)) {}

// Takes the ids from the table and the current value of the pending actions, without subscribing
// to either. The two are read separately, so a job ending in between can show in one and not the
// other.
ActivityIdsState ActivityIdsStateReader::read() const {
  return ActivityIdsStateFactory().createActivitiesState(repository_->readActivityIds(),
                                                         executor_->observePendingActions().value());
}

ActivityStateReader::ActivityStateReader(std::shared_ptr<ActivitiesRepository> repository,
                                         std::shared_ptr<action::ActionExecutor> executor)
    : repository_(std::move(repository)), executor_(std::move(executor)) {}

// An unknown id does not fail: readActivity() gives none, and the factory answers with the
// placeholder for that id.
ActivityState ActivityStateReader::read(const models::LocalId& activityId) const {
  return ActivityStateFactory().createActivityState(activityId, repository_->readActivity(activityId),
                                                    executor_->observePendingActions().value());
}

}  // namespace murra::v2::activities
