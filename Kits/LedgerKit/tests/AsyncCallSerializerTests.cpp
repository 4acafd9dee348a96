// The serialized task runner: operations one at a time in hand-in order, and waiters that get the
// outcome of the last operation of the whole run.
#include <LedgerKit/LedgerKitTaskSerializer.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvik::ledger {
namespace {

using platform::Continuation;
using platform::TaskHandle;
using platform::test::TestLoop;

/// Operations that start when the runner starts them and end when the test says so.
class GatedOperations {
 public:
  AsyncCallSerializer<int>::Operation make(std::string name) {
    return [this, name] {
      return platform::withContinuation<int>([this, name](Continuation<int> gate) {
        started.push_back(name);
        gates.push_back(std::move(gate));
      });
    };
  }
  void finish(std::size_t index, std::optional<int> value) {
    if (value) {
      gates.at(index).resume(*value);
    } else {
      gates.at(index).resumeThrowing(std::make_exception_ptr(std::runtime_error("failed")));
    }
  }

  std::vector<std::string> started;
  std::vector<Continuation<int>> gates;
};

/// What a caller of addTask ended with: its value, or "error".
std::string outcomeOf(TestLoop& loop, const TaskHandle<int>& handle) {
  try {
    return std::to_string(loop.await(handle.value()));
  } catch (const std::runtime_error&) {
    return "error";
  }
}

TEST(AsyncCallSerializerTests, IdleRunnerAnswersNoneAtOnceAndStartsAnOperationAtOnce) {
  TestLoop loop;
  auto runner = AsyncCallSerializer<int>::make(loop.executor());
  EXPECT_EQ(loop.await(runner->lastestUpcomingResult()), std::nullopt);

  GatedOperations ops;
  auto a = platform::spawn(loop.executor(), runner->addTask(ops.make("A")));
  loop.runUntil([&] { return ops.started.size() == 1; });
  ops.finish(0, 7);
  EXPECT_EQ(outcomeOf(loop, a), "7");
  EXPECT_FALSE(runner->isBusy());
}

struct RunCase {
  const char* name;
  std::optional<int> a, b, c;  // none: the operation fails
  std::optional<int> waiterGets;
  const char* callers;  // what the callers of A, B and C end with
};

class AsyncCallSerializerRunTests : public ::testing::TestWithParam<RunCase> {};

TEST_P(AsyncCallSerializerRunTests, RunsInOrderAndWaitersGetTheLastOutcome) {
  const RunCase& c = GetParam();
  TestLoop loop;
  auto runner = AsyncCallSerializer<int>::make(loop.executor());
  GatedOperations ops;

  auto a = platform::spawn(loop.executor(), runner->addTask(ops.make("A")));
  loop.runUntil([&] { return ops.started.size() == 1; });
  // Two waiters register while only A runs; B and C are handed in after them and lengthen the run.
  auto firstWaiter = platform::spawn(loop.executor(), runner->lastestUpcomingResult());
  auto secondWaiter = platform::spawn(loop.executor(), runner->lastestUpcomingResult());
  auto b = platform::spawn(loop.executor(), runner->addTask(ops.make("B")));
  auto cc = platform::spawn(loop.executor(), runner->addTask(ops.make("C")));
  loop.runUntilIdle();
  EXPECT_EQ(ops.started, std::vector<std::string>{"A"}) << "B waits for A";

  const std::optional<int> outcomes[] = {c.a, c.b, c.c};
  for (std::size_t i = 0; i < 3; ++i) {
    loop.runUntil([&] { return ops.started.size() == i + 1; });
    EXPECT_FALSE(firstWaiter.isDone()) << "a waiter is resumed only when the runner drains";
    ops.finish(i, outcomes[i]);
  }

  EXPECT_EQ(ops.started, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(outcomeOf(loop, a) + "," + outcomeOf(loop, b) + "," + outcomeOf(loop, cc), c.callers);
  EXPECT_EQ(loop.await(firstWaiter.value()), c.waiterGets);
  EXPECT_EQ(loop.await(secondWaiter.value()), c.waiterGets);
  EXPECT_EQ(loop.await(runner->lastestUpcomingResult()), std::nullopt) << "idle again";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AsyncCallSerializerRunTests,
                         ::testing::Values(RunCase{"AllSucceed", 1, 2, 3, 3, "1,2,3"},
                                           RunCase{"LastFails", 1, 2, std::nullopt, std::nullopt, "1,2,error"},
                                           RunCase{"MiddleFailsAndTheNextStillRuns", 1, std::nullopt, 3, 3,
                                                   "1,error,3"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(AsyncCallSerializerTests, WaiterOfALoneOperationGetsItsValue) {
  TestLoop loop;
  auto runner = AsyncCallSerializer<int>::make(loop.executor());
  GatedOperations ops;
  auto a = platform::spawn(loop.executor(), runner->addTask(ops.make("A")));
  loop.runUntil([&] { return ops.started.size() == 1; });
  auto waiter = platform::spawn(loop.executor(), runner->lastestUpcomingResult());
  loop.runUntilIdle();
  ops.finish(0, 5);
  EXPECT_EQ(loop.await(waiter.value()), 5);
  EXPECT_EQ(outcomeOf(loop, a), "5");
}

}  // namespace
}  // namespace orvik::ledger
