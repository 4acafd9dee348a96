#pragma once
// The library's one action executor, as its users see it: run an action, observe its status,
// observe the actions still pending. `ActionExecutorImpl` is the implementation.
//
// Any thread may call every operation; the observable values may be read and collected anywhere.
#include <v2/action/Action.h>
#include <v2/action/ActionStatus.h>
#include <v2/action/PendingActions.h>

#include <Platform/Core/StateFlow.h>

#include <vector>

namespace murra::v2::action {

class ActionExecutor {
 public:
  virtual ~ActionExecutor() = default;

  /// Asks for the action to be run; returns at once, before it is stored or run. An equal action
  /// already executing makes this a no-op.
  virtual void execute(ActionPtr action) = 0;
  /// Requested and not yet finished, plus persistable actions that failed in this process.
  virtual platform::StateFlow<PendingActions> observePendingActions() = 0;
  /// The action's status; equal actions share one value while anyone holds it. Idle for an
  /// action never executed.
  virtual platform::StateFlow<ActionStatus> observeStatus(const ActionPtr& action) = 0;
  /// Every action accepted so far whose job has not started yet ends Failed without being run,
  /// leaves the store and the pending list. Actions executed afterwards run as usual.
  virtual void stopQueuedActions() = 0;
};

}  // namespace murra::v2::action
