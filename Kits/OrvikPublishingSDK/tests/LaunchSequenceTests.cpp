// Launch sequences: strict order, asynchronous completion, synchronous steps, re-runs, duplicates,
// steps that complete twice or never, and the dynamic-screen loading step around a sequence.
#include <OrvikPublishingSDK/DynamicScreenLaunchSequence.h>
#include <OrvikPublishingSDK/MergedLaunchSequence.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvik {
namespace {

using Log = std::vector<std::string>;

// A step that records its starts and completes as told: at once from inside startOn, twice,
// later when the test says so, or never (dropping its handler).
class Step : public LaunchSequence {
 public:
  // Later parks the handler in pending_ until complete() is called; Drop stores nothing, so the
  // step's copy of the handler is destroyed without having been called.
  enum class Mode { Synchronous, Twice, Later, Drop };

  Step(std::string name, std::shared_ptr<Log> log, Mode mode = Mode::Later)
      : name_(std::move(name)), log_(std::move(log)), mode_(mode) {}

  void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
               std::function<void()> completionHandler) override {
    EXPECT_EQ(viewController, nullptr);
    EXPECT_TRUE(platform::RunLoop::main().isCurrent()) << name_ << " started off the main loop";
    // The start and returned entries bracket the handler call, so whatever a handler runs
    // synchronously would be logged between them. The expected logs rely on this to show that a
    // step was not started from inside the previous one's handler.
    log_->push_back(name_ + " start");
    switch (mode_) {
      case Mode::Synchronous:
        completionHandler();
        break;
      case Mode::Twice:
        completionHandler();
        completionHandler();
        break;
      case Mode::Later:
        pending_.push_back(std::move(completionHandler));
        break;
      case Mode::Drop:
        break;
    }
    log_->push_back(name_ + " returned");
  }

  /// Completes the oldest pending start.
  void complete() {
    ASSERT_FALSE(pending_.empty()) << name_ << " has nothing to complete";
    // The handler is taken out of the queue before it is called, so a call that leads to another
    // start of this step can append to pending_ without disturbing the entry in use, and each
    // stored handler is used once.
    auto handler = std::move(pending_.front());
    pending_.erase(pending_.begin());
    handler();
  }
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  std::string name_;
  std::shared_ptr<Log> log_;
  Mode mode_;
  std::vector<std::function<void()>> pending_;
};

class LaunchSequenceTest : public ::testing::Test {
 protected:
  std::shared_ptr<Step> step(const std::string& name, Step::Mode mode = Step::Mode::Later) {
    return std::make_shared<Step>(name, log, mode);
  }
  // Starts `sequence` and records its completion in the log.
  void start(const std::shared_ptr<LaunchSequence>& sequence, const std::string& name = "merged") {
    // The name is captured by value because it may be the temporary made for the default argument,
    // which is gone by the time a later completion runs. The fixture is captured as a pointer, so
    // it must outlive the run.
    sequence->startOn(nullptr, [this, name] {
      EXPECT_TRUE(platform::RunLoop::main().isCurrent());
      log->push_back(name + " done");
    });
    // A completion from within startOn would put its done entry ahead of this one.
    log->push_back(name + " startOn returned");
  }

  platform::test::TestLoop t;
  std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(LaunchSequenceTest, EmptySequenceCompletesOnceAndNotFromWithinStartOn) {
  auto merged = MergedLaunchSequence::create({});
  start(merged);
  // The loop has not turned since start, so the completion must still be outstanding.
  EXPECT_EQ(*log, Log{"merged startOn returned"});
  t.runUntilIdle();
  EXPECT_EQ(*log, (Log{"merged startOn returned", "merged done"}));
}

TEST_F(LaunchSequenceTest, EachStepStartsOnlyAfterThePreviousCompleted) {
  auto a = step("A");
  auto b = step("B");
  auto c = step("C");
  auto merged = MergedLaunchSequence::create({a, b, c});
  start(merged);
  t.runUntilIdle();
  // startOn itself starts no step: A begins on a later turn of the loop.
  EXPECT_EQ(*log, (Log{"merged startOn returned", "A start", "A returned"}));

  log->clear();
  a->complete();
  EXPECT_TRUE(log->empty()) << "B started from within A's completion handler";
  t.runUntilIdle();
  EXPECT_EQ(*log, (Log{"B start", "B returned"}));

  log->clear();
  b->complete();
  t.runUntilIdle();
  c->complete();
  t.runUntilIdle();
  EXPECT_EQ(*log, (Log{"C start", "C returned", "merged done"}));
}

TEST_F(LaunchSequenceTest, SynchronousCompletionKeepsTheOrder) {
  auto merged = MergedLaunchSequence::create({step("A", Step::Mode::Synchronous), step("B", Step::Mode::Synchronous)});
  start(merged);
  t.runUntilIdle();
  // Handlers called inside startOn must not nest the steps. Nested starts would log A start, B
  // start, B returned, A returned.
  EXPECT_EQ(*log, (Log{"merged startOn returned", "A start", "A returned", "B start", "B returned", "merged done"}));
}

TEST_F(LaunchSequenceTest, CompletionFromAnotherThreadResumesOnTheMainLoop) {
  auto a = step("A");
  auto merged = MergedLaunchSequence::create({a, step("B", Step::Mode::Synchronous)});
  start(merged);
  t.runUntilIdle();
  // complete() calls the run's handler on the worker thread. Joining before the loop runs again
  // keeps the log and the pending list from being touched by two threads at once.
  std::thread completer([&] { a->complete(); });
  completer.join();
  // back() needs a non-empty log, which holds here: three entries were written before the thread
  // started.
  t.runUntil([&] { return log->back() == "merged done"; });
  // Step asserts it is started on the main loop; the completion asserts the same.
  EXPECT_EQ(*log, (Log{"merged startOn returned", "A start", "A returned", "B start", "B returned", "merged done"}));
}

TEST_F(LaunchSequenceTest, RunningAgainRunsEveryStepAgainAndAddedStepsJoinTheNextRun) {
  auto a = step("A");
  auto merged = MergedLaunchSequence::create({a});
  start(merged, "first");
  t.runUntilIdle();
  merged->addSequence(step("D", Step::Mode::Synchronous));  // added during the first run
  a->complete();
  t.runUntilIdle();
  // D is missing although it was added while A was still pending: a run works through the steps
  // listed when it began.
  EXPECT_EQ(*log, (Log{"first startOn returned", "A start", "A returned", "first done"}));

  log->clear();
  start(merged, "second");
  t.runUntilIdle();
  a->complete();
  t.runUntilIdle();
  EXPECT_EQ(*log, (Log{"second startOn returned", "A start", "A returned", "D start", "D returned", "second done"}));
  EXPECT_EQ(merged->subsequences().size(), 2u);
}

TEST_F(LaunchSequenceTest, TheSameStepListedTwiceRunsTwiceOneAfterTheOther) {
  auto a = step("A");
  auto merged = MergedLaunchSequence::create({a, a});
  start(merged);
  t.runUntilIdle();
  // One pending handler, not two, shows that the second listing waits for the first to complete.
  EXPECT_EQ(a->pendingCount(), 1u);
  a->complete();
  t.runUntilIdle();
  EXPECT_EQ(a->pendingCount(), 1u);
  a->complete();
  t.runUntilIdle();
  EXPECT_EQ(*log, (Log{"merged startOn returned", "A start", "A returned", "A start", "A returned", "merged done"}));
}

TEST_F(LaunchSequenceTest, ASecondCompletionOfAStepIsRefused) {
  auto b = step("B");
  auto merged = MergedLaunchSequence::create({step("A", Step::Mode::Twice), b, step("C", Step::Mode::Synchronous)});
  start(merged);
  t.runUntilIdle();
  // The extra call did not skip B: the run waits for B's own completion.
  EXPECT_EQ(*log, (Log{"merged startOn returned", "A start", "A returned", "B start", "B returned"}));
  b->complete();
  t.runUntilIdle();
  EXPECT_EQ(log->back(), "merged done");
  EXPECT_EQ(std::count(log->begin(), log->end(), "C start"), 1);
}

TEST_F(LaunchSequenceTest, NestedSequencesRunInOrder) {
  // A merged sequence is itself a step, and it completes after its own last step, so C waits for
  // B.
  auto inner = MergedLaunchSequence::create({step("A", Step::Mode::Synchronous), step("B", Step::Mode::Synchronous)});
  auto merged = MergedLaunchSequence::create({inner, step("C", Step::Mode::Synchronous)});
  start(merged);
  t.runUntilIdle();
  EXPECT_EQ(*log, (Log{"merged startOn returned", "A start", "A returned", "B start", "B returned", "C start",
                       "C returned", "merged done"}));
}

TEST_F(LaunchSequenceTest, TheRunKeepsTheSequenceAlive) {
  auto a = step("A");
  auto merged = MergedLaunchSequence::create({a});
  std::weak_ptr<MergedLaunchSequence> watch = merged;
  start(merged);
  // This drops the test's own reference before any step has started; from here the run must hold
  // the sequence, and the weak pointer shows when it lets go.
  merged.reset();
  t.runUntilIdle();
  EXPECT_FALSE(watch.expired());
  a->complete();
  t.runUntilIdle();
  EXPECT_EQ(log->back(), "merged done");
  // Still alive here would mean that something kept a reference after the run had finished, such
  // as a handler cycle.
  EXPECT_TRUE(watch.expired());
}

TEST_F(LaunchSequenceTest, AStepThatDropsItsHandlerStopsTheSequenceThere) {
  auto merged = MergedLaunchSequence::create({step("A", Step::Mode::Drop), step("B", Step::Mode::Synchronous)});
  start(merged);
  t.runUntilIdle();
  // Through the completion handler a dropped step is silent: there is no B start, no done entry
  // and no error.
  EXPECT_EQ(*log, (Log{"merged startOn returned", "A start", "A returned"}));
}

TEST_F(LaunchSequenceTest, AwaitedFormReturnsWhenTheLastStepCompleted) {
  auto a = step("A");
  auto merged = MergedLaunchSequence::create({a, step("B", Step::Mode::Synchronous)});
  auto run = platform::spawn(t.executor(), merged->start(nullptr));
  t.runUntilIdle();
  EXPECT_FALSE(run.isDone());
  a->complete();
  t.runUntilIdle();
  EXPECT_TRUE(run.isDone());
  // isDone tells that the task ended, not how; awaiting its value would bring out an error.
  t.await(run.value());
}

TEST_F(LaunchSequenceTest, DynamicScreenStepAroundAnEmptySequenceFinishesAtOnce) {
  DynamicScreenLaunchSequence loadingStep(MergedLaunchSequence::create({}));
  t.await(loadingStep.run(nullptr));  // no error
}

TEST_F(LaunchSequenceTest, DynamicScreenStepWaitsForTheSequencesCompletion) {
  auto a = step("A");
  auto loadingStep = std::make_shared<DynamicScreenLaunchSequence>(MergedLaunchSequence::create({a}));
  auto run = platform::spawn(t.executor(), loadingStep->run(nullptr));
  t.runUntilIdle();
  EXPECT_FALSE(run.isDone());
  a->complete();
  t.runUntilIdle();
  EXPECT_TRUE(run.isDone());
  t.await(run.value());
}

TEST_F(LaunchSequenceTest, DynamicScreenStepFailsOnlyWhenTheSequenceDropsItsHandler) {
  // A plain step is passed here, without a merged sequence around it, so the dropped handler
  // belongs to the loading step itself. Its destruction without a call becomes the exception
  // below, where startOn would have shown nothing.
  DynamicScreenLaunchSequence loadingStep(step("A", Step::Mode::Drop));
  EXPECT_THROW(t.await(loadingStep.run(nullptr)), platform::BrokenContinuationError);
}

}  // namespace
}  // namespace orvik
