// The activity state and the "did become active" wait.
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

namespace platform::system {
namespace {

// The wait begins while the state is Inactive. The step on to Background is a real change but not
// one into Active, so the waiter must sleep through it and resume only on the last step.
TEST(ApplicationLifecycleTest, WaiterResumesOnlyOnAChangeIntoActive) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  EXPECT_EQ(lifecycle.state(), ApplicationState::Active);

  lifecycle.setState(ApplicationState::Inactive);
  auto waiting = spawn(loop.executor(), lifecycle.didBecomeActive());
  // Gives the spawned task its turn, so it is already waiting when the state changes below.
  loop.runUntilIdle();

  lifecycle.setState(ApplicationState::Background);
  loop.runUntilIdle();
  EXPECT_FALSE(waiting.isDone());

  lifecycle.setState(ApplicationState::Active);
  loop.runUntilIdle();
  EXPECT_TRUE(waiting.isDone());
  // A cancelled waiter also counts as done, so isDone() alone does not show success. Awaiting the
  // value would rethrow whatever ended the task.
  EXPECT_NO_THROW(loop.await(waiting.value()));
}

TEST(ApplicationLifecycleTest, BecomingActiveAndEnteringTheBackgroundAreNoticesOnTheBoard) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  std::vector<std::string> heard;
  // The lifecycle is given no board of its own, so its notices are looked for on the default
  // centre.
  auto& board = NotificationCenter::defaultCenter();
  auto active = board.addObserver(std::string(kApplicationDidBecomeActiveNotification),
                                  [&](const Notification&) { heard.push_back("active"); });
  auto background = board.addObserver(std::string(kApplicationDidEnterBackgroundNotification),
                                      [&](const Notification&) { heard.push_back("background"); });
  auto resign = board.addObserver(std::string(kApplicationWillResignActiveNotification),
                                  [&](const Notification&) { heard.push_back("resign"); });
  lifecycle.setState(ApplicationState::Active);  // no change: no notice
  // From here each call is traced as follows: Active to Inactive gives "resign", Inactive to
  // Background gives "background", the repeated Background gives nothing, Background to Inactive
  // matches none of the three names, and Inactive to Active gives "active".
  lifecycle.setState(ApplicationState::Inactive);
  lifecycle.setState(ApplicationState::Background);
  lifecycle.setState(ApplicationState::Background);
  lifecycle.setState(ApplicationState::Inactive);
  lifecycle.setState(ApplicationState::Active);
  loop.runUntilIdle();
  EXPECT_EQ(heard, (std::vector<std::string>{"resign", "background", "active"}));
}

// The wait is for a change, not for a condition: being Active already does not satisfy it. A
// caller that wants to go on at once when active has to look at state() first.
TEST(ApplicationLifecycleTest, AlreadyActiveWaitsForTheNextActivation) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  auto waiting = spawn(loop.executor(), lifecycle.didBecomeActive());
  loop.runUntilIdle();

  lifecycle.setState(ApplicationState::Active);  // no change: no notice
  loop.runUntilIdle();
  EXPECT_FALSE(waiting.isDone());

  lifecycle.setState(ApplicationState::Inactive);
  // Both changes happen before the loop runs again, and the waiter must still catch the
  // activation.
  lifecycle.setState(ApplicationState::Active);
  loop.runUntilIdle();
  EXPECT_TRUE(waiting.isDone());
}

TEST(ApplicationLifecycleTest, CancelledWaiterEndsAndLaterActivationIsHarmless) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  lifecycle.setState(ApplicationState::Background);
  auto waiting = spawn(loop.executor(), lifecycle.didBecomeActive());
  loop.runUntilIdle();

  waiting.cancel();
  loop.runUntilIdle();
  EXPECT_TRUE(waiting.isDone());
  // Cancellation ends the wait with an exception rather than a normal return, so code after the
  // await does not run as if the app had become active.
  EXPECT_THROW(loop.await(waiting.value()), CancellationError);

  // The waiter is gone by now; this activation must not try to resume it.
  lifecycle.setState(ApplicationState::Active);
  loop.runUntilIdle();
  EXPECT_EQ(lifecycle.state(), ApplicationState::Active);
}

}  // namespace
}  // namespace platform::system
