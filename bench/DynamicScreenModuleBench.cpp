// One server-driven screen from `createModule` to its page container on screen, headless, with
// the configuration already at hand (the onboarding sample), against the renderer inflating and
// showing that same container alone: target ratio at most 1.3.
#include <DynamicScreen/DynamicScreenViewController.h>
#include <DynamicScreen/DynamicScreenWireframe.h>

#include <DynamicConfigurationKit/AppManifestProvider.h>
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicScreenCore/ConfigurationFolder.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewVC.h>

#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>
#include "BenchRatio.h"

namespace {

using namespace orvik;

// The manifest, createModule and the peer's container lookup all use this key, so both benchmarks
// show the same container.
constexpr const char* kOnboardingPlacement = "QRZ#app_launch_phone#onboarding";

// Both benchmarks call this before their loops, which keeps reading and decoding the sample out of
// the measured time.
DynamicConfiguration onboardingConfiguration() {
  return decodeConfigurationFolder(platform::Bundle::main().resourcePath() / "dynamicscreens" / "onboarding",
                                   MemberNames::SnakeCase);
}

/// The configuration at once, as a synchroniser with a warm cache answers.
class CachedSynchronizer final : public DynamicConfigurationSynchronizer {
 public:
  explicit CachedSynchronizer(DynamicConfiguration configuration) : configuration_(std::move(configuration)) {}
  platform::Task<void> synchronizeIfNeeded() override { co_return; }
  // Returns a copy and leaves the member intact, so one synchroniser can serve every iteration.
  platform::Task<DynamicConfiguration> loadConfiguration() override { co_return configuration_; }
  void requestSynchronization() override {}
  // The observer is dropped and the token is null: this configuration never changes, so there is
  // nothing to report.
  ConfigurationObservationToken observeConfiguration(DynamicConfigurationObserver) override { return nullptr; }
  std::optional<DynamicConfiguration> cachedConfiguration() const override { return configuration_; }
  // Does nothing on purpose of the loop: a cache really emptied in one iteration would leave the
  // next without its configuration.
  void clearCachedConfiguration() override {}

 private:
  DynamicConfiguration configuration_;
};

class BenchManifest final : public AppManifestProvider {
 public:
  AppManifest appManifest() const override {
    // Declares just the one placement that the benchmark opens.
    return AppManifest("i", "1", "1", {{kOnboardingPlacement, {"orientation_portrait"}}}, {}, ScreenBounds{}, {},
                       UserInterfaceIdiom::phone);
  }
};

// Reports the initial check as finished, so there is no answer to wait for, while the user counts
// as neither registered nor validated. Those answers are constant, so listeners are not kept.
class CheckedUser final : public UserStatusProviderDelegate {
 public:
  bool isUserRegistrationInitialStatusChecked() const override { return true; }
  void retryUserRegistrationCheck() override {}
  bool isUserRegistered() const override { return false; }
  bool isUserValidated() const override { return false; }
  void addUserStatusesListener(const std::shared_ptr<UserStatusesListener>&) override {}
};

// Network access counts as already settled, and an explicit check completes without suspending.
class DoneNetwork final : public NetworkAccessProvider {
 public:
  bool isNetworkAccessRequestDone() const override { return true; }
  platform::Task<void> checkNetworkAccess() override { co_return; }
};

// Every lookup and load gives a null image and preloading finishes at once, so no download time
// enters the measurement.
class NoImages final : public DistantAssetProvider {
 public:
  std::string providerName() const override { return "none"; }
  std::string providerVersion() const override { return "0"; }
  ImagePtr cachedImage(const platform::net::URL&) const override { return nullptr; }
  platform::Task<void> preloadImages(std::vector<platform::net::URL>) override { co_return; }
  platform::Task<ImagePtr> loadImage(platform::net::URL) override { co_return nullptr; }
};

// Each iteration creates the module, waits for its page container, lets the screen settle and then
// swaps it for an empty controller. The swap and the draining of the loop are timed as well; the
// peer does the same, so that cost is on both sides of the ratio.
void BM_CreateModuleToPageShown(benchmark::State& state) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop);
  auto synchronizer = std::make_shared<CachedSynchronizer>(onboardingConfiguration());
  // Made once and copied into each createModule call, so the iterations share the same providers.
  DynamicScreenDependencies dependencies{
      .userStatusProviderDelegate = std::make_shared<CheckedUser>(),
      .distantAssetProvider = std::make_shared<NoImages>(),
      .dynamicConfigurationSynchronizer = synchronizer,
      .appManifestProvider = std::make_shared<BenchManifest>(),
      .networkAccessProvider = std::make_shared<DoneNetwork>(),
  };
  for (auto _ : state) {
    auto screen = std::static_pointer_cast<DynamicScreenViewController>(DynamicScreenWireframe::createModule(
        {.placementKey = kOnboardingPlacement, .dependencies = dependencies, .dismissHandler = [](auto, bool, bool) {
           // The handler only has to return a status; the benchmark does nothing with a dismissal.
           return DynamicScreenExitStatus{};
         }}));
    driver.install(screen);
    // The container controller is not there as soon as the screen is installed, so the loop runs
    // until it appears. Settling without this wait could end the iteration before the page was
    // shown.
    loop.runUntil([&] { return screen->pageContainerViewController() != nullptr; });
    driver.settle();
    benchmark::DoNotOptimize(screen.get());
    // Replaces the finished screen and drains its remaining work, so that none of it runs into the
    // next iteration's time.
    driver.install(std::make_shared<platform::ui::ViewController>());
    loop.runUntilIdle();
  }
}
BENCHMARK(BM_CreateModuleToPageShown)->Unit(benchmark::kMillisecond);

// The lower bound for the module: the container is looked up once, outside the loop, and its
// controller is built directly, so there is no wait for it to appear. What the module adds shows
// in the ratio: 13 ms against 10 ms here would be exactly 1.3.
void BM_RendererInflatesTheContainerAlone(benchmark::State& state) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop);
  const auto configuration = onboardingConfiguration();
  const auto container = configuration.rootPageContainer(kOnboardingPlacement);
  for (auto _ : state) {
    auto controller = DynamicView::viewControllerForPageContainer(*container, {}, {}, {}, {}, {}, {});
    driver.install(controller);
    driver.settle();
    benchmark::DoNotOptimize(controller.get());
    driver.install(std::make_shared<platform::ui::ViewController>());
    loop.runUntilIdle();
  }
}
BENCHMARK(BM_RendererInflatesTheContainerAlone)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "createModule to page shown / the container alone", .ours = "BM_CreateModuleToPageShown",
                    .peer = "BM_RendererInflatesTheContainerAlone", .target = 1.3);
