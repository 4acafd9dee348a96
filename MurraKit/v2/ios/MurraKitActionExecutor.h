#pragma once
// The exported form of the library's one action executor: run an exported action, observe its
// status, observe the actions still pending. The flows are the library's own, handed over as
// they are; `MurraActionStatus::from` and `MurraKitAction::from` turn their values into the
// exported classes.
//
// Any thread: the executor never blocks the caller.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitActions.h>

#include <Platform/Core/StateFlow.h>
#include <v2/action/ActionStatus.h>
#include <v2/action/PendingActions.h>

#include <memory>
#include <vector>

namespace murra::v2::action {
class ActionExecutor;
}  // namespace murra::v2::action

class MURRAKIT_EXPORT MurraKitActionExecutor {
 public:
  explicit MurraKitActionExecutor(std::shared_ptr<murra::v2::action::ActionExecutor> executor);

  void executeAction(const MurraKitAction& action);
  platform::StateFlow<murra::v2::action::ActionStatus> observeStatusAction(const MurraKitAction& action);
  platform::StateFlow<murra::v2::action::PendingActions> observePendingActions();

 private:
  std::shared_ptr<murra::v2::action::ActionExecutor> executor_;
};
