/*
 * Unwraps each exported action to the library action it holds and forwards the call to the shared
 * executor, adding no state of its own.
 */
#include <v2/ios/MurraKitActionExecutor.h>

#include <v2/action/ActionExecutor.h>

#include <stdexcept>
#include <utility>

MurraKitActionExecutor::MurraKitActionExecutor(std::shared_ptr<murra::v2::action::ActionExecutor> executor)
    : executor_(std::move(executor)) {
  // Tests the member, since the parameter has already been moved from; the other methods rely on
  // this check.
  if (!executor_) throw std::invalid_argument("MurraKitActionExecutor needs an executor");
}

void MurraKitActionExecutor::executeAction(const MurraKitAction& action) { executor_->execute(action.action()); }

platform::StateFlow<murra::v2::action::ActionStatus> MurraKitActionExecutor::observeStatusAction(
    const MurraKitAction& action) {
  return executor_->observeStatus(action.action());
}

platform::StateFlow<murra::v2::action::PendingActions> MurraKitActionExecutor::observePendingActions() {
  return executor_->observePendingActions();
}
