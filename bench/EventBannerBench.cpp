// The catalog's frame on the event page while the reward banner reveals new progress (the bar
// stepping, its end and the count moving, a particle burst at the bar's end, the haptic pulses
// and pops asked for), beside its peer in the same run: the same frame with the banner still.
// A 390 x 844 phone at scale 3 (1170 x 2532 pixels), the virtual clock stepped one 60 Hz frame
// and the tree drawn into a frame buffer as the hosts keep it; target within 1.5x.
//
// Both runs first draw the screen as the peer always did (a reveal to 12 pictures and two seconds
// of frames), so neither times the screen's first frames, its first recordings or the first
// sounds. The revealing run then goes from 0 to 20 finished pictures (three steps, 1.5 s); when it
// ends, the count drops to 0 and rises again outside the timing, so every timed frame has the
// reveal going.
#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogView.h>
#include <Catalog/tests/CatalogTestSupport.h>
#include <Rewards/EventTierStore.h>
#include <Rewards/ShortEventRewardBanner.h>

#include <Platform/Core/Clock.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include "BenchScreens.h"

#include <memory>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

namespace catalog_test = dotwell::catalog_test;
namespace decl = platform::ui::decl;

dotwell::ShortEvent benchEvent() {
  dotwell::ShortEvent event;
  event.id = "bench-event";
  event.title = "Winter Wonderland";
  event.bgHex = "#BFE3FF";
  event.rewardPostId = "bench-reward";
  for (int i = 0; i < 25; ++i) event.postIds.push_back("e" + std::to_string(i));
  event.startDate = platform::Clock::shared().now() - std::chrono::hours(24);
  event.endDate = platform::Clock::shared().now() + std::chrono::hours(24 * 5);
  return event;
}

// The catalog on the event's page with the real banner; `finished` is what the saves say.
struct EventBannerBenchScreen {
  EventBannerBenchScreen() {
    platform::Container::setUp(dir / "container");
    dotwell::EventTierServices s;
    s.shortEvents = []() -> platform::Task<std::vector<dotwell::ShortEvent>> {
      co_return std::vector<dotwell::ShortEvent>{};
    };
    s.fetchPosts = [](std::vector<std::string>, double) -> platform::Task<std::vector<dotwell::CatalogPost>> {
      co_return std::vector<dotwell::CatalogPost>{};
    };
    s.isDrawingComplete = [f = finished](const std::string& id) { return std::stoi(id.substr(1)) < *f; };
    s.addBonus = [](dotwell::BoardTool, std::int64_t) {};
    s.isBookmarked = [](const std::string&) { return false; };
    s.toggleBookmark = [](const dotwell::CatalogPost&) {};
    s.defaults = &defaults;
    dotwell::EventTierStore::setShared(std::make_shared<dotwell::EventTierStore>(std::move(s)));

    auto sources = std::make_shared<catalog_test::FakeCatalogSources>();
    sources->event = benchEvent();
    for (const auto& id : sources->event->postIds) sources->contentPosts[id] = catalog_test::catalogPost(id);
    dotwell::CatalogScreenHooks hooks;
    hooks.shortEventRewardBanner = [](const dotwell::ShortEvent& event, const std::optional<platform::ui::Image>& thumb,
                                      bool isActive, std::function<void()> reveal) {
      return decl::AnyView(dotwell::ShortEventRewardBanner(event, thumb, isActive, std::move(reveal)));
    };
    dotwell::CatalogView::setScreenHooks(std::move(hooks));
    model = dotwell::CatalogModel::create(sources);
    host = std::make_shared<decl::HostingView>(decl::AnyView(dotwell::CatalogView(model, [] {})));
    driver.install(host);
    driver.settle();
    loop.await(model->reloadShortEvent());
    model->selectShortEvent();
    driver.advance(1.0);
  }
  ~EventBannerBenchScreen() {
    host.reset();
    model->shutdown();
    loop.runUntilIdle();
    dotwell::CatalogView::setScreenHooks({});
    dotwell::ShortEventRecordsChanges::resetShared();
    dotwell::EventTierStore::setShared(nullptr);
  }
  // A new count: the banner hears of it as it would of the saves.
  void setFinished(int count) {
    *finished = count;
    dotwell::EventTierStore::shared().sendChange();
    driver.advance(1.0 / 60);
  }
  void frame() { dotwell::bench::drawPhoneFrame(driver, target, *host); }
  /// The screen drawn until its first reveal, its first recordings and its first sounds are over.
  void warmUp() {
    setFinished(12);
    for (int i = 0; i < 120; ++i) frame();
  }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"event-banner-bench", dir / "prefs"};
  std::shared_ptr<int> finished = std::make_shared<int>(0);
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({390, 844}, 3)};
  std::shared_ptr<dotwell::CatalogModel> model;
  std::shared_ptr<decl::HostingView> host;
  platform::ui::FrameBuffer target{1170, 2532};
};

// Three steps of 0.5 s: 90 frames of reveal, then the count goes back outside the timing.
constexpr int kRevealFrames = 88;

void BM_EventBannerFrame_Revealing(benchmark::State& state) {
  EventBannerBenchScreen screen;
  screen.warmUp();
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % kRevealFrames == 0) {
      state.PauseTiming();
      screen.setFinished(0);
      screen.setFinished(20);
      state.ResumeTiming();
    }
    screen.frame();
  }
}
BENCHMARK(BM_EventBannerFrame_Revealing)->Unit(benchmark::kMillisecond);

void BM_EventBannerFrame_StillPeer(benchmark::State& state) {
  EventBannerBenchScreen screen;
  screen.warmUp();
  for (auto _ : state) screen.frame();
}
BENCHMARK(BM_EventBannerFrame_StillPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "event banner revealing frame / still banner", .ours = "BM_EventBannerFrame_Revealing",
                    .peer = "BM_EventBannerFrame_StillPeer", .target = 1.5);
