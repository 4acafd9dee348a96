// The executor under faults: a job, the dispatcher, the store or the listener raising an error
// ends only that action, as Failed with that error, and the next action still runs. Status values
// of finished actions nobody holds are dropped, so a long session does not keep every action.
#include "ExecutorTestSupport.h"
#include "LocalIdSupport.h"

#include <v2/action/ActionTest.h>
#include <v2/network/NetworkException.h>
#include <v2/post/PostAction.h>
#include <v2/project/ProjectAction.h>

#include <core/MurraLog.h>

#include <Platform/Core/Log.h>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace murra::v2::action {
namespace {

using models::LocalId;
using C = models::MurraEntityCollection;

/// A store that refuses writes while `failWrites` is set.
class RefusingStore final : public ActionRepository {
 public:
  explicit RefusingStore(std::shared_ptr<ActionRepository> inner)
      : ActionRepository(std::make_shared<core::RepositoryDevToolImpl>()), inner_(std::move(inner)) {}
  bool failWrites = false;
  bool failDeletes = false;
  void clear() override { inner_->clear(); }
  void deleteAction(const PersistableAction& a) override {
    if (failDeletes) throw std::runtime_error("disk I/O error on delete");
    inner_->deleteAction(a);
  }
  std::vector<PersistableActionPtr> readActions() override { return inner_->readActions(); }
  std::vector<PersistableActionPtr> readDecodableActions() override { return inner_->readDecodableActions(); }
  void writeAction(const PersistableAction& a) override {
    if (failWrites) throw std::runtime_error("disk full on write");
    inner_->writeAction(a);
  }

 private:
  std::shared_ptr<ActionRepository> inner_;
};

class RefusingListener final : public ActionExecutorImpl::Listener {
 public:
  std::string refuse;  // "enqueued", "dequeued", "executed" or empty
  int executed = 0;
  void onActionEnqueued(const ActionPtr&) override {
    if (refuse == "enqueued") throw std::runtime_error("listener refused enqueued");
  }
  void onActionDequeued(const ActionPtr&) override {
    if (refuse == "dequeued") throw std::runtime_error("listener refused dequeued");
  }
  void onActionExecuted(const ActionPtr&, bool) override {
    ++executed;
    if (refuse == "executed") throw std::runtime_error("listener refused executed");
  }
};

TEST(ExecutorFaults, AnErrorEndsOnlyItsActionAsFailed) {
  struct Case {
    std::string fault;
    std::string status;  // of the faulty persistable action
    bool stored;         // it is still in the store afterwards
    bool pending;        // it is still pending afterwards
    bool jobRan;
  };
  const Case cases[] = {
      {"job throws", "Failed(error=job exploded)", true, true, true},
      {"no job", "Failed(error=dispatcher exploded)", true, true, false},
      {"job ends idle", "Failed(error=The job of post_action_archive ended without a result (Idle))", true, true, true},
      {"write fails", "Failed(error=disk full on write)", false, true, false},
      {"delete fails", "Failed(error=disk I/O error on delete)", true, true, true},
      {"enqueued listener", "Failed(error=listener refused enqueued)", true, true, false},
      {"dequeued listener", "Failed(error=listener refused dequeued)", true, true, false},
      // The work is done; the listener's error is dropped.
      {"executed listener", "Succeeded", false, false, true},
  };
  // The executor writes no log lines, not even for these faults or its shutdown (the status is
  // the outcome): every line of its package is captured, with the destination installed.
  struct Capture {
    bool installedHere = core::installConsoleLogDestination();
    std::mutex mutex;
    std::vector<std::string> lines;
    Capture() {
      platform::setLogSink([this](const platform::LogRecord& r) {
        std::lock_guard lock(mutex);
        if (r.category == "Actions") lines.push_back(r.message);  // the executor's package
      });
    }
    ~Capture() {
      platform::setLogSink({});
      if (installedHere) core::uninstallConsoleLogDestinationForTesting();
    }
  } capture;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    test::ExecutorHarness h;
    auto store = std::make_shared<RefusingStore>(h.repository);
    auto listener = std::make_shared<RefusingListener>();
    h.repository = store;
    h.listener = listener;
    h.restart();

    const auto faulty = std::make_shared<PostAction::Archive>(L("faulty"), L("p"));
    const auto next = std::make_shared<PostAction::Archive>(L("next"), L("q"));
    bool jobRan = false;
    h.jobs->override = [&](const ActionPtr& a) -> ActionJob {
      if (a != faulty) return []() -> platform::Task<ActionStatus> { co_return ActionStatusSucceeded{}; };
      if (c.fault == "no job") throw std::runtime_error("dispatcher exploded");
      return [&jobRan, fault = c.fault]() -> platform::Task<ActionStatus> {
        jobRan = true;
        if (fault == "job throws") throw std::runtime_error("job exploded");
        if (fault == "job ends idle") co_return ActionStatusIdle{};
        co_return ActionStatusSucceeded{};
      };
    };
    store->failWrites = c.fault == "write fails";
    store->failDeletes = c.fault == "delete fails";
    if (c.fault.ends_with("listener")) listener->refuse = c.fault.substr(0, c.fault.find(' '));

    h.executor->execute(faulty);
    h.loop.runUntilIdle();
    store->failWrites = store->failDeletes = false;
    listener->refuse.clear();
    h.executor->execute(next);
    h.loop.runUntilIdle();

    EXPECT_EQ(toString(h.executor->observeStatus(faulty).value()), c.status);
    EXPECT_EQ(jobRan, c.jobRan);
    const auto ids = h.storedIds();
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "faulty") != ids.end(), c.stored);
    const auto pending = h.executor->observePendingActions().value();
    EXPECT_EQ(pending.size(), c.pending ? 1u : 0u);
    // The loops are alive: the next action ran and is gone.
    EXPECT_EQ(h.executor->observeStatus(next).value(), ActionStatus(ActionStatusSucceeded{}));
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "next"), ids.end());
    EXPECT_EQ(listener->executed, 2);
    h.executor->execute(std::make_shared<PostAction::Archive>(L("left"), L("r")));
    h.executor->shutdown();
  }
  std::lock_guard lock(capture.mutex);
  EXPECT_EQ(capture.lines, std::vector<std::string>{});
}

TEST(ExecutorFaults, TheErrorObjectOfAThrowingJobIsTheActionsError) {
  test::ExecutorHarness h;
  h.restart();
  struct CustomError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  h.jobs->override = [](const ActionPtr&) -> ActionJob {
    return []() -> platform::Task<ActionStatus> {
      throw CustomError("custom");
      co_return ActionStatusSucceeded{};
    };
  };
  const auto wait = std::make_shared<ActionTest::Wait>(0, true);
  h.executor->execute(wait);
  h.loop.runUntilIdle();
  const auto status = h.executor->observeStatus(wait).value();
  ASSERT_TRUE(std::holds_alternative<ActionStatusFailed>(status));
  EXPECT_NE(dynamic_cast<const CustomError*>(std::get<ActionStatusFailed>(status).error.get()), nullptr);
}

TEST(ExecutorMemory, FinishedActionsNobodyHoldsAreDroppedYetStillAnswer) {
  test::ExecutorHarness h;
  h.jobs->immediate = true;
  h.restart();

  const auto watched = std::make_shared<ActionTest::Wait>(0, true);
  auto held = h.executor->observeStatus(watched);
  h.executor->execute(watched);
  for (int i = 0; i < 5000; ++i) h.executor->execute(std::make_shared<ActionTest::Wait>(0, i % 2 == 0));
  h.loop.runUntilIdle();

  // Only the value someone holds is kept, and it saw the end.
  EXPECT_EQ(h.executor->retainedStatusCount(), 1u);
  EXPECT_EQ(held.value(), ActionStatus(ActionStatusSucceeded{}));
  EXPECT_TRUE(h.executor->observePendingActions().value().empty());

  // A recently finished action still reads its final status, not Idle.
  const auto recent = std::make_shared<ActionTest::Wait>(0, false);
  h.executor->execute(recent);
  h.loop.runUntilIdle();
  EXPECT_EQ(toString(h.executor->observeStatus(recent).value()), "Failed(error=An error occurred.)");

  // Once its holder lets go, the watched value goes too (swept as later actions finish).
  held = h.executor->observeStatus(recent);  // drops the watched handle, keeps one on `recent`
  for (int i = 0; i < 300; ++i) h.executor->execute(std::make_shared<ActionTest::Wait>(0, true));
  h.loop.runUntilIdle();
  EXPECT_EQ(h.executor->retainedStatusCount(), 1u);
  EXPECT_EQ(h.executor->observeStatus(watched).value(), ActionStatus(ActionStatusSucceeded{}));
}

// An action run again after it was dropped is remembered again: a later observer reads the end of
// its last run, never that of an earlier one still within the bound.
TEST(ExecutorMemory, AnActionRunAgainAnswersItsLastFinalStatus) {
  const ActionStatus failed = ActionStatusFailed{ActionTest::Wait::sharedError()};
  const ActionStatus succeeded = ActionStatusSucceeded{};
  const std::vector<std::vector<ActionStatus>> runs = {
      {failed, succeeded}, {succeeded, failed}, {failed, succeeded, failed}};
  for (const auto& ends : runs) {
    SCOPED_TRACE(ends.size());
    test::ExecutorHarness h;
    h.restart();
    const auto action = std::make_shared<ActionTest::Wait>(L("again"), 0, true);
    for (const ActionStatus& end : ends) {
      h.executor->execute(action);
      h.loop.runUntilIdle();
      h.jobs->finish("again", end);
      h.loop.runUntilIdle();
      ASSERT_EQ(h.executor->retainedStatusCount(), 0u) << "dropped once it finished";
    }
    EXPECT_EQ(h.executor->observeStatus(action).value(), ends.back());
  }
}

// The remembered final statuses are a bound of the most recent ones: each action keeps its own
// status while the remembered ones are replaced, and the oldest beyond the bound read Idle.
TEST(ExecutorMemory, TheLastFinishedStatusesStayAnswerableAsOlderOnesAgeOut) {
  test::ExecutorHarness h;
  h.jobs->immediate = true;
  h.restart();

  constexpr std::size_t kBound = ActionExecutorImpl::kRememberedFinishedStatuses;
  const std::size_t total = 3 * kBound;
  std::vector<ActionPtr> actions;
  for (std::size_t i = 0; i < total; ++i) {
    actions.push_back(std::make_shared<ActionTest::Wait>(0, i % 3 != 0));
    h.executor->execute(actions.back());
  }
  h.loop.runUntilIdle();
  EXPECT_EQ(h.executor->retainedStatusCount(), 0u);

  const auto statusOf = [&](std::size_t i) { return toString(h.executor->observeStatus(actions[i]).value()); };
  const auto finalOf = [](std::size_t i) {
    return i % 3 != 0 ? std::string("Succeeded") : std::string("Failed(error=An error occurred.)");
  };
  for (const std::size_t i : {std::size_t{0}, kBound, total - kBound - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(statusOf(i), "Idle");
  }
  for (std::size_t i = total - kBound; i < total; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(statusOf(i), finalOf(i));
  }
}

TEST(ExecutorStop, QueuedActionsEndUnrunAndUnstoredWhileTheRunningJobFinishes) {
  test::ExecutorHarness h;
  h.restart();
  const auto running = std::make_shared<ActionTest::Wait>(L("running"), 0, true);
  const auto queuedLike = std::make_shared<PostAction::Like>(L("queued-like"), L("post"));
  const auto queuedWait = std::make_shared<ActionTest::Wait>(L("queued-wait"), 0, true);
  auto likeStatus = h.executor->observeStatus(queuedLike);
  for (const ActionPtr& a : std::vector<ActionPtr>{running, queuedLike, queuedWait}) h.executor->execute(a);
  h.loop.runUntilIdle();
  ASSERT_EQ(h.jobs->started, std::vector<std::string>{"running"});
  ASSERT_EQ(h.storedIds(), std::vector<std::string>{"queued-like"}) << "stored before it was stopped";

  h.executor->stopQueuedActions();
  h.jobs->finish("running", ActionStatusSucceeded{});
  h.loop.runUntilIdle();
  EXPECT_EQ(h.jobs->started, std::vector<std::string>{"running"}) << "no queued job ran";
  EXPECT_EQ(toString(likeStatus.value()), "Failed(error=Stopped before it ran: the local data was deleted)");
  EXPECT_TRUE(h.storedIds().empty()) << "a stopped action is not replayed by the next process";
  EXPECT_TRUE(h.executor->observePendingActions().value().empty());

  const auto later = std::make_shared<ActionTest::Wait>(L("later"), 0, true);
  h.executor->execute(later);
  h.loop.runUntilIdle();
  EXPECT_EQ(h.jobs->started, (std::vector<std::string>{"running", "later"})) << "later actions run as usual";
}

// Saves made offline: a stored action that failed without an answer (the service down) is run
// again as soon as the service answers (another action succeeds), not only by the next process;
// while nothing answers, a timer tries again, backing off. A refusal (an HTTP status) waits for
// the next process as before.
TEST(ExecutorFaults, AStoredActionFailedUnansweredRunsAgainWhenTheServiceAnswers) {
  using namespace std::chrono_literals;
  const ActionStatus unanswered = ActionStatusFailed{
      std::make_shared<const network::NetworkException>(-1, "unknown", "cannot connect")};
  const ActionStatus refused = ActionStatusFailed{
      std::make_shared<const network::NetworkException>(400, "bad_request", "no")};
  test::ExecutorHarness h;
  h.restart();
  const auto update = std::make_shared<ProjectAction::Update>(L("upd"), L("j"), R"({"v":1})",
                                                              ProjectAction::RemoteFileEntryIds{});
  const auto fetch = std::make_shared<PostAction::GetCollection>(L("fetch"), C::Post::Recent{}, 10, false,
                                                                 std::nullopt);
  h.executor->execute(update);
  h.loop.runUntilIdle();
  h.jobs->finish("upd", unanswered);
  h.loop.runUntilIdle();
  EXPECT_EQ(h.storedIds(), std::vector<std::string>{"upd"});
  EXPECT_EQ(h.jobs->started, std::vector<std::string>{"upd"}) << "not run again at once";

  h.executor->execute(fetch);
  h.loop.runUntilIdle();
  h.jobs->finish("fetch", ActionStatusSucceeded{});
  h.loop.runUntilIdle();
  EXPECT_EQ(h.jobs->started, (std::vector<std::string>{"upd", "fetch", "upd"}))
      << "run again once the service answered";
  ASSERT_EQ(h.executor->observePendingActions().value().size(), 1u) << "still one pending action";
  h.jobs->finish("upd", ActionStatusSucceeded{});
  h.loop.runUntilIdle();
  EXPECT_TRUE(h.storedIds().empty());
  EXPECT_TRUE(h.executor->observePendingActions().value().empty());

  // Nothing else answers: the timer tries again after 5 s, then after 10 s more.
  const auto archive = std::make_shared<PostAction::Archive>(L("arch"), L("a"));
  h.jobs->started.clear();
  h.executor->execute(archive);
  h.loop.runUntilIdle();
  h.jobs->finish("arch", unanswered);
  h.loop.runUntilIdle();
  h.loop.advance(kFirstStoredRetryDelay - 1ms);
  EXPECT_EQ(h.jobs->started.size(), 1u);
  h.loop.advance(1ms);
  EXPECT_EQ(h.jobs->started.size(), 2u) << "tried again by the timer";
  h.jobs->finish("arch", unanswered);
  h.loop.runUntilIdle();
  h.loop.advance(kFirstStoredRetryDelay * 2 - 1ms);
  EXPECT_EQ(h.jobs->started.size(), 2u) << "the delay doubles while nothing answers";
  h.loop.advance(1ms);
  EXPECT_EQ(h.jobs->started.size(), 3u);
  h.jobs->finish("arch", refused);
  h.loop.runUntilIdle();
  h.loop.advance(kLastStoredRetryDelay * 2);
  EXPECT_EQ(h.jobs->started.size(), 3u) << "a refusal is not tried again in this process";
  EXPECT_EQ(h.storedIds(), std::vector<std::string>{"arch"}) << "but stays stored for the next";
}

}  // namespace
}  // namespace murra::v2::action
