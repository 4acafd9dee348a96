// The real module end to end, headless: `createModule` for the sample configuration's placement,
// the renderer's own inflation, the hero image fetched over loopback through the asset loader,
// the first page compared with its reference PNG; then the host's closure through the page's
// close action.
#include "PresenterFixture.h"

#include <DynamicScreenCore/ConfigurationFolder.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicView/DynamicView.h>
#include <DynamicView/OrvikDynamicViewManager.h>

#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <fstream>

namespace orvik {
namespace {

using namespace screen_test;
namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged. A path that cannot be opened gives an empty string rather
// than an error, so a lost resource shows up later, when its content is decoded or compared.
std::string readWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The sample configuration as the local services hand it out, with `services` for "${SERVICES}".
DynamicConfiguration sampleConfiguration(const fs::path& copy, const std::string& services) {
  const auto sample = platform::Bundle::main().resourcePath() / "dynamicscreens" / "sample";
  // The iterator yields a directory before its entries, so the target folder exists by the time a
  // file inside it is written. Files at the top level go straight into `copy`, which the caller
  // must already have created.
  for (const auto& entry : fs::recursive_directory_iterator(sample)) {
    const auto target = copy / fs::relative(entry.path(), sample);
    if (entry.is_directory()) {
      fs::create_directories(target);
      continue;
    }
    std::string bytes = readWholeFile(entry.path());
    const std::string marker = "${SERVICES}";
    // The search resumes behind the inserted text, so an address that itself held the marker could
    // not loop forever. With a 10-character address and the 11-character marker found at 5, the
    // next search starts at 15.
    for (std::size_t at = 0; (at = bytes.find(marker, at)) != std::string::npos; at += services.size())
      bytes.replace(at, marker.size(), services);
    // The temporary stream is flushed and closed at the end of this statement, so the whole copy
    // is on disk before the folder is decoded below.
    std::ofstream(target, std::ios::binary) << bytes;
  }
  return decodeConfigurationFolder(copy, MemberNames::SnakeCase);
}

/// PNG images over HTTP.
class LoopbackPNGProvider final : public DistantAssetProvider {
 public:
  std::string providerName() const override { return "loopback-png"; }
  std::string providerVersion() const override { return "1"; }
  // Nothing is cached and preloading does nothing, so an image from this provider has to come
  // through loadImage, over the socket.
  ImagePtr cachedImage(const platform::net::URL&) const override { return nullptr; }
  platform::Task<void> preloadImages(std::vector<platform::net::URL>) override { co_return; }
  platform::Task<ImagePtr> loadImage(platform::net::URL url) override {
    auto fetch = client.data(platform::net::URLRequest(url));
    auto response = co_await std::move(fetch);
    if (response.statusCode() != 200) throw std::runtime_error("status " + std::to_string(response.statusCode()));
    // The decoder is handed a pointer into the response body, so `response` has to stay alive
    // until decodePNG returns.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
    auto bitmap = platform::ui::Bitmap::decodePNG({bytes, response.body.size()});
    if (!bitmap) throw std::runtime_error("not a PNG");
    co_return std::make_shared<platform::ui::Image>(std::move(*bitmap));
  }
  platform::net::HTTPClient client;
};

TEST(ModuleGoldenTest, SamplePlacementShowsItsFirstPageThroughTheRenderer) {
  // Both shared instances outlive a single test. Resetting them first means the user agent checked
  // further down was set by this screen.
  DynamicView::resetForTesting();
  OrvikDynamicViewManager::resetForTesting();
  ScreenHarness f;
  platform::ui::TestDriver driver(f.loop, platform::ui::TestDriver::customDevice({390, 844}, 2));
  // The server comes before the configuration because its base URL is written into the copied
  // files.
  platform::test::LoopbackServer server;
  const auto hero = platform::Bundle::main().resourcePath() / "dynamicscreens" / "sample" / "hero.png";
  auto answer = platform::test::LoopbackAnswer::text(readWholeFile(hero));
  answer.contentType = "image/png";
  server.on("GET", "/dynamic-screen/assets/hero.png", answer);
  platform::test::TempDir copy;
  f.synchronizer->configuration = sampleConfiguration(copy.path(), server.baseURL());
  // Replaces the fixture's "onboarding" entry, as this test asks for another placement, here with
  // an empty requirement list.
  f.manifest->requirements = {{"sample_screen", {}}};

  auto screen = DynamicScreenWireframe::createModule(DynamicScreenModuleRequest{
      .placementKey = "sample_screen",
      .hostParameters =
          {.appToken = "t", .installationId = "i", .appVersion = "1", .sdkVersion = "2", .userAgent = "ua"},
      .dependencies = {.userStatusProviderDelegate = f.userStatus,
                       .distantAssetProvider = std::make_shared<LoopbackPNGProvider>(),
                       .dynamicConfigurationSynchronizer = f.synchronizer,
                       .appManifestProvider = f.manifest,
                       .networkAccessProvider = f.network,
                       .eventSender = f.events,
                       .dynamicScreenMetricsManager = f.metricsManager},
      .dismissHandler =
          [&f](std::shared_ptr<platform::ui::ViewController> ended, bool didDisplay, bool animated) {
            // `f` is captured by reference. It is declared before the screen and the driver, so it
            // is destroyed after them.
            f.closureCalls.push_back({ended.get(), didDisplay, animated});
            return DynamicScreenExitStatus{};
          },
  });
  driver.install(screen);
  // The hero image travels over a real socket, so the test first waits until the server has seen
  // the request, and then lets time pass and the screen settle before drawing it.
  f.loop.runUntil([&] { return server.requests().size() == 1; });
  driver.advance(1.0);
  driver.settle();

  EXPECT_EQ(DynamicView::shared().userAgent(), "ua");
  // The container and page reports come from the real renderer. The scripted inflater's plain
  // controllers send neither, so the presenter tests expect shorter lists.
  EXPECT_EQ(f.events->names(),
            (std::vector<std::string>{"ds3_pl_placement_requested", "ds3_pcl_page_container_displayed",
                                      "ds3_pgl_page_displayed", "ds3_nfl_navigation_flow_started",
                                      "ds3_pl_placement_request_succeeded"}));
  // The reference is found next to this source file, while the actual image goes to a path
  // relative to the working directory.
  const fs::path golden = platform::test::sourceFolder(__FILE__) / "golden" / "module_sample_first.png";
  EXPECT_TRUE(platform::test::matchesGoldenImage(driver.render(), golden,
                                                 fs::path("golden-actual") / "module_sample_first.png",
                                                 {.pixel = 24, .looseShare = 0.03, .block = 24}));
}

}  // namespace
}  // namespace orvik
