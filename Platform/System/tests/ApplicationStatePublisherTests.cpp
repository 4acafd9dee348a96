// The activity state as a publisher, and the quit's walk through the background.
#include <Platform/System/ApplicationStatePublisher.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <vector>

namespace platform::system {
namespace {

using S = ApplicationState;

// Inactive is set before subscribing, so it arrives as the current value. Minimized then gives
// Background, Restored gives Inactive because focus has not returned yet, and FocusGained gives
// Active. The loop is never run here, so the values must arrive inside apply().
TEST(ApplicationStatePublisherTest, DeliversTheCurrentStateThenEveryChangeUntilCancelled) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  lifecycle.setState(S::Inactive);
  std::vector<S> seen;
  auto sub = applicationStatePublisher(lifecycle).sink([&](const S& s) { seen.push_back(s); });
  lifecycle.apply(WindowActivity::Minimized);
  lifecycle.apply(WindowActivity::Restored);
  lifecycle.apply(WindowActivity::FocusGained);
  sub.cancel();
  lifecycle.apply(WindowActivity::FocusLost);
  EXPECT_EQ(seen, (std::vector<S>{S::Inactive, S::Background, S::Inactive, S::Active}));
}

// An Active app needs two steps, first Inactive and then Background; an Inactive one needs one,
// and one already in the Background reports no change.
TEST(ApplicationStatePublisherTest, TerminationPassesThroughTheBackgroundFromEveryState) {
  struct Case {
    S start;
    std::vector<std::pair<S, S>> changes;
  };
  const Case cases[] = {
      {S::Active, {{S::Active, S::Inactive}, {S::Inactive, S::Background}}},
      {S::Inactive, {{S::Inactive, S::Background}}},
      {S::Background, {}},
  };
  for (const auto& c : cases) {
    test::TestLoop loop;
    ApplicationLifecycle lifecycle;
    lifecycle.setState(c.start);
    std::vector<std::pair<S, S>> changes;
    // Added after the starting state is set, so that change is not counted among the termination
    // steps.
    auto sub = lifecycle.addObserver([&](S from, S to) { changes.emplace_back(from, to); });
    enterBackgroundForTermination(lifecycle);
    EXPECT_EQ(changes, c.changes) << toString(c.start);
    EXPECT_EQ(lifecycle.state(), S::Background);
  }
}

}  // namespace
}  // namespace platform::system
