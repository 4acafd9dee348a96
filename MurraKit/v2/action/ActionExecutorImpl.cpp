#include <v2/action/ActionExecutorImpl.h>

#include <v2/action/PropertyMutatingAction.h>
#include <v2/network/NetworkException.h>

#include <Platform/Core/Channel.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace murra::v2::action {
namespace {

bool isFinished(const ActionStatus& status) {
  return std::holds_alternative<ActionStatusSucceeded>(status) || std::holds_alternative<ActionStatusFailed>(status);
}

/// A failure without an answer of the service (offline, the service down): worth another try as
/// soon as the service answers again. A refusal (an HTTP status) is not.
bool failedUnanswered(const ActionStatus& status) {
  const auto* failed = std::get_if<ActionStatusFailed>(&status);
  if (!failed || !failed->error) return false;
  const auto* network = dynamic_cast<const network::NetworkException*>(failed->error.get());
  return network != nullptr && network->httpCode() < 0;
}

/// A status value whose holders can be counted: the map's own handle is one holder, every
/// observer's copy and every running collection another.
class StatusFlow : public platform::MutableStateFlow<ActionStatus> {
 public:
  explicit StatusFlow(ActionStatus initial) : MutableStateFlow(std::move(initial)) {}
  bool isObservedElsewhere() const { return core_.use_count() > 1; }
};

/// An action's entry in the status table. Its observable value is made when someone first asks
/// for it, from the status held here; from then on both change together. Most actions are never
/// observed one by one, and a value of their own (its lock, its subscribers) was most of what an
/// action cost to accept and to finish.
class StatusEntry {
 public:
  explicit StatusEntry(ActionStatus initial = ActionStatusIdle{}) : status_(std::move(initial)) {}
  const ActionStatus& value() const { return status_; }
  void setValue(ActionStatus status) {
    if (flow_) flow_->setValue(status);
    status_ = std::move(status);
  }
  platform::StateFlow<ActionStatus> asStateFlow() {
    if (!flow_) flow_.emplace(status_);
    return flow_->asStateFlow();
  }
  bool isObservedElsewhere() const { return flow_ && flow_->isObservedElsewhere(); }

 private:
  ActionStatus status_;
  std::optional<StatusFlow> flow_;
};

/// The status table's key: the action and its hash, worked out once when it is accepted. An
/// action's hash walks its fields (its id's text among them), and every action is looked up
/// several times on its way through.
struct StatusKey {
  ActionPtr action;
  std::size_t hash = 0;
};
/// The same key borrowed, for lookups that copy nothing.
struct StatusProbe {
  const Action* action;
  std::size_t hash;
};
StatusProbe probeOf(const StatusKey& key) { return {key.action.get(), key.hash}; }
/// Deliberately not noexcept: the standard library then keeps each node's hash beside it, so a
/// bucket step never reaches into the key.
struct StatusKeyHash {
  using is_transparent = void;
  std::size_t operator()(const StatusKey& key) const { return key.hash; }
  std::size_t operator()(const StatusProbe& probe) const { return probe.hash; }
};
struct StatusKeyEqual {
  using is_transparent = void;
  static bool same(const Action* a, std::size_t ha, const Action* b, std::size_t hb) {
    return a == b || (ha == hb && *a == *b);
  }
  bool operator()(const StatusKey& a, const StatusKey& b) const {
    return same(a.action.get(), a.hash, b.action.get(), b.hash);
  }
  bool operator()(const StatusProbe& a, const StatusKey& b) const {
    return same(a.action, a.hash, b.action.get(), b.hash);
  }
  bool operator()(const StatusKey& a, const StatusProbe& b) const {
    return same(a.action.get(), a.hash, b.action, b.hash);
  }
};

/// The final statuses of the last dropped actions, oldest overwritten first, each under what
/// identifies its action without keeping the action (and its body). Remembering is the common
/// case (every unobserved action that finishes) and costs one overwrite in place; asking is rare
/// (an observer of an action that has no entry) and walks the hashes, newest first.
class FinishedStatuses {
 public:
  explicit FinishedStatuses(std::size_t bound) : bound_(bound) {}

  bool empty() const { return live_ == 0; }

  void remember(const Action& action, std::size_t hash, ActionStatus status) {
    if (records_.size() < bound_) {
      records_.emplace_back();
      hashes_.push_back(0);
    }
    Record& record = records_[next_];
    if (record.live) --live_;
    record.type = typeid(action);
    record.id.assign(action.id().value);
    record.status = std::move(status);
    record.live = true;
    hashes_[next_] = hash;
    ++live_;
    next_ = (next_ + 1) % bound_;
  }

  /// The newest final status remembered for this action, taken out; none when there is none.
  std::optional<ActionStatus> take(const Action& action, std::size_t hash) {
    if (live_ == 0) return std::nullopt;
    const std::size_t n = records_.size();
    const std::type_index type = typeid(action);
    for (std::size_t back = 1; back <= n; ++back) {
      const std::size_t at = (next_ + n - back) % n;
      if (hashes_[at] != hash) continue;
      Record& record = records_[at];
      if (!record.live || record.type != type || record.id != action.id().value) continue;
      record.live = false;
      --live_;
      return std::exchange(record.status, ActionStatusIdle{});  // the slot holds no error afterwards
    }
    return std::nullopt;
  }

 private:
  struct Record {
    std::type_index type = typeid(void);
    std::string id;
    ActionStatus status;
    bool live = false;
  };
  const std::size_t bound_;
  std::vector<Record> records_;
  std::vector<std::size_t> hashes_;  // beside the records, so a walk reads one small array
  std::size_t next_ = 0;
  std::size_t live_ = 0;
};

/// A lock held for well under a microsecond at a time, by the callers of execute and by stage two
/// at once in a burst: a waiter spins briefly before it sleeps, since putting a thread to sleep
/// and waking it again costs far more than such a wait.
class BriefMutex {
 public:
  BriefMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
  }
  ~BriefMutex() { pthread_mutex_destroy(&mutex_); }
  BriefMutex(const BriefMutex&) = delete;
  BriefMutex& operator=(const BriefMutex&) = delete;
  void lock() { pthread_mutex_lock(&mutex_); }
  void unlock() { pthread_mutex_unlock(&mutex_); }
  bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }

 private:
  pthread_mutex_t mutex_;
};

/// An action on its way through the stages, with the error that already ended it, if any.
struct QueuedAction {
  ActionPtr action;
  /// Its key's hash (see StatusKey) and whether it is stored, both worked out once.
  std::size_t hash = 0;
  bool persistable = false;
  ActionError failure;
  /// The executor's generation when the action was accepted; an older one was stopped.
  std::uint64_t generation = 0;
};

}  // namespace

struct ActionExecutorImpl::State : std::enable_shared_from_this<State> {
  State(std::shared_ptr<ActionRepository> r, std::shared_ptr<ActionJobFactory> j, std::shared_ptr<Listener> l,
        platform::Executor e)
      : repository(std::move(r)), jobFactory(std::move(j)), listener(std::move(l)), executor(std::move(e)) {}

  const std::shared_ptr<ActionRepository> repository;
  const std::shared_ptr<ActionJobFactory> jobFactory;
  const std::shared_ptr<Listener> listener;
  const platform::Executor executor;

  // Stored actions that failed without an answer are run again once the service answers: at the
  // next success of any action, else by a timer that backs off while nothing answers.
  std::mutex retryMutex;
  bool awaitingService = false;
  // Whether a failure unanswered has been seen since the last success (the delay is backed off or
  // the service awaited): set and read by stage two only, so a success needs no lock otherwise.
  bool sinceUnanswered = false;
  std::optional<platform::TimerId> retryTimer;
  platform::Nanoseconds retryDelay = kFirstStoredRetryDelay;

  const platform::Channel<QueuedAction> stageOne{platform::Channel<QueuedAction>::Unlimited};
  const platform::Channel<QueuedAction> stageTwo{platform::Channel<QueuedAction>::Unlimited};
  // Actions sent to stage one and not yet handed on to stage two: counted before the send to
  // stage one, and let go only after the send to stage two, so an action that skips stage one
  // when it reads 0 (see enqueue) never overtakes one accepted before it.
  std::atomic<std::size_t> inStageOne{0};
  // Every action sent to stage two, counted after the send: stage two watches it for a moment
  // before it waits (see moreSoon).
  std::atomic<std::uint64_t> sentToStageTwo{0};

  // Raised by stopQueuedActions: every action accepted under an older value ends unrun.
  std::atomic<std::uint64_t> generation{0};
  bool isStopped(const QueuedAction& queued) const { return queued.generation != generation.load(); }

  // Set by shutdown: nothing is run from then on.
  std::atomic<bool> shutDown{false};

  // The pending list: every replacement of the published list runs under this lock, so
  // replacements from several threads are applied in one order and none is lost. The list's
  // value shares its nodes with the one before, so a change costs the same however long the list
  // is. An action joins the list after its status turned Executing and leaves it before its
  // final status is published. A lock of its own, not the statuses': in a burst the callers of
  // execute and stage two each hold one of the two, instead of taking turns at one.
  BriefMutex pendingMutex;
  const platform::MutableStateFlow<PendingActions> pending{PendingActions{}};
  // The value last published, kept here: only holders of pendingMutex replace it, so the next
  // replacement starts from this copy without taking the published value's own lock to read it.
  PendingActions pendingList;

  // Statuses: the check-and-set of execute and every change of the map run under this lock.
  mutable BriefMutex statusMutex;
  using Statuses = std::unordered_map<StatusKey, StatusEntry, StatusKeyHash, StatusKeyEqual>;
  Statuses statuses;
  // Nodes of dropped entries, emptied, for the next actions: entries are made on the callers'
  // threads and dropped on the stage-two worker, and a node freed on one thread for another to
  // allocate costs the allocator far more than one reused under the lock already held.
  static constexpr std::size_t kSpareEntries = 64;
  std::vector<Statuses::node_type> spareEntries;
  // Entries that were held by someone when last looked at and may be droppable later.
  std::vector<StatusKey> dropCandidates;
  std::size_t sweepAt = 64;
  std::size_t finishedSinceSweep = 0;
  FinishedStatuses finished{kRememberedFinishedStatuses};

  // --- statuses (call with statusMutex held) ---

  /// The action's entry, made when there is none: from its remembered final status when
  /// `fromRemembered` (an observer asks for it), else Idle (it is about to be set anyway; a stale
  /// remembered status is never read while the entry lives, and ages out of its bound).
  Statuses::iterator entryLocked(const StatusKey& key, bool* created, bool fromRemembered = true) {
    auto it = statuses.find(probeOf(key));
    if (it != statuses.end()) {
      *created = false;
      return it;
    }
    ActionStatus initial = ActionStatusIdle{};
    if (fromRemembered) {
      if (auto remembered = finished.take(*key.action, key.hash)) initial = std::move(*remembered);
    }
    *created = true;
    if (spareEntries.empty()) return statuses.emplace(key, StatusEntry(std::move(initial))).first;
    auto node = std::move(spareEntries.back());
    spareEntries.pop_back();
    node.key() = key;
    node.mapped() = StatusEntry(std::move(initial));
    return statuses.insert(std::move(node)).position;
  }

  /// Drops the entry when its action is not running and no one holds its value; true if dropped.
  bool dropIfUnobservedLocked(const StatusKey& key) {
    const auto it = statuses.find(probeOf(key));
    if (it == statuses.end()) return true;
    return dropIfUnobservedLocked(it);
  }
  bool dropIfUnobservedLocked(Statuses::iterator it) {
    const ActionStatus& status = it->second.value();
    if (std::holds_alternative<ActionStatusExecuting>(status)) return true;  // its end looks again
    if (it->second.isObservedElsewhere()) return false;
    if (isFinished(status)) finished.remember(*it->first.action, it->first.hash, status);
    auto node = statuses.extract(it);
    if (spareEntries.size() < kSpareEntries) {
      // Emptied at once: a spare node keeps neither the action (its body) nor a value alive.
      node.key().action = nullptr;
      node.mapped() = StatusEntry();
      spareEntries.push_back(std::move(node));
    }
    return true;
  }

  void considerDropLocked(Statuses::iterator it) {
    if (!dropIfUnobservedLocked(it)) dropCandidates.push_back(it->first);
    // Sweep when the candidates have piled up, and now and then anyway, so values whose
    // observers let go are not kept for the rest of a quiet session.
    if (dropCandidates.size() < sweepAt && (dropCandidates.empty() || ++finishedSinceSweep < 256)) return;
    finishedSinceSweep = 0;
    std::vector<StatusKey> kept;
    for (const auto& candidate : dropCandidates) {
      if (!dropIfUnobservedLocked(candidate)) kept.push_back(candidate);
    }
    dropCandidates = std::move(kept);
    // Amortised: the next sweep waits until the candidates have doubled.
    sweepAt = std::max<std::size_t>(64, dropCandidates.size() * 2);
  }

  /// Publishes the action's final status; `leavesPending` takes it off the pending list first,
  /// so whoever reacts to the status (a reader folding the pending actions into the stored data)
  /// never counts the action twice.
  void setFinalStatus(const QueuedAction& queued, ActionStatus status, bool leavesPending) {
    if (leavesPending) {
      std::lock_guard lock(pendingMutex);
      removePendingLocked(queued.action);
    }
    std::lock_guard lock(statusMutex);
    bool created = false;
    const auto it = entryLocked(StatusKey{queued.action, queued.hash}, &created);
    it->second.setValue(std::move(status));
    considerDropLocked(it);
  }

  // --- pending list (call with pendingMutex held) ---

  /// `unlessPresent`: not when an equal action is pending already (a stored action run again by
  /// the executor itself, whose failed run is still pending; executed again by a caller, an
  /// action enters the list a second time).
  void appendPendingLocked(const ActionPtr& action, bool unlessPresent) {
    if (unlessPresent && pendingList.contains([&](const ActionPtr& p) { return p == action || *p == *action; })) return;
    pendingList = pendingList.appended(action);
    pending.setValue(pendingList);
  }

  void removePendingLocked(const ActionPtr& action) {
    bool removed = false;
    auto next = pendingList.withoutFirst([&](const ActionPtr& p) { return p == action || *p == *action; }, &removed);
    if (!removed) return;
    pendingList = std::move(next);
    pending.setValue(pendingList);
  }

  // --- listener ---

  /// Runs one listener call; its error, if any, is returned for the caller to decide on.
  template <class F>
  ActionError notify(F call) {
    if (!listener) return nullptr;
    try {
      call(*listener);
      return nullptr;
    } catch (...) {
      auto error = actionErrorFrom(std::current_exception());
      return error;
    }
  }

  static platform::Task<void> stageOneLoop(std::shared_ptr<State> self) {
    for (;;) {
      self->storeQueued(co_await self->stageOne.receive());
      // What a burst queued meanwhile is taken without a wait each (no stage of this work
      // suspends); the shutdown is looked at between actions, as a wait would.
      while (!self->shutDown.load()) {
        auto more = self->stageOne.tryReceive();
        if (!more) break;
        self->storeQueued(std::move(*more));
      }
    }
  }

  /// Stage one for one action, then on to stage two.
  void storeQueued(QueuedAction queued) {
    if (isStopped(queued)) {
      // Stopped before it was stored: stage two ends it without storing or running it.
    } else if (!queued.failure) {
      try {
        onBeforeExecution(*queued.action);
      } catch (...) {
        queued.failure = actionErrorFrom(std::current_exception());
      }
    } else if (queued.persistable) {
      // Already failed (its listener refused it), but it must still survive to be replayed.
      try {
        onBeforeExecution(*queued.action);
      } catch (...) {
        // Its failure is already the action's status; a store that refused it too adds nothing.
      }
    }
    if (stageTwo.trySend(std::move(queued))) sentToStageTwo.fetch_add(1, std::memory_order_release);
    inStageOne.fetch_sub(1, std::memory_order_release);
  }

  /// Hands an accepted action to the pipeline; false once the executor is shut down (the queues
  /// are closed). Stage one has nothing to do for an action that is not stored, so such an action
  /// goes straight to stage two when nothing accepted before it is still in stage one: the order
  /// of acceptance holds, and the action costs one hand-off between threads instead of two.
  bool enqueue(QueuedAction queued) {
    if (inStageOne.load(std::memory_order_acquire) == 0 && !queued.persistable) {
      if (!stageTwo.trySend(std::move(queued))) return false;
      sentToStageTwo.fetch_add(1, std::memory_order_release);
      return true;
    }
    inStageOne.fetch_add(1, std::memory_order_acq_rel);
    if (stageOne.trySend(std::move(queued))) return true;
    inStageOne.fetch_sub(1, std::memory_order_release);
    return false;
  }

  // Stage two runs each action's job to its end before taking the next one. The steps before and
  // after the job are plain calls, so an action costs the loop no coroutine of its own.
  static platform::Task<void> stageTwoLoop(std::shared_ptr<State> self) {
    std::uint64_t taken = 0;
    for (;;) {
      QueuedAction queued = co_await self->stageTwo.receive();
      for (;;) {
        std::optional<ActionStatus> status;
        if (self->beginExecution(queued, status)) {
          std::exception_ptr error;
          try {
            ActionJob job = self->jobFactory->createActionJob(queued.action);
            if (!job) throw std::logic_error("No job for " + queued.action->getSerializedType());
            status = co_await job();
          } catch (...) {
            error = std::current_exception();
          }
          if (error) {
            // The executor itself being shut down ends the loop; any other error is the action's.
            if (platform::isCancellation(error)) {
              self->endCancelledJob(queued);
              co_await platform::checkCancellation();
            }
            status = ActionStatusFailed{actionErrorFrom(error)};
          } else if (!isFinished(*status)) {
            status = ActionStatusFailed{
                std::make_shared<const MessageError>("The job of " + queued.action->getSerializedType() +
                                                     " ended without a result (" + toString(*status) + ")")};
          }
        }
        if (status) self->endExecution(queued, std::move(*status));
        // What a burst queued meanwhile is taken without a wait; the shutdown is looked at
        // between actions, as a wait would.
        ++taken;
        if (self->shutDown.load()) break;
        auto more = self->stageTwo.tryReceive();
        if (!more && self->moreSoon(taken)) more = self->stageTwo.tryReceive();
        if (!more) break;
        queued = std::move(*more);
      }
      // Nothing of the last action is held while the loop waits.
      queued = QueuedAction{};
    }
  }

  /// Whether another action reaches stage two within a few microseconds, `taken` being how many
  /// it has taken so far. In a burst the next one is usually a fraction of a microsecond away,
  /// while a wait costs a thread's sleep and wake-up (several microseconds, and the caller of
  /// execute loses its core to the woken thread): so stage two watches the count for a moment
  /// before it waits. Bounded, so an idle executor holds no thread.
  bool moreSoon(std::uint64_t taken) const {
    for (int spin = 0; spin < kSpinsBeforeWait; ++spin) {
      if (sentToStageTwo.load(std::memory_order_acquire) != taken) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    return sentToStageTwo.load(std::memory_order_acquire) != taken;
  }
  static constexpr int kSpinsBeforeWait = 256;

  /// Stage two before the job: true when the job is to be run. Otherwise `status` is the
  /// action's end (it had already failed), or stays empty when the action has been dealt with
  /// here (it was stopped).
  bool beginExecution(const QueuedAction& queued, std::optional<ActionStatus>& status) {
    const ActionPtr& action = queued.action;
    if (isStopped(queued)) {
      // A stopped action must not come back in the next process either.
      if (queued.persistable) {
        try {
          repository->deleteAction(static_cast<const PersistableAction&>(*action));
        } catch (...) {
          // Still stored: the next process runs it, which is what a kept failure means.
        }
      }
      setFinalStatus(
          queued,
          ActionStatusFailed{std::make_shared<const MessageError>("Stopped before it ran: the local data was deleted")},
          true);
      return false;
    }
    ActionError failure = queued.failure;
    if (auto error = notify([&](Listener& l) { l.onActionDequeued(action); })) {
      if (!failure) failure = error;
    }
    if (!failure) return true;
    status = ActionStatusFailed{failure};
    return false;
  }

  /// A job cancelled by the shutdown ends its action, before the cancellation ends the loop; the
  /// cancelled action stays stored (when persistable) for the next process.
  void endCancelledJob(const QueuedAction& queued) {
    if (!shutDown.load()) return;
    setFinalStatus(
        queued,
        ActionStatusFailed{std::make_shared<const MessageError>("Cancelled: the action executor was shut down")},
        !queued.persistable);
  }

  /// Stage two after the job: the end-of-job rules.
  void endExecution(const QueuedAction& queued, ActionStatus status) {
    const ActionPtr& action = queued.action;
    const bool succeeded = std::holds_alternative<ActionStatusSucceeded>(status);
    notify([&](Listener& l) { l.onActionExecuted(action, succeeded); });

    const bool persistable = queued.persistable;
    if (persistable && succeeded) {
      // Deleted before the status is published, so an observer that sees Succeeded never finds
      // the action still stored; a failed delete keeps it stored and pending, as a failure.
      try {
        repository->deleteAction(static_cast<const PersistableAction&>(*action));
      } catch (...) {
        status = ActionStatusFailed{actionErrorFrom(std::current_exception())};
      }
    }
    const bool leavesPending = !persistable || std::holds_alternative<ActionStatusSucceeded>(status);
    const bool unanswered = persistable && failedUnanswered(status);
    const bool answered = std::holds_alternative<ActionStatusSucceeded>(status);
    setFinalStatus(queued, std::move(status), leavesPending);
    if (unanswered) {
      retryStoredLater();
    } else if (answered) {
      retryStoredIfAwaited();
    }
  }

  // --- stored actions run again ---

  /// Accepts `action` into stage one (see ActionExecutorImpl::execute); `retried` when the
  /// executor runs a stored action again itself.
  void accept(const ActionPtr& action, bool retried = false) {
    // Worked out before the lock, and once for the action's whole way through.
    QueuedAction queued{action, action->hash(), action->isPersistable(), nullptr, 0};
    {
      std::lock_guard lock(statusMutex);
      bool created = false;
      auto& status = entryLocked(StatusKey{action, queued.hash}, &created, false)->second;
      if (std::holds_alternative<ActionStatusExecuting>(status.value())) return;  // an equal one is running
      status.setValue(ActionStatusExecuting{});
    }
    {
      std::lock_guard lock(pendingMutex);
      appendPendingLocked(action, retried);
    }
    queued.generation = generation.load();
    if (!shutDown.load()) queued.failure = notify([&](Listener& l) { l.onActionEnqueued(action); });
    // What a refusing queue (a shut-down executor) has taken is made again from these.
    const std::size_t hash = queued.hash;
    const bool persistable = queued.persistable;
    const std::uint64_t acceptedIn = queued.generation;
    ActionError failure = queued.failure;
    if (!enqueue(std::move(queued)))
      endUnrun(QueuedAction{action, hash, persistable, std::move(failure), acceptedIn}, false);
  }

  /// Every stored action again, oldest first, as a new process would replay them; those queued
  /// or running are left where they are.
  void retryStored() {
    {
      std::lock_guard lock(retryMutex);
      awaitingService = false;
      if (retryTimer) platform::Clock::shared().cancel(*retryTimer);
      retryTimer.reset();
    }
    if (shutDown.load()) return;
    std::vector<PersistableActionPtr> stored;
    try {
      stored = repository->readDecodableActions();
    } catch (...) {
      return;  // the next answered request tries again
    }
    for (const auto& action : stored) accept(action, true);
  }

  void retryStoredIfAwaited() {
    if (!sinceUnanswered) return;
    sinceUnanswered = false;
    {
      std::lock_guard lock(retryMutex);
      retryDelay = kFirstStoredRetryDelay;
      if (!awaitingService) return;
    }
    retryStored();
  }

  void retryStoredLater() {
    sinceUnanswered = true;
    std::lock_guard lock(retryMutex);
    awaitingService = true;
    if (retryTimer || shutDown.load()) return;
    const auto delay = retryDelay;
    retryDelay = std::min<platform::Nanoseconds>(retryDelay * 2, kLastStoredRetryDelay);
    retryTimer = platform::Clock::shared().schedule(delay, executor, [weak = weak_from_this()] {
      const auto self = weak.lock();
      if (!self) return;
      {
        std::lock_guard held(self->retryMutex);
        self->retryTimer.reset();
      }
      self->retryStored();
    });
  }

  /// An action this executor will not run any more: caught in a queue by the shutdown, or
  /// executed after it. A persistable one stays stored for the next process unless it was
  /// stopped; `stored` says whether stage one has already been through it.
  void endUnrun(const QueuedAction& queued, bool stored) {
    const ActionPtr& action = queued.action;
    const bool stopped = isStopped(queued);
    if (queued.persistable) {
      try {
        if (stopped && stored) {
          repository->deleteAction(static_cast<const PersistableAction&>(*action));
        } else if (!stopped && !stored) {
          onBeforeExecution(*action);
        }
      } catch (...) {
        // The status below is the outcome either way; the executor writes no log lines.
      }
    }
    setFinalStatus(
        queued, ActionStatusFailed{std::make_shared<const MessageError>("Not run: the action executor was shut down")},
        !queued.persistable || stopped);
  }

  // --- stages ---

  /// Stage one: stores a persistable action; a property-mutating one then supersedes the older
  /// stored actions on the same entity and property (never newer ones).
  void onBeforeExecution(const Action& action) {
    const auto* persistable = dynamic_cast<const PersistableAction*>(&action);
    if (!persistable) return;
    repository->writeAction(*persistable);
    const auto* mutating = action.asPropertyMutating();
    if (!mutating) return;
    const auto entityId = mutating->getEntityId();
    const auto propertyKey = mutating->getPropertyKey();
    for (const auto& stored : repository->readDecodableActions()) {
      if (*stored == action) break;
      const auto* other = stored->asPropertyMutating();
      if (other && other->getEntityId() == entityId && other->getPropertyKey() == propertyKey) {
        repository->deleteAction(*stored);
      }
    }
  }
};

ActionExecutorImpl::ActionExecutorImpl(std::shared_ptr<ActionRepository> repository,
                                       std::shared_ptr<ActionJobFactory> jobFactory, std::shared_ptr<Listener> listener,
                                       platform::Executor executor)
    : state_(std::make_shared<State>(std::move(repository), std::move(jobFactory), std::move(listener), executor)),
      scope_(std::make_unique<platform::CoroutineScope>(std::move(executor))) {
  if (!state_->repository) throw std::invalid_argument("ActionExecutorImpl needs an action repository");
  if (!state_->jobFactory) throw std::invalid_argument("ActionExecutorImpl needs a job factory");
  scope_->launch(State::stageOneLoop(state_));
  scope_->launch(State::stageTwoLoop(state_));
  for (const auto& stored : state_->repository->readDecodableActions()) execute(stored);
}

ActionExecutorImpl::~ActionExecutorImpl() {
  // Cancelling alone would leave a job (a transfer, a store write) running on the pool after its
  // owner, and after the process's statics at quit.
  shutdown();
}

void ActionExecutorImpl::shutdown() {
  if (state_->shutDown.exchange(true)) return;
  {
    std::lock_guard lock(state_->retryMutex);
    if (state_->retryTimer) platform::Clock::shared().cancel(*state_->retryTimer);
    state_->retryTimer.reset();
  }
  scope_->cancelAndJoin();
  // Closed only once the loops have ended, so every action is either in a queue now (taken
  // below) or refused by a closed queue in execute (which ends it the same way).
  state_->stageOne.close();
  state_->stageTwo.close();
  while (auto queued = state_->stageTwo.tryReceive()) state_->endUnrun(*queued, true);
  while (auto queued = state_->stageOne.tryReceive()) state_->endUnrun(*queued, false);
}

void ActionExecutorImpl::execute(ActionPtr action) {
  if (!action) throw std::invalid_argument("ActionExecutor::execute needs an action");
  state_->accept(action);
}

void ActionExecutorImpl::retryStoredActions() { state_->retryStored(); }

platform::StateFlow<PendingActions> ActionExecutorImpl::observePendingActions() {
  return state_->pending.asStateFlow();
}

platform::StateFlow<ActionStatus> ActionExecutorImpl::observeStatus(const ActionPtr& action) {
  if (!action) throw std::invalid_argument("ActionExecutor::observeStatus needs an action");
  std::lock_guard lock(state_->statusMutex);
  bool created = false;
  const StatusKey key{action, action->hash()};
  platform::StateFlow<ActionStatus> flow = state_->entryLocked(key, &created)->second.asStateFlow();
  // An entry made only to be observed may be dropped again once its observer lets go.
  if (created) state_->dropCandidates.push_back(key);
  return flow;
}

void ActionExecutorImpl::stopQueuedActions() { state_->generation.fetch_add(1); }

std::size_t ActionExecutorImpl::retainedStatusCount() const {
  std::lock_guard lock(state_->statusMutex);
  return state_->statuses.size();
}

}  // namespace murra::v2::action
