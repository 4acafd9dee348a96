#pragma once
// The action executor: gives each action an observable status, keeps the observable list of
// pending actions, and runs actions through a two-stage first-in-first-out pipeline, one action
// at a time per stage, in the order `execute` accepted them:
//   stage one stores persistable actions (a property-mutating one deletes the older stored
//     actions on the same entity and property);
//   stage two runs the action's job, publishes its status, deletes a succeeded persistable action
//     from the store and takes finished actions off the pending list. A failed persistable action
//     stays stored and pending; the next process replays it.
// An action stage one has nothing to do for (one that is not stored) goes straight to stage two
// when no action accepted before it is still in stage one, so the order above holds either way.
// Construction replays every stored action, oldest first, before anything asked later. A stored
// action that failed without an answer of the service (offline, the service down) is not left
// for the next process: the stored actions run again as soon as the service answers (the next
// action that succeeds), or when a timer that backs off from 5 s to 60 s fires.
//
// Soundness rules beyond the plain pipeline:
// - An error raised by a job, by the store or by the listener before the job ran ends that action
//   as Failed(error); it never ends a stage loop. (An error of `onActionExecuted`, raised after the
//   work is done, is dropped: failing the action would leave a completed persistable action
//   stored and make the next process repeat it.) A job that yields neither Succeeded nor Failed
//   counts as failed.
// - The executor writes no log lines: an action's status is its only outcome, and the
//   performance tracker's events its only trace.
// - A stored row that cannot be decoded is left in the store and skipped (see ActionRepository),
//   so it neither stops construction nor the superseding of later actions.
// - `stopQueuedActions` ends every action accepted before it whose job has not started as Failed,
//   unrun and deleted from the store (the wipe calls it, so nothing of the old account is sent
//   later); the job already running finishes.
// - Status values are kept only while they matter: an entry is dropped once its action has
//   finished and no one holds its value. The final status of a dropped action stays answerable
//   (a later observeStatus gets it, not Idle) for the last `kRememberedFinishedStatuses` dropped
//   actions, so the map never grows with the session while every action that someone observes
//   keeps one shared value.
//
// - `shutdown` (the library's quit; also the destructor) cancels both stage loops and waits until
//   they have ended, so no job, store write or listener call of this executor runs afterwards.
//   The running job is cancelled and its action ends Failed; a persistable one stays stored and
//   the next process replays it. Queued persistable actions not yet stored are stored then, so
//   none is lost. Every queued action, and every one executed after the shutdown, ends Failed
//   unrun (a persistable one stored for the next process). A second call does nothing.
//
// Threads: execute/observeStatus on any thread; both stage loops on the executor given at
// construction (the action-executor dispatcher). The loops live until `shutdown`; never call it
// from a job of this executor.
#include <v2/action/ActionExecutor.h>
#include <v2/action/ActionJobFactory.h>
#include <v2/action/ActionRepository.h>

#include <Platform/Core/Executor.h>

#include <chrono>
#include <cstddef>
#include <memory>

namespace platform {
class CoroutineScope;
}

namespace murra::v2::action {

/// How long after a stored action failed unanswered the stored actions are run again; doubled at
/// each failure that follows, up to the last.
inline constexpr std::chrono::seconds kFirstStoredRetryDelay{5};
inline constexpr std::chrono::seconds kLastStoredRetryDelay{60};

class ActionExecutorImpl final : public ActionExecutor {
 public:
  /// Told of each action's progress: accepted (on the caller's thread), its job starting and its
  /// job ended (on the stage-two worker). The performance tracker is the listener.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void onActionDequeued(const ActionPtr& action) = 0;
    virtual void onActionEnqueued(const ActionPtr& action) = 0;
    virtual void onActionExecuted(const ActionPtr& action, bool succeeded) = 0;
  };

  static constexpr std::size_t kRememberedFinishedStatuses = 1024;

  /// Starts both stage loops on `executor`, then replays the stored actions. A failure to read the
  /// store at all (a database error) leaves the constructor; undecodable rows do not.
  /// `listener` may be null.
  ActionExecutorImpl(std::shared_ptr<ActionRepository> repository, std::shared_ptr<ActionJobFactory> jobFactory,
                     std::shared_ptr<Listener> listener, platform::Executor executor);
  ~ActionExecutorImpl() override;
  ActionExecutorImpl(const ActionExecutorImpl&) = delete;
  ActionExecutorImpl& operator=(const ActionExecutorImpl&) = delete;

  void execute(ActionPtr action) override;
  platform::StateFlow<PendingActions> observePendingActions() override;
  platform::StateFlow<ActionStatus> observeStatus(const ActionPtr& action) override;
  void stopQueuedActions() override;

  /// Runs every stored action again now, oldest first (those queued or running stay as they are).
  void retryStoredActions();

  /// See the header comment. Waits at most `platform::CoroutineScope::kJoinTimeout` (logged).
  void shutdown();

  /// Status values held right now (executing, pending-observed or observed ones); for tests of
  /// the memory bound.
  std::size_t retainedStatusCount() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<platform::CoroutineScope> scope_;
};

}  // namespace murra::v2::action
