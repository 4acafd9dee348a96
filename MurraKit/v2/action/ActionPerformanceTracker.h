#pragma once
// Measures how long each action waits in the executor and how long its job runs, and reports
// three events per run of an action: "murra_action_enqueued" (accepted), "murra_action_dequeued"
// (its job starts) and "murra_action_executed" (its job ended), sharing one attempt id. The body
// carries the action's id, type and parameters and the elapsed times.
//
// Fire-and-forget: each send is its own task on the I/O executor; nothing waits for, reads or
// retries an answer, and a failed send never reaches the executor. A dequeue or end of an action
// never announced as enqueued sends nothing.
//
// The tracker owns its sends: `shutdown` (the library's quit; also the destructor) cancels those
// in flight and waits until they have ended; later events are not sent. A second call does
// nothing.
//
// Threads: onActionEnqueued on the caller of execute, the two others on the executor's stage-two
// worker; the pending data is guarded by one lock. Sends run on the executor given at construction.
#include <v2/action/ActionExecutorImpl.h>
#include <v2/action/ActionPerformanceSender.h>
#include <v2/models/LocalId.h>

#include <core/SmallServices.h>

#include <Platform/Core/Executor.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform {
class CoroutineScope;
}

namespace murra::v2::action {

class ActionPerformanceTracker final : public ActionExecutorImpl::Listener {
 public:
  struct PendingActionData {
    models::LocalId enqueueId;
    std::int64_t enqueueTimeInMs = 0;
    std::int64_t dequeueTimeInMs = 0;  // 0 until the job starts

    friend bool operator==(const PendingActionData&, const PendingActionData&) = default;
  };

  /// The clock is the library clock (core::Clock, virtual in tests).
  ActionPerformanceTracker(std::shared_ptr<ActionPerformanceSender> api, std::shared_ptr<core::UuidManager> uuidManager,
                           platform::Executor io);
  ~ActionPerformanceTracker() override;
  ActionPerformanceTracker(const ActionPerformanceTracker&) = delete;
  ActionPerformanceTracker& operator=(const ActionPerformanceTracker&) = delete;

  void onActionDequeued(const ActionPtr& action) override;
  void onActionEnqueued(const ActionPtr& action) override;
  void onActionExecuted(const ActionPtr& action, bool succeeded) override;

  /// See the header comment. Never from a send of this tracker.
  void shutdown();

 private:
  void send(const models::LocalId& attemptId, std::string eventType, std::string details);

  std::shared_ptr<ActionPerformanceSender> api_;
  std::shared_ptr<core::UuidManager> uuidManager_;
  std::unique_ptr<platform::CoroutineScope> scope_;
  std::mutex mutex_;
  bool shutDown_ = false;  // guarded by mutex_
  std::unordered_map<models::LocalId, PendingActionData> pending_;
};

/// "PendingActionData(enqueueId=LocalId(value=…), enqueueTimeInMs=…, dequeueTimeInMs=…)".
std::string toString(const ActionPerformanceTracker::PendingActionData& data);

}  // namespace murra::v2::action
