/*
 * Builds a complete screen whose collaborators can be steered and inspected by a test.
 * ScreenHarness owns the loop, the doubles and the recorded calls, and makeScreen hands the
 * doubles to the real assembly and loads the view; the work then proceeds as the loop turns.
 * Doubles are shared with the screen, so a test can change a flag or read a counter on either side
 * of that call, but loading steps and scripted results have to be in place before the screen
 * reaches them. The harness has to outlive its screens, because the host closure points back into
 * it.
 */
#pragma once
// One whole screen over scripted pieces: a configuration synchroniser that answers from a small
// in-memory configuration (or fails, or waits), a renderer seam that builds a plain controller
// (or none), the recording host doubles, and the real wireframe, presenter, view controller and
// default loader between them. Main run loop, on a TestLoop.
#include "ScreenTestDoubles.h"

#include <DynamicScreen/DynamicScreenDefaultLoaderViewController.h>
#include <DynamicScreen/DynamicScreenInteractors.h>
#include <DynamicScreen/DynamicScreenPresenter.h>
#include <DynamicScreen/DynamicScreenViewController.h>
#include <DynamicScreen/DynamicScreenWireframe.h>
#include <DynamicScreen/PageContainerInflater.h>

#include <DynamicConfigurationKit/AppManifestProvider.h>
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicScreenCore/Page.h>
#include <DynamicScreenCore/PageContainers.h>
#include <DynamicScreenCore/PageViewTypeParameter.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/ViewController.h>

#include <gtest/gtest.h>

namespace orvik::screen_test {

// Makes readable, repeatable ids: 10 becomes 00000000-0000-4000-8000-000000000010. The buffer
// holds 36 characters and the terminator. The parse result is dereferenced unchecked, so n must
// not be negative: a minus sign would spoil the text.
inline platform::Uuid fixedUuid(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return *platform::Uuid::parse(text);
}

/// Placement "onboarding": graph 2 in pack 1, root container 10, actions "next" → 11 and
/// "again" → 10; container 11 is a multi-page-free single page too. With `imageURL`, the page
/// shows one image at that address (for scale 3).
inline DynamicConfiguration makeScreenConfiguration(std::optional<std::string> imageURL = std::nullopt) {
  auto oriented = std::make_shared<OrientedPage>();
  // Without an address the page has no views at all, so it names no image to load.
  if (imageURL) {
    auto image = std::make_shared<PageViewImageTypeParameter>();
    image->iPhoneURLs = ImageURLMap{{3, *imageURL}};
    PageView view;
    view.type = PageSubviewType::image;
    view.typeParameters = image;
    oriented->views.push_back(view);
  }
  auto page = std::make_shared<Page>(oriented, nullptr);
  // All containers built here share the one page. They differ in id, name and orientation; id 10,
  // for example, is named "c10".
  auto container = [&](int id, Orientation orientation) {
    return std::make_shared<SinglePageContainer>(PageContainerId(fixedUuid(id)), "c" + std::to_string(id),
                                                 std::vector<std::string>{}, std::vector<std::string>{}, orientation,
                                                 StatusBarStyle::undefined, ContextualStateList{}, page,
                                                 std::vector<std::string>{});
  };
  // The order matters: "next" occurs twice, first to 11 and then to 12, and the navigation test
  // expects the first match to win. "third" leads to 12 and is used to build a stack of three
  // screens.
  std::vector<std::shared_ptr<const NavigationAction>> actions{
      std::make_shared<NavigationAction>(std::make_shared<NavigationTarget>("next"), PageContainerId(fixedUuid(11))),
      std::make_shared<NavigationAction>(std::make_shared<NavigationTarget>("third"), PageContainerId(fixedUuid(12))),
      std::make_shared<NavigationAction>(std::make_shared<NavigationTarget>("next"), PageContainerId(fixedUuid(12))),
  };
  auto graph = std::make_shared<NavigationGraph>(fixedUuid(2), PageContainerId(fixedUuid(10)),
                                                 std::vector<std::string>{}, std::vector<std::string>{}, actions);
  // The pack finds a graph by placement key. A pack with an empty map is how a test gets a
  // placement without a root container.
  auto pack = std::make_shared<NavigationPack>(
      fixedUuid(1), std::map<std::string, std::shared_ptr<const NavigationGraph>>{{"onboarding", graph}});
  // Container 10 is portrait and 11 allows both, so a screen that took its orientations from the
  // wrong container would be noticed.
  return DynamicConfiguration(
      fixedUuid(3), pack,
      {container(10, Orientation::portrait), container(11, Orientation::both), container(12, Orientation::portrait)},
      {});
}

class ScriptedSynchronizer final : public DynamicConfigurationSynchronizer {
 public:
  platform::Task<void> synchronizeIfNeeded() override { co_return; }
  // The load is counted before any wait, so a test can see that a fetch has begun while it is
  // still held. The failure is read after the wait, and the configuration is copied out, so a
  // retry can load it again.
  platform::Task<DynamicConfiguration> loadConfiguration() override {
    ++loads;
    // The local copy keeps the event alive while the coroutine is suspended, even if the test
    // replaces `gate` meanwhile.
    auto event = gate;
    if (event) co_await platform::detail::waitEvent(event);
    if (failure) std::rethrow_exception(failure);
    co_return configuration;
  }
  void requestSynchronization() override {}
  ConfigurationObservationToken observeConfiguration(DynamicConfigurationObserver) override { return nullptr; }
  // With no cached value to offer, this double gives out a configuration through loadConfiguration
  // alone, which keeps `loads` a true count.
  std::optional<DynamicConfiguration> cachedConfiguration() const override { return std::nullopt; }
  void clearCachedConfiguration() override { ++clears; }

  DynamicConfiguration configuration = makeScreenConfiguration();
  // Null means that the load succeeds; otherwise this exception is rethrown by each load.
  std::exception_ptr failure;
  // Null means that a load answers without waiting. A test that sets it must signal it to let the
  // load go on.
  std::shared_ptr<platform::detail::Event> gate;
  int loads = 0;
  int clears = 0;
};

/// Builds a plain controller per container, or none while `fails`.
class ScriptedInflater final : public PageContainerInflater {
 public:
  std::shared_ptr<platform::ui::ViewController> viewController(
      const PageContainer& pageContainer, std::weak_ptr<NavigationDelegate> navigationDelegate,
      std::weak_ptr<DistantAssetLoaderDelegate>, std::weak_ptr<DistantAssetActivityListener>,
      std::weak_ptr<WebViewActivityListener>, std::weak_ptr<WebViewContext>,
      std::weak_ptr<DynamicViewOperationDelegate> operationDelegate) override {
    // Recorded before the failure check, so an attempt that gives no controller still counts.
    inflated.push_back(pageContainer.rawIdValue());
    lastNavigation = navigationDelegate;
    lastOperations = operationDelegate;
    if (fails) return nullptr;
    return std::make_shared<platform::ui::ViewController>();
  }
  bool fails = false;
  std::vector<platform::Uuid> inflated;
  // Weak, so that remembering the delegates does not keep a presenter alive in tests that check
  // its release.
  std::weak_ptr<NavigationDelegate> lastNavigation;
  std::weak_ptr<DynamicViewOperationDelegate> lastOperations;
};

class FixedManifest final : public AppManifestProvider {
 public:
  AppManifest appManifest() const override {
    return AppManifest("inst", "1.0", "7.0", requirements, {}, ScreenBounds{}, {}, UserInterfaceIdiom::phone);
  }
  // Read anew at each call, so a test can replace the map after the harness is built.
  std::map<std::string, std::vector<std::string>> requirements{{"onboarding", {"orientation_portrait"}}};
};

/// A step that records its run and fails while `fails`.
class RecordingStep final : public AdditionalDynamicScreenLoadingStep {
 public:
  // The list is held by reference, so it has to live at least as long as the step can still run.
  explicit RecordingStep(std::string name, std::vector<std::string>& runs, bool fails = false)
      : name_(std::move(name)), runs_(runs), fails_(fails) {}
  platform::Task<void> run(std::shared_ptr<platform::ui::ViewController>) override {
    // The name is recorded before the throw, so a failing step appears in the list as well. Its
    // message, such as "step b failed", ends up in the loader's error text.
    runs_.push_back(name_);
    if (fails_) throw std::runtime_error("step " + name_ + " failed");
    co_return;
  }

 private:
  std::string name_;
  std::vector<std::string>& runs_;
  bool fails_;
};

struct ScreenHarness {
  // The constructor body runs after all member initialisers, so both pointers are set here
  // although they are declared further down.
  ScreenHarness() { metricsManager->metricsKit = metrics; }

  /// The screen for "onboarding" with the host closure recording its calls; view loaded.
  std::shared_ptr<DynamicScreenViewController> makeScreen(std::optional<DynamicConfiguration> held = std::nullopt,
                                                          bool allowDismiss = false) {
    // The closure captures `this` and reads `exitStatus` when it is called, so a test may set the
    // status after the screen is made.
    auto wireframe = std::make_shared<DynamicScreenWireframe>(
        [this](std::shared_ptr<platform::ui::ViewController> screen, bool didDisplay, bool animated) {
          closureCalls.push_back({screen.get(), didDisplay, animated});
          return exitStatus;
        },
        DynamicScreenHostParameters{.appToken = "secret-app-token",
                                    .installationId = "inst",
                                    .appVersion = "1.0",
                                    .sdkVersion = "7.0",
                                    .userAgent = "agent/1"});
    // Passing a held configuration skips the fetch; without one, the synchroniser is asked. The id
    // made from 91 comes back in the events as the placement request id.
    auto screen = assembleDynamicScreen(DynamicScreenAssembly{
        .router = wireframe,
        .destination = DynamicScreenDestination::placement("onboarding"),
        .synchronizer = synchronizer,
        .configuration = std::move(held),
        .navigationContext = std::make_shared<NavigationContextProvider>(fixedUuid(90), "onboarding", fixedUuid(91),
                                                                         allowDismiss),
        .operationChainContextProvider = std::make_shared<OperationChainContextProviderInteractor>(),
        .userStatusProviderDelegate = userStatus,
        .distantAssetProvider = images,
        .eventSender = events,
        .appManifestProvider = manifest,
        .networkAccessProvider = network,
        .metricsManager = metricsManager,
        .additionalLoadingSteps = steps,
        .inflater = inflater,
    });
    // Loads the view without putting it on a window. That is enough for the placement request to
    // run, but the first display on a window has not happened yet.
    screen->view();
    return screen;
  }

  // Null if the screen's loader is not the default one.
  std::shared_ptr<DynamicScreenDefaultLoaderViewController> defaultLoader(DynamicScreenViewController& screen) {
    return std::dynamic_pointer_cast<DynamicScreenDefaultLoaderViewController>(screen.loader());
  }

  struct ClosureCall {
    // Kept for comparing identity. It owns nothing, so a record does not keep the screen alive,
    // and it must not be dereferenced once the screen may be gone.
    platform::ui::ViewController* screen;
    bool didDisplay;
    bool animated;
  };

  // Declared first, so the loop is built before the doubles and destroyed after them.
  platform::test::TestLoop loop;
  ScopedScreenLog scopedLog;
  std::shared_ptr<ScriptedSynchronizer> synchronizer = std::make_shared<ScriptedSynchronizer>();
  std::shared_ptr<ScriptedInflater> inflater = std::make_shared<ScriptedInflater>();
  std::shared_ptr<RecordingEventSender> events = std::make_shared<RecordingEventSender>();
  std::shared_ptr<RecordingMetricsKit> metrics = std::make_shared<RecordingMetricsKit>();
  std::shared_ptr<DynamicScreenMetricsManager> metricsManager = std::make_shared<DynamicScreenMetricsManager>();
  std::shared_ptr<ScriptedUserStatus> userStatus = std::make_shared<ScriptedUserStatus>();
  std::shared_ptr<ScriptedNetworkAccess> network = std::make_shared<ScriptedNetworkAccess>();
  std::shared_ptr<ScriptedImageProvider> images = std::make_shared<ScriptedImageProvider>();
  std::shared_ptr<FixedManifest> manifest = std::make_shared<FixedManifest>();
  std::vector<std::shared_ptr<AdditionalDynamicScreenLoadingStep>> steps;
  std::vector<std::string> stepRuns;
  std::vector<ClosureCall> closureCalls;
  // Empty by default, which makes a closing screen send no onboarding report.
  DynamicScreenExitStatus exitStatus{};
};

// The harness is a separate base so that table tests can also create one per case, without a test
// fixture.
struct ScreenFixture : ::testing::Test, ScreenHarness {};

}  // namespace orvik::screen_test
