#pragma once
// What the executor asks of the job dispatch: for each action, its job. A job is a coroutine of
// no arguments that does the action's work and yields Succeeded or Failed; building it does no
// I/O. The domains plug their dispatcher in here; the executor knows nothing of any job.
//
// Implementations say their own thread rule; the executor calls createActionJob and runs the job
// on its stage-two worker.
#include <v2/action/Action.h>
#include <v2/action/ActionStatus.h>

#include <Platform/Core/Task.h>

#include <functional>

namespace murra::v2::action {

using ActionJob = std::function<platform::Task<ActionStatus>()>;

class ActionJobFactory {
 public:
  virtual ~ActionJobFactory() = default;
  virtual ActionJob createActionJob(const ActionPtr& action) = 0;
};

}  // namespace murra::v2::action
