#pragma once
// The states of the user's activities: the MyActivities id list (SYNCING while a fetch of it is
// pending) and one MurraActivity per id (read, and SYNCING, while a mark-as-read of it is
// pending). Factories are pure; the observable states join their stored stream with the
// executor's pending actions and share the result in a scope of their own while observed
// (ObservableStateWhileSubscribed); the one-activity state follows its own row, re-read after
// every committed change of the table. The readers compute the same states once.
//
// Built by the manager on its thread; the state flows may be collected from any task. Destroying
// a state cancels its sharing.
#include <v2/action/ActionExecutor.h>
#include <v2/activity/ActivitiesRepository.h>
#include <v2/models/MurraActivity.h>
#include <v2/models/State.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/StateFlow.h>

#include <memory>
#include <optional>
#include <vector>

namespace murra::v2::activities {

using ActivityState = models::State<models::MurraActivity>;
using ActivityIdsState = models::State<std::vector<models::LocalId>>;

class ActivityIdsStateFactory {
 public:
  ActivityIdsState createActivitiesState(const std::vector<models::LocalId>& ids,
                                         const std::vector<action::ActionPtr>& pendingActions) const;
};

class ActivityStateFactory {
 public:
  /// The stored activity, or a placeholder (empty key, not read, invalid related ids, time 0).
  ActivityState createActivityState(const models::LocalId& activityId, const std::optional<RawActivity>& stored,
                                    const std::vector<action::ActionPtr>& pendingActions) const;
};

class ActivityIdsObservableState {
 public:
  ActivityIdsObservableState(std::shared_ptr<ActivitiesRepository> repository,
                             std::shared_ptr<action::ActionExecutor> executor, platform::Executor scopeExecutor);
  platform::StateFlow<ActivityIdsState> observe() const { return state_; }

 private:
  std::unique_ptr<platform::CoroutineScope> scope_;
  platform::StateFlow<ActivityIdsState> state_;
};

class ActivityObservableState {
 public:
  ActivityObservableState(models::LocalId activityId, std::shared_ptr<ActivitiesRepository> repository,
                          std::shared_ptr<action::ActionExecutor> executor, platform::Executor scopeExecutor);
  platform::StateFlow<ActivityState> observe() const { return state_; }

 private:
  std::unique_ptr<platform::CoroutineScope> scope_;
  platform::StateFlow<ActivityState> state_;
};

class ActivityIdsStateReader {
 public:
  ActivityIdsStateReader(std::shared_ptr<ActivitiesRepository> repository,
                         std::shared_ptr<action::ActionExecutor> executor);
  ActivityIdsState read() const;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
  std::shared_ptr<action::ActionExecutor> executor_;
};

class ActivityStateReader {
 public:
  ActivityStateReader(std::shared_ptr<ActivitiesRepository> repository,
                      std::shared_ptr<action::ActionExecutor> executor);
  ActivityState read(const models::LocalId& activityId) const;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
  std::shared_ptr<action::ActionExecutor> executor_;
};

}  // namespace murra::v2::activities
