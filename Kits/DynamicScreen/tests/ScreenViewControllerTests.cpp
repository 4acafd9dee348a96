// The screen's view controller and default loader: home indicator and orientations with their
// update requests, the loader's error state over repeated errors, and callbacks after the screen
// has gone.
#include "PresenterFixture.h"

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace screen_test;
namespace mask = platform::ui::interface_orientation_mask;

// Builds a second controller around the presenter of a harness-made screen, so a test can choose
// the indicator status and drive the controller directly.
std::shared_ptr<DynamicScreenViewController> bareScreen(ScreenHarness& f, HomeIndicatorAutoHiddenStatus status) {
  auto presenter = f.makeScreen()->presenter();
  return DynamicScreenViewController::make(presenter, f.inflater, nullptr, status);
}

// The two explicit statuses ask the system to re-read the preference during layout. The system
// default asks for nothing and reports that it does not prefer hiding.
TEST_F(ScreenFixture, HomeIndicatorPreferenceAndItsUpdateRequests) {
  struct IndicatorCase {
    HomeIndicatorAutoHiddenStatus status;
    bool prefersHidden;
    bool requestsUpdates;
  };
  for (const auto& c : {IndicatorCase{HomeIndicatorAutoHiddenStatus::hidden, true, true},
                        IndicatorCase{HomeIndicatorAutoHiddenStatus::shown, false, true},
                        IndicatorCase{HomeIndicatorAutoHiddenStatus::systemDefault, false, false}}) {
    auto screen = bareScreen(*this, c.status);
    // Layout is called by hand because no driver installs the screen here; the update request is
    // expected from this step.
    screen->viewWillLayoutSubviews();
    EXPECT_EQ(screen->prefersHomeIndicatorAutoHidden(), c.prefersHidden);
    EXPECT_EQ(screen->homeIndicatorUpdateRequests() > 0, c.requestsUpdates);
  }
  // Raw value 3 has no matching status and gives an empty result, while 0 is a real status and
  // must not be taken for a missing one.
  EXPECT_FALSE(homeIndicatorAutoHiddenStatusFromRawValue(3));
  EXPECT_EQ(homeIndicatorAutoHiddenStatusFromRawValue(0), HomeIndicatorAutoHiddenStatus::hidden);
}

TEST_F(ScreenFixture, BothOrientationsFixTheScreenToTheCurrentOne) {
  // At 844 wide and 390 high the device is in landscape, which is what Orientation::both has to
  // resolve to below.
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({844, 390}, 1));
  auto screen = bareScreen(*this, HomeIndicatorAutoHiddenStatus::systemDefault);
  EXPECT_EQ(screen->supportedInterfaceOrientations(), mask::all) << "nothing set yet";
  driver.install(screen);
  // Read after the installation, so that requests caused by installing do not count towards the
  // single one expected from the setter.
  const auto requests = screen->supportedOrientationsUpdateRequests();
  screen->setSupportedOrientation(Orientation::both);
  EXPECT_EQ(screen->dynamicScreenSupportedOrientation(), Orientation::landscape);
  EXPECT_EQ(screen->supportedInterfaceOrientations(), mask::landscape);
  EXPECT_EQ(screen->supportedOrientationsUpdateRequests(), requests + 1);
  screen->setSupportedOrientation(Orientation::portrait);
  EXPECT_EQ(screen->supportedInterfaceOrientations(), mask::portrait);
  EXPECT_NE(screen->debugDescription().find("<DynamicScreenViewController: 0x"), std::string::npos);
}

// The old container is detached before the new one is inflated, so a failure leaves none on
// screen. The controller still returns the old one, now without parent or superview, until a later
// call succeeds.
TEST_F(ScreenFixture, AFailedInflationLeavesTheOldContainerRemovedAndRecorded) {
  auto screen = bareScreen(*this, HomeIndicatorAutoHiddenStatus::systemDefault);
  const auto configuration = makeScreenConfiguration();
  const auto container = configuration.rootPageContainer("onboarding");
  ASSERT_TRUE(container);
  screen->showPageContainer(container);
  const auto shown = screen->pageContainerViewController();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->parent(), screen.get());

  // The screen was built with this same inflater, so the switch takes effect on its next call.
  inflater->fails = true;
  EXPECT_THROW(screen->showPageContainer(container), DynamicScreenViewInterfaceError);
  EXPECT_EQ(screen->pageContainerViewController(), shown);
  EXPECT_EQ(shown->parent(), nullptr);
  EXPECT_EQ(shown->view()->superview(), nullptr);

  inflater->fails = false;
  screen->showPageContainer(container);
  ASSERT_TRUE(screen->pageContainerViewController());
  // The retry uses the same container model but must produce a new controller instead of attaching
  // the detached one again.
  EXPECT_NE(screen->pageContainerViewController(), shown);
  EXPECT_EQ(screen->pageContainerViewController()->parent(), screen.get());
  EXPECT_EQ(shown->parent(), nullptr);
}

// The close button is added between two errors, so the test covers its survival through a repeated
// error as well as a new start.
TEST_F(ScreenFixture, DefaultLoaderKeepsOneRetryButtonAndTheLatestHandlers) {
  auto screen = makeScreen();
  auto loader = defaultLoader(*screen);
  ASSERT_TRUE(loader);
  int first = 0;
  int second = 0;
  int closes = 0;
  loader->onLoadError(std::make_exception_ptr(std::runtime_error("one")), [&] { ++first; });
  loader->showCloseButtonWithCloseAction([&] { ++closes; });
  loader->onLoadError(std::make_exception_ptr(std::runtime_error("two")), [&] { ++second; });
  std::size_t retryButtons = 0;
  for (const auto& view : loader->view()->subviews())
    retryButtons += dynamic_cast<DynamicScreenRetryButton*>(view.get()) != nullptr;
  EXPECT_EQ(retryButtons, 1u);
  EXPECT_EQ(loader->errorLabel()->text(), "two");
  loader->retryAction();
  // The second error replaces the first handler, so a single press must run only the latest one.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  loader->onLoadStarted();
  // On a new start the retry button is only hidden and remains reachable, while the error label
  // leaves the view tree.
  EXPECT_TRUE(loader->retryButton()->isHidden());
  EXPECT_FALSE(loader->errorLabel()->superview());
  EXPECT_EQ(loader->closeButton()->superview(), loader->view().get()) << "the close button stays";
  loader->closeAction();
  EXPECT_EQ(closes, 1);
}

// The loader outlives its screen here, so its handlers must cope with the screen being gone.
TEST_F(ScreenFixture, RetryAndCloseAfterTheScreenHasGoneDoNothing) {
  synchronizer->failure = std::make_exception_ptr(std::runtime_error("offline"));
  auto screen = makeScreen(std::nullopt, true);
  loop.runUntilIdle();
  // Taken while the screen exists; this pointer keeps the loader usable after the reset below.
  auto loader = defaultLoader(*screen);
  // Counted after the first failed load has run, so any increase would have to come from the retry
  // press.
  const auto loads = synchronizer->loads;
  screen.reset();
  // Lets work still queued at the screen's end finish before the buttons are pressed.
  loop.runUntilIdle();
  loader->retryAction();
  loader->closeAction();
  // A reload could be queued instead of started at once, so the loop has to run before its absence
  // is checked.
  loop.runUntilIdle();
  EXPECT_EQ(synchronizer->loads, loads);
  EXPECT_TRUE(closureCalls.empty());
}

}  // namespace
}  // namespace orvik
