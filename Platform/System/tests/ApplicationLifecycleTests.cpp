// The activity state and the "did become active" wait.
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

namespace platform::system {
namespace {

TEST(ApplicationLifecycleTest, WaiterResumesOnlyOnAChangeIntoActive) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  EXPECT_EQ(lifecycle.state(), ApplicationState::active);

  lifecycle.setState(ApplicationState::inactive);
  auto waiting = spawn(loop.executor(), lifecycle.didBecomeActive());
  loop.runUntilIdle();

  lifecycle.setState(ApplicationState::background);
  loop.runUntilIdle();
  EXPECT_FALSE(waiting.isDone());

  lifecycle.setState(ApplicationState::active);
  loop.runUntilIdle();
  EXPECT_TRUE(waiting.isDone());
  EXPECT_NO_THROW(loop.await(waiting.value()));
}

TEST(ApplicationLifecycleTest, AlreadyActiveWaitsForTheNextActivation) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  auto waiting = spawn(loop.executor(), lifecycle.didBecomeActive());
  loop.runUntilIdle();

  lifecycle.setState(ApplicationState::active);  // no change: no notice
  loop.runUntilIdle();
  EXPECT_FALSE(waiting.isDone());

  lifecycle.setState(ApplicationState::inactive);
  lifecycle.setState(ApplicationState::active);
  loop.runUntilIdle();
  EXPECT_TRUE(waiting.isDone());
}

TEST(ApplicationLifecycleTest, CancelledWaiterEndsAndLaterActivationIsHarmless) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  lifecycle.setState(ApplicationState::background);
  auto waiting = spawn(loop.executor(), lifecycle.didBecomeActive());
  loop.runUntilIdle();

  waiting.cancel();
  loop.runUntilIdle();
  EXPECT_TRUE(waiting.isDone());
  EXPECT_THROW(loop.await(waiting.value()), CancellationError);

  lifecycle.setState(ApplicationState::active);
  loop.runUntilIdle();
  EXPECT_EQ(lifecycle.state(), ApplicationState::active);
}

}  // namespace
}  // namespace platform::system
