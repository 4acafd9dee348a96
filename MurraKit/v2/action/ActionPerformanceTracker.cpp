/*
 * Turns the executor's three callbacks into JSON events, each sent by its own coroutine.
 * Enqueueing files an attempt id and start time in `pending_` under the action's id, dequeueing
 * adds its time, and execution removes the entry. Each callback changes `pending_` under `mutex_`
 * but calls `send` after releasing it, because `send` takes the same non-recursive mutex.
 */
#include <v2/action/ActionPerformanceTracker.h>

#include <core/TextForm.h>

#include <Platform/Core/CoroutineScope.h>
#include <core/MurraLog.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace murra::v2::action {
namespace {

nlohmann::ordered_json eventBody(const Action& action, std::int64_t now) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["action_id"] = action.id().value;
  body["timestamp"] = now;
  body["action_type"] = action.getSerializedType();
  body["action_data"] = action.toSerializedJson();
  return body;
}

// An indent of -1 puts the whole body on one line, and non-ASCII text stays as UTF-8 instead of
// being escaped.
std::string compact(const nlohmann::ordered_json& body) {
  // Invalid UTF-8 in an action's text is replaced rather than losing the event.
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The strings and the sender are taken by value, so the coroutine frame owns them after `send` has
// returned.
platform::Task<void> sendOne(std::shared_ptr<ActionPerformanceSender> api, models::LocalId attemptId,
                             std::string eventType, std::string details) {
  std::exception_ptr error;
  try {
    // `eventType` is copied, not moved, because the failure message below still needs it.
    co_await api->sendDataPoint(std::move(attemptId), eventType, std::move(details));
  } catch (...) {
    error = std::current_exception();
  }
  // Cancellation is the normal outcome of `shutdown` for a send in flight, so it isn't logged.
  if (error && !platform::isCancellation(error)) {
    actionLog().debug("[Actions] performance event {} not sent: {}", eventType, platform::describeError(error));
  }
}

}  // namespace

ActionPerformanceTracker::ActionPerformanceTracker(std::shared_ptr<ActionPerformanceSender> api,
                                                   std::shared_ptr<core::UuidManager> uuidManager,
                                                   platform::Executor io)
    : api_(std::move(api)),
      uuidManager_(std::move(uuidManager)),
      scope_(std::make_unique<platform::CoroutineScope>(std::move(io))) {
  pending_.reserve(8);
}

ActionPerformanceTracker::~ActionPerformanceTracker() { shutdown(); }

void ActionPerformanceTracker::shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
    pending_.clear();
  }
  // Waits outside the lock, so callbacks arriving meanwhile aren't blocked until the last send
  // ends.
  scope_->cancelAndJoin();
}

void ActionPerformanceTracker::onActionEnqueued(const ActionPtr& action) {
  const std::int64_t now = core::Clock::currentTimeInMillis();
  models::LocalId enqueueId{uuidManager_->uuid()};
  {
    std::lock_guard lock(mutex_);
    // Enqueueing an id that is still pending replaces its entry, giving the new run its own
    // attempt id and a dequeue time of 0.
    pending_.insert_or_assign(action->id(), PendingActionData{enqueueId, now, 0});
  }
  send(enqueueId, "murra_action_enqueued", compact(eventBody(*action, now)));
}

void ActionPerformanceTracker::onActionDequeued(const ActionPtr& action) {
  const std::int64_t now = core::Clock::currentTimeInMillis();
  std::optional<PendingActionData> data;
  {
    std::lock_guard lock(mutex_);
    const auto it = pending_.find(action->id());
    if (it == pending_.end()) return;
    it->second.dequeueTimeInMs = now;
    // Copied out under the lock, since another thread may change the map once it is released.
    data = it->second;
  }
  auto body = eventBody(*action, now);
  body["elapsed_time_since_enqueued"] = now - data->enqueueTimeInMs;
  send(data->enqueueId, "murra_action_dequeued", compact(body));
}

void ActionPerformanceTracker::onActionExecuted(const ActionPtr& action, bool succeeded) {
  const std::int64_t now = core::Clock::currentTimeInMillis();
  std::optional<PendingActionData> data;
  {
    std::lock_guard lock(mutex_);
    const auto it = pending_.find(action->id());
    if (it == pending_.end()) return;
    data = it->second;
    // Erasing here ends the run: a second end for the same id finds no entry and sends nothing.
    pending_.erase(it);
  }
  auto body = eventBody(*action, now);
  body["result"] = succeeded;
  // Enqueued at 1000, dequeued at 1250 and ended at 1900 gives 900 ms since enqueueing and 650 ms
  // since dequeueing.
  body["elapsed_time_since_enqueued"] = now - data->enqueueTimeInMs;
  body["elapsed_time_since_dequeued"] = now - data->dequeueTimeInMs;
  send(data->enqueueId, "murra_action_executed", compact(body));
}

void ActionPerformanceTracker::send(const models::LocalId& attemptId, std::string eventType, std::string details) {
  // Under the lock, so no send starts once shutdown has begun to wait for the others.
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  scope_->launch(sendOne(api_, attemptId, std::move(eventType), std::move(details)));
}

std::string toString(const ActionPerformanceTracker::PendingActionData& data) {
  return core::TextForm("PendingActionData")
      .field("enqueueId", data.enqueueId)
      .field("enqueueTimeInMs", data.enqueueTimeInMs)
      .field("dequeueTimeInMs", data.dequeueTimeInMs)
      .str();
}

}  // namespace murra::v2::action
