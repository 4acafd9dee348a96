// The facade's screen entries over a presenter double, the onboarding completion, the
// launch-sequence run's metric pairs, the promotional step's budget on the virtual clock, and the
// tracking-consent step reading the runtime.
#include "FacadeTestSupport.h"

#include <OrvikPublishingSDK/ATTConsentLaunchStep.h>
#include <OrvikPublishingSDK/DynamicScreenPresentation.h>
#include <OrvikPublishingSDK/PromotionalPlacementLaunchStep.h>
#include <OrvikPublishingSDK/SplashScreen.h>

#include <DynamicScreen/DynamicScreenWireframe.h>

#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>

namespace orvik {
namespace {

using namespace orvik::facadetest;

/// A presenter whose screens end as scripted once presented.
class PresenterDouble {
 public:
  // The module factory is one static setting shared by all callers, and the closure put there
  // captures this object by pointer. Keep a single double alive at a time, and keep it alive for
  // as long as a screen may be requested.
  explicit PresenterDouble(bool didDisplay) : didDisplay_(didDisplay) {
    DynamicScreenWireframe::setModuleFactory([this](DynamicScreenModuleRequest request) {
      requests.push_back(request.placementKey);
      steps += request.additionalLoadingSteps.size();
      allowDismiss.push_back(request.allowDismiss);
      auto screen = std::make_shared<platform::ui::ViewController>();
      // The closure holds the screen strongly, so the dismiss handler receives a live controller
      // even after the presenter has let go of it. A later request replaces `end`, which then
      // finishes the newest screen.
      end = [screen, handler = request.dismissHandler, didDisplay = didDisplay_] {
        handler(screen, didDisplay, false);
      };
      return screen;
    });
  }
  // Taking the factory out here means that no request can reach the closure after its captured
  // pointer has gone.
  ~PresenterDouble() { DynamicScreenWireframe::setModuleFactory(nullptr); }

  std::vector<std::string> requests;
  std::vector<bool> allowDismiss;
  std::size_t steps = 0;
  // Empty until a screen has been requested; calling it before then throws std::bad_function_call.
  std::function<void()> end;

 private:
  bool didDisplay_;
};

/// An enable check answering `answer` after `seconds` of the shared clock (at once for 0).
platform::Task<bool> promotionalCheck(double seconds, bool answer) {
  if (seconds > 0) {
    auto wait = platform::sleep(
        std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)));
    co_await std::move(wait);
  }
  co_return answer;
}

// Fixture with a presenter installed in a test driver. Screens are presented and dismissed as the
// driver advances the clock, so the tests advance it before looking at what is on screen.
class PresentationTests : public FacadeInitializationTests {
 protected:
  void SetUp() override {
    FacadeInitializationTests::SetUp();
    initializeWithDoubles("authorized");
    Orvik::setRemoteImageLoader(std::make_shared<LaunchImageLoader>());
    driver_ = std::make_unique<platform::ui::TestDriver>(loop_);
    driver_->install(presenter_);
  }
  void TearDown() override {
    // The driver was built on loop_, so it goes before the base class takes its own state down.
    driver_.reset();
    FacadeInitializationTests::TearDown();
  }
  std::vector<std::string> recorded(std::string_view prefix) const {
    std::vector<std::string> matches;
    for (const auto& entry : recorder_->entries()) {
      // rfind with position 0 can match at the start alone, which makes it a prefix test that does
      // not scan the rest of the entry.
      if (entry.rfind(prefix, 0) == 0) matches.push_back(entry);
    }
    return matches;
  }
  std::string flagKey() const { return std::string(StorageKeys::rawValue(StorageKeys::AppState::onboardingShown)); }

  std::shared_ptr<platform::ui::ViewController> presenter_ = std::make_shared<platform::ui::ViewController>();
  std::unique_ptr<platform::ui::TestDriver> driver_;
};

TEST_F(PresentationTests, OnboardingOverAPresenterRecordsOnlyADisplayedPage) {
  struct Case {
    bool didDisplay;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.didDisplay);
    // The first case leaves the flag true, and with it set the second case would present no
    // screen.
    store_->setBool(flagKey(), false);
    PresenterDouble screens(c.didDisplay);
    const auto entriesBefore = recorder_->entries();
    // The recorder keeps the entries of the earlier case, so the check below compares the growth
    // in the count: 1 for a displayed page, 0 otherwise.
    const auto synchronisationsBefore = std::count(entriesBefore.begin(), entriesBefore.end(),
                                                   std::string("synchronisation requested"));
    std::optional<std::pair<bool, bool>> dismissed;
    int completions = 0;
    OrvikPresentation::presentOnboardingIfNeeded(
        "onboarding", *presenter_, nullptr, false, std::make_shared<LaunchRecordingSequence>(), false,
        [&] { ++completions; },
        [&](bool ran, bool displayed) {
          dismissed = {ran, displayed};
        });
    driver_->advance(0.5);
    ASSERT_EQ(screens.requests, std::vector<std::string>{"onboarding"});
    EXPECT_EQ(screens.allowDismiss, std::vector<bool>{false});
    EXPECT_EQ(screens.steps, 1U);  // the launch sequence as the extra loading step
    // The completion has run while the screen is still up; the dismissal is reported separately,
    // after `end`.
    EXPECT_EQ(completions, 1);
    screens.end();
    driver_->advance(0.5);
    ASSERT_TRUE(dismissed);
    EXPECT_EQ(*dismissed, std::make_pair(true, c.didDisplay));
    // The flag follows what was displayed, not what was presented: a screen that ended without a
    // page leaves onboarding to be offered again.
    EXPECT_EQ(store_->boolValue(flagKey()), c.didDisplay);
    auto entries = recorder_->entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "synchronisation requested") - synchronisationsBefore,
              c.didDisplay ? 1 : 0);
    const auto starts = recorded("metric start app_launch_onboarding psdk ");
    const auto ends = recorded("metric end app_launch_onboarding psdk ");
    ASSERT_EQ(starts.size(), ends.size());
    // The last word of an entry is the metric's id, so the newest start and the newest end must
    // belong to one another. Entries of the first case come earlier in the lists.
    EXPECT_EQ(starts.back().substr(starts.back().rfind(' ')), ends.back().substr(ends.back().rfind(' ')));
  }
}

TEST_F(PresentationTests, OnboardingAlreadyShownRunsOnlyTheSequence) {
  store_->setBool(flagKey(), true);
  PresenterDouble screens(true);
  std::optional<std::pair<bool, bool>> withoutSequence;
  OrvikPresentation::presentOnboardingIfNeeded("onboarding", *presenter_, nullptr, false, nullptr, false, nullptr,
                                               [&](bool ran, bool displayed) {
                                                 withoutSequence = {ran, displayed};
                                               });
  // No loop turn comes before this check: with nothing to run, the dismissal handler is called
  // from within the entry itself.
  EXPECT_EQ(withoutSequence, std::make_pair(false, false));

  auto sequence = std::make_shared<LaunchRecordingSequence>();
  std::optional<std::pair<bool, bool>> withSequence;
  OrvikPresentation::presentOnboardingIfNeeded("onboarding", *presenter_, nullptr, false, sequence, false, nullptr,
                                               [&](bool ran, bool displayed) {
                                                 withSequence = {ran, displayed};
                                               });
  loop_.runUntil([&] { return withSequence.has_value(); }, true);
  EXPECT_EQ(withSequence, std::make_pair(true, false));
  EXPECT_EQ(sequence->runs, 1);
  // The double is installed for this line: a screen asked for in spite of the flag would be
  // recorded here.
  EXPECT_TRUE(screens.requests.empty());
  // One start and one end of the splash metric, with the same id.
  const auto starts = recorded("metric start app_launch_splash_screen psdk ");
  const auto ends = recorded("metric end app_launch_splash_screen psdk ");
  ASSERT_EQ(starts.size(), 1U);
  ASSERT_EQ(ends.size(), 1U);
  EXPECT_EQ(starts[0].substr(starts[0].rfind(' ')), ends[0].substr(ends[0].rfind(' ')));
}

TEST_F(PresentationTests, OnboardingAsTheWindowsRoot) {
  // What the window's root is expected to be: the controller set by the test, the default loader,
  // or the screen made by the factory. The value also picks the branch of checks below.
  enum class Root { unchanged, loader, screen };
  struct Case {
    const char* name;
    bool shownBefore;
    bool withSequence;
    bool didDisplay;
    Root root;
    std::pair<bool, bool> completion;
    bool shownAfter;
  };
  const Case cases[] = {
      {"shown, no sequence", true, false, true, Root::unchanged, {false, false}, true},
      {"shown, with a sequence", true, true, true, Root::loader, {true, false}, true},
      {"first time, a page displayed", false, true, true, Root::screen, {true, true}, true},
      {"first time, no page", false, true, false, Root::screen, {true, false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_->setBool(flagKey(), c.shownBefore);
    PresenterDouble screens(c.didDisplay);
    auto window = platform::ui::View::make<platform::ui::Window>();
    auto previous = std::make_shared<platform::ui::ViewController>();
    window->setRootViewController(previous);
    auto sequence = c.withSequence ? std::make_shared<LaunchRecordingSequence>() : nullptr;
    std::optional<std::pair<bool, bool>> completed;
    OrvikPresentation::displayOnboardingIfNeeded("onboarding", *window, nullptr, false, sequence,
                                                 [&](bool ran, bool displayed) {
                                                   completed = {ran, displayed};
                                                 });
    driver_->advance(0.5);
    switch (c.root) {
      case Root::unchanged:
        EXPECT_EQ(window->rootViewController(), previous);
        break;
      case Root::loader:
        EXPECT_TRUE(std::dynamic_pointer_cast<DefaultLoaderViewController>(window->rootViewController()));
        EXPECT_TRUE(screens.requests.empty());
        break;
      case Root::screen:
        EXPECT_EQ(screens.requests, std::vector<std::string>{"onboarding"});
        EXPECT_EQ(screens.steps, 1U) << "the launch sequence is the screen's loading step";
        EXPECT_FALSE(completed) << "the screen has not ended";
        ASSERT_TRUE(screens.end);
        screens.end();
        driver_->advance(0.5);
        break;
    }
    // Comparing the optional with a pair fails when it is empty, so this also proves that the
    // handler was called.
    EXPECT_EQ(completed, c.completion);
    // The run is counted for the loader alone, because the presenter double counts the loading
    // steps it is given and does not run them.
    if (sequence && c.root == Root::loader) {
      EXPECT_EQ(sequence->runs, 1);
    }
    EXPECT_EQ(store_->boolValue(flagKey()), c.shownAfter);
  }
}

TEST_F(PresentationTests, ScreenOnABusyPresenterComesFromTheTopAndReportsItsDismissal) {
  PresenterDouble screens(false);
  auto other = std::make_shared<platform::ui::ViewController>();
  // This makes presenter_ busy: it already has a presented controller, so the screen must go on
  // top of `other`.
  presenter_->present(other, false);
  driver_->advance(0.5);
  std::optional<bool> dismissed;
  OrvikPresentation::presentDynamicScreen("promo", *presenter_, nullptr, false, false, nullptr,
                                          [&](bool didDisplay) { dismissed = didDisplay; });
  driver_->advance(0.5);
  ASSERT_TRUE(other->presentedViewController());  // presented from the top-most controller
  EXPECT_EQ(screens.allowDismiss, std::vector<bool>{true});
  screens.end();
  driver_->advance(0.5);
  // An empty optional does not equal false, so a dismissal that was not reported fails here too.
  EXPECT_EQ(dismissed, false);
  EXPECT_FALSE(other->presentedViewController());
}

TEST_F(PresentationTests, AScreenNoLongerPresentedWhenItEndsIsOnlyLogged) {
  PresenterDouble screens(true);
  int dismissals = 0;
  OrvikPresentation::presentDynamicScreen("promo", *presenter_, nullptr, false, false, nullptr,
                                          [&](bool) { ++dismissals; });
  driver_->advance(0.5);
  ASSERT_TRUE(presenter_->presentedViewController());
  presenter_->dismiss(false);  // gone out of band before the screen ends
  driver_->advance(0.5);
  screens.end();
  driver_->advance(0.5);
  EXPECT_EQ(dismissals, 0) << "no dismissal took place, so none is reported";
  const auto errors = recorded("log 4 [com.orvik.OrvikPublishingSDK - DynamicScreen] dismissing dynamic view ");
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].find(" that is no longer presented"), std::string::npos) << errors[0];
}

TEST_F(PresentationTests, LaunchLoadersArePresentedOnTheGivenController) {
  struct Case {
    const char* name;
    bool onboarding;  // the onboarding entry with the onboarding shown already, else the splash entry
    bool presenterBusy;
  };
  const Case cases[] = {
      {"splash", false, false},
      {"splash on a busy presenter", false, true},
      {"onboarding shown", true, false},
      {"onboarding shown on a busy presenter", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With the flag set, the onboarding entry shows the loader for the sequence in place of the
    // onboarding screen.
    store_->setBool(flagKey(), true);
    auto& presenter = presenter_;
    auto other = std::make_shared<platform::ui::ViewController>();
    if (c.presenterBusy) presenter->present(other, false);
    driver_->advance(0.5);
    // A sequence told not to complete leaves its handler in `pending`, which keeps the loader up
    // until the test calls it.
    auto sequence = std::make_shared<LaunchRecordingSequence>(/*completes=*/false);
    int finished = 0;
    if (c.onboarding) {
      OrvikPresentation::presentOnboardingIfNeeded("onboarding", *presenter, nullptr, false, sequence, false, nullptr,
                                                   [&](bool, bool) { ++finished; });
    } else {
      OrvikPresentation::presentSplashScreen(*presenter, false, nullptr, sequence, [&] { ++finished; });
    }
    driver_->advance(0.5);
    // The sequence runs whether or not its loader could be presented.
    ASSERT_EQ(sequence->runs, 1);
    if (c.presenterBusy) {
      // presentDynamicScreen climbs to the top-most controller; the launch loaders do not, so a
      // busy presenter keeps `other` and shows no loader.
      EXPECT_EQ(presenter->presentedViewController(), other.get());
      EXPECT_FALSE(other->presentedViewController()) << "not presented from the top of the stack";
    } else {
      EXPECT_TRUE(dynamic_cast<DefaultLoaderViewController*>(presenter->presentedViewController()));
    }
    ASSERT_TRUE(sequence->pending);
    sequence->pending();
    driver_->advance(2);
    // A loader that was never presented is not dismissed, and so nothing is reported.
    EXPECT_EQ(finished, c.presenterBusy ? 0 : 1);
    if (!c.presenterBusy) {
      EXPECT_FALSE(presenter->presentedViewController());
    }
    // presenter_ is shared by the rows, so whatever is still presented on it, `other` in the busy
    // rows, is removed before the next one.
    presenter->dismiss(false);
    driver_->advance(0.5);
  }
}

TEST_F(PresentationTests, ShouldDisplayOnboardingUntilItWasShown) {
  // A missing flag counts as not shown, the state of a first launch.
  store_->remove(flagKey());
  EXPECT_TRUE(Orvik::shouldDisplayOnboarding());
  EXPECT_TRUE(Orvik::shouldShowOnboarding());
  store_->setBool(flagKey(), true);
  EXPECT_FALSE(Orvik::shouldDisplayOnboarding());
  EXPECT_FALSE(Orvik::shouldShowOnboarding());
}

TEST_F(PresentationTests, TheBuildValidationReportComesOverTheTopMostControllerInDevelopment) {
  auto other = std::make_shared<platform::ui::ViewController>();
  presenter_->present(other, false);
  driver_->advance(0.5);
  Orvik::presentBuildValidationReport();  // the packaged data bundle is the development one
  driver_->advance(0.5);
  auto* report = dynamic_cast<platform::ui::decl::HostingController*>(other->presentedViewController());
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->hostingView().findText("Build Validation Report"));
}

TEST_F(PresentationTests, OverridingPlacementKeyReplacesTheScreensKey) {
  PresenterDouble screens(false);
  ::setenv(Orvik::kOverridingPlacementKeyVariable, "override_key", 1);
  OrvikPresentation::presentDynamicScreen("promo", *presenter_, nullptr, false, false, nullptr, nullptr);
  driver_->advance(0.5);
  // The variable's value as it stands: the key is data wherever it goes.
  const std::string unusual = "two\nlines " + std::string(300, 'k');
  ::setenv(Orvik::kOverridingPlacementKeyVariable, unusual.c_str(), 1);
  // The newline, the space before the run of k and the length of 310 characters must all arrive
  // unchanged in the request.
  OrvikPresentation::presentDynamicScreen("promo", *presenter_, nullptr, false, false, nullptr, nullptr);
  // With the override present an empty list grows to one request; the check after the variable is
  // removed expects it to stay empty.
  EXPECT_EQ(Orvik::overrideIfNeeded(std::vector<PlacementRequest>{}).size(), 1U);
  ::unsetenv(Orvik::kOverridingPlacementKeyVariable);
  OrvikPresentation::presentDynamicScreen("promo", *presenter_, nullptr, false, false, nullptr, nullptr);
  // The second and third calls are followed by no loop turn, so the factory must have been asked
  // from within them. The variable is read anew for each call: set, changed, then absent.
  EXPECT_EQ(screens.requests, (std::vector<std::string>{"override_key", unusual, "promo"}));
  EXPECT_TRUE(Orvik::overrideIfNeeded(std::vector<PlacementRequest>{}).empty());
  struct Case {
    const char* value;
    int orientation;
  };
  // The match is case-sensitive: Portrait gives the same 3 as an absent variable.
  for (const Case c : {Case{"portrait", 0}, Case{"landscape", 1}, Case{"Portrait", 3}, Case{nullptr, 3}}) {
    if (c.value) {
      ::setenv(Orvik::kOverridingPlacementOrientationVariable, c.value, 1);
    } else {
      ::unsetenv(Orvik::kOverridingPlacementOrientationVariable);
    }
    EXPECT_EQ(Orvik::overridingPlacementOrientation(), c.orientation) << (c.value ? c.value : "absent");
  }
  ::unsetenv(Orvik::kOverridingPlacementOrientationVariable);
}

TEST_F(PresentationTests, PromotionalStepSpendsOneBudgetOnTheCheckAndTheArbitration) {
  using namespace std::chrono_literals;
  // With a budget of 5 seconds, a check that answers yes after 8 is too late, so no arbitration
  // follows. A budget of 0 is spent before even an immediate yes can count. Without a check there
  // is no answer to wait for, and the arbitration goes ahead.
  struct Case {
    const char* name;
    double timeout;
    std::optional<double> checkSeconds;  // none: no check
    bool answer;
    bool arbitrates;
  };
  const Case cases[] = {
      {"no check", 5, std::nullopt, true, true},
      {"check no", 5, 0, false, false},
      {"check too slow", 5, 8, true, false},
      {"zero budget with a check", 0, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = recorder_->entries().size();
    const auto eventsBefore = events_->events().size();
    PromotionalPlacementLaunchStep::EnableCheck check;
    if (c.checkSeconds) {
      // The lambda is not itself a coroutine: it passes its captures by value to promotionalCheck,
      // whose frame keeps its own copies while it sleeps.
      check = [seconds = *c.checkSeconds, answer = c.answer]() { return promotionalCheck(seconds, answer); };
    }
    auto step = std::make_shared<PromotionalPlacementLaunchStep>(c.timeout, nullptr, check);
    bool done = false;
    step->startOn(presenter_, [&] { done = true; });
    // The step must complete in every row, also where it arbitrates nothing. Advancing the virtual
    // clock lets the row with the 8-second check end without real waiting.
    loop_.runUntil([&] { return done; }, /*advanceTime=*/true);
    bool arbitrated = false;
    const auto events = events_->events();
    // Events of earlier rows are still in the list, so the search begins at the count taken before
    // this step.
    for (std::size_t i = eventsBefore; i < events.size(); ++i) {
      arbitrated = arbitrated || events[i].first.rfind("psdk#promotional_placement#", 0) == 0;
    }
    EXPECT_EQ(arbitrated, c.arbitrates);
    (void)before;
  }
}

TEST_F(PresentationTests, ConsentStepWithoutRequesterReadsTheRuntime) {
  class Follow final : public PostATTConsentLaunchStep {
   public:
    void continueSequenceWith(bool authorized, std::shared_ptr<platform::ui::ViewController>,
                              std::function<void()> done) override {
      answer = authorized;
      std::thread([done] { done(); }).detach();  // completes off the main loop
    }
    std::optional<bool> answer;
  };
  auto follow = std::make_shared<Follow>();
  auto step = std::make_shared<ATTConsentLaunchStep>()->thenWithNextStep(follow);
  bool onMain = false;
  bool done = false;
  step->startOn(presenter_, [&] {
    // onMain is written before done, since done ends the wait below. The handler refers to locals
    // of the test, which stay in scope because the test waits for it.
    onMain = platform::RunLoop::main().isCurrent();
    done = true;
  });
  loop_.runUntil([&] { return done; });
  EXPECT_EQ(follow->answer, true);  // the doubles' tracking status is "authorized"
  // Follow completed on its own thread, so the step has to bring the completion back to the main
  // loop.
  EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace orvik
