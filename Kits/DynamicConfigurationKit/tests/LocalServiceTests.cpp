// A fresh container's synchroniser, built by the factory, against the local services: it
// fetches, validates and caches the onboarding configuration and posts its loading events.
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <PerformanceTracking/PerformanceTracking.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/ZipArchive.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Services/DynamicScreenModule.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The synchroniser takes its unarchiver from the host, so the test supplies one that extracts with
// the platform's zip code.
class ZipUnarchiver final : public DynamicConfigurationUnarchiver {
 public:
  platform::Task<void> unarchive(fs::path from, fs::path to) override {
    platform::extractZip(from, to);
    co_return;
  }
};

// Directs the loading events to the local server. Its base is the same "/dynamic-screen" root that
// the configuration is fetched from, which brings the events into the state read below.
struct LocalScreenEvents final : PerformanceTrackingProject {
  std::string base;
  explicit LocalScreenEvents(std::string url) : base(std::move(url)) {}
  std::string baseURL() const override { return base; }
  std::string path() const override { return "performance-tracking"; }
};

TEST(LocalServiceTest, AFreshContainerFetchesValidatesAndCachesTheOnboardingConfiguration) {
  platform::test::TestLoop loop;
  const platform::test::TempDir dir;
  // Set up before the synchroniser is made, because the cache and tmp folders checked below come
  // from the shared container.
  platform::Container::setUp(dir / "container");
  // Three steps up from Kits/DynamicConfigurationKit/tests lead to the root that holds Resources.
  const fs::path resources = platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / "Resources";
  fs::create_directories(dir / "services" / "content");
  // The parent has to exist before the copy, which creates only the last folder. The server is
  // told only of the content folder; the screens go into a folder beside it.
  fs::create_directories(dir / "services" / "dynamicscreens");
  fs::copy(resources / "dynamicscreens" / "onboarding", dir / "services" / "dynamicscreens" / "onboarding",
           fs::copy_options::recursive);
  dotwell::services::ServicesServer server({.contentDir = dir / "services" / "content", .stateDir = dir / "state"});
  server.start();

  const std::string placement = "QRZ#app_launch_phone#onboarding";
  auto manifests = std::make_shared<InMemoryAppManifestProvider>(
      "install-1", "1.0", "2.0",
      std::vector<DynamicScreenPlacementRequest>{{placement, DynamicScreenOrientation::portrait, {}, {}}},
      std::vector<std::string>{}, ScreenBounds{0, 0, 390, 844}, std::vector<std::string>{"immersive_onboarding"},
      UserInterfaceIdiom::phone, [] { return std::vector<SurveyAnswer>{}; });
  // Handed over by pointer, so it is declared before the synchroniser and thus destroyed after it.
  platform::UserDefaults defaults("local-service-tests", dir / "prefs");
  auto synchronizer = makeDynamicConfigurationSynchronizer({
      .appToken = "local-token",
      .appManifestProvider = manifests,
      .userDefaults = &defaults,
      .baseURL = server.baseUrl() + "/dynamic-screen",
      .performanceTrackingProject = std::make_shared<LocalScreenEvents>(server.baseUrl() + "/dynamic-screen"),
      .installationId = "install-1",
      .appVersion = "1.0",
      .sdkVersion = "2.0",
      .unarchiver = std::make_shared<ZipUnarchiver>(),
      .invalidateDsConfig = true,
  });
  // Shows that the configuration found later comes from the synchronisation and not from an
  // earlier run.
  EXPECT_FALSE(synchronizer->cachedConfiguration());

  loop.await(synchronizer->synchronizeIfNeeded());
  const auto cached = synchronizer->cachedConfiguration();
  ASSERT_TRUE(cached);
  EXPECT_TRUE(cached->rootPageContainer(placement));
  // Looks at the disk as well, since the check above could be met from memory alone.
  EXPECT_TRUE(fs::exists(platform::Container::shared().caches() / "DynamicScreenConfiguration" /
                         "ds3_dynamic_configuration.json"));

  // The started and succeeded events go out together once the batch is quiet.
  const auto events = [&] { return server.state().records(dotwell::services::DynamicScreenModule::kScreenEventsFile); };
  // The events arrive after the synchronisation has finished, so the loop has to keep running
  // until the server has recorded both.
  loop.runUntil([&] { return events().size() >= 2; }, true);
  EXPECT_EQ(events()[0]["event"]["event_type"], "ds3_configuration_loading_started");
  EXPECT_EQ(events()[1]["event"]["event_type"], "ds3_configuration_loading_succeeded");

  // Every fetch downloads a new archive and unpacks it into a new folder of the container's tmp,
  // which nothing else clears: none of them may stay behind.
  const auto tmpEntries = [] {
    const fs::path tmp = platform::Container::shared().tmp();
    // A tmp folder that was never created counts as empty; iterating over it would throw.
    return fs::exists(tmp) ? std::distance(fs::directory_iterator(tmp), fs::directory_iterator()) : 0;
  };
  EXPECT_EQ(tmpEntries(), 0);
  for (int i = 0; i < 3; ++i) {
    loop.await(synchronizer->synchronizeIfNeeded());
    // The synchronisation above was the first, so i = 0 reports the second.
    EXPECT_EQ(tmpEntries(), 0) << "after synchronisation " << i + 2;
  }
  EXPECT_TRUE(synchronizer->cachedConfiguration());

  // The synchroniser is shut down while its server still runs, so it does not lose the service in
  // the middle of its work.
  synchronizer->shutdown();
  server.stop();
}

}  // namespace
}  // namespace orvik
