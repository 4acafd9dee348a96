// The gift countdown on the catalog screen, headless on the virtual clock: one second of the
// clock is one second of the countdown. The header ticks it while it is on screen; a game screen
// opened over the catalog ticks the same countdown itself, so the header under it holds, and so
// does a header whose tab is not shown. A drawing preview leaves the header in view, ticking.
#include "CatalogScreenTestSupport.h"

#include <Catalog/CatalogProgress.h>

#include <Platform/Core/TimerPublisher.h>
#include <Platform/UI/Declarative/Shape.h>

#include <functional>
#include <string>

namespace dotwell::catalog_test {
namespace {

namespace decl = platform::ui::decl;

// A gift waiting with its countdown running, and the gift store's play request, which opens a
// game over the catalog.
class CountdownGiftProgress final : public NeutralCatalogProgress {
 public:
  int seconds = 3600;
  platform::Published<std::optional<CatalogPost>> playRequest;

  bool giftShowsCountdown() const override { return seconds > 0; }
  int giftSecondsRemaining() const override { return seconds; }
  void giftTick() override {
    if (seconds > 0) --seconds;
    sendChange();
  }
  platform::Publisher<std::optional<CatalogPost>> giftPlayRequest() const override { return playRequest.publisher(); }
  void clearGiftPlayRequest() override { playRequest.set(std::nullopt); }
};

class CatalogGiftCountdownTest : public CatalogScreenTest {
 protected:
  std::shared_ptr<CountdownGiftProgress> gifts = std::make_shared<CountdownGiftProgress>();
  int gamesShown = 0;

  CatalogGiftCountdownTest() {
    fake->remote["__for_you__"] = communityPosts("p", 20);
    CatalogScreenHooks hooks;
    // The game screen ticks the countdown once a second while it is shown, as the app's does.
    hooks.gameScreen = [this](const CatalogGameLaunch&) {
      ++gamesShown;
      const std::weak_ptr<CountdownGiftProgress> progress = gifts;
      std::function<void(const platform::WallTime&)> tick = [progress](const platform::WallTime&) {
        if (auto p = progress.lock(); p && p->giftShowsCountdown()) p->giftTick();
      };
      return decl::Rectangle()
          .fill(platform::ui::Color::whiteColor())
          .onReceive(platform::every(std::chrono::seconds(1)), tick)
          .accessibilityIdentifier("game");
    };
    followCatalogTab(hooks);
    CatalogView::setScreenHooks(std::move(hooks));
  }

  ~CatalogGiftCountdownTest() override { CatalogProgress::setShared(nullptr); }

  // The countdown is installed as the app's too, as the one gift store that the header and the
  // game screen both tick.
  void show() {
    CatalogProgress::setShared(gifts);
    model = CatalogModel::create(fake);
    install(decl::AnyView(CatalogView(
                model, [] {}, gifts)),
            0.5);
  }
};

TEST_F(CatalogGiftCountdownTest, OneSecondOfTheClockIsOneSecondOfTheCountdown) {
  struct Case {
    const char* name;
    std::function<void()> cover;
    int lostInTenSeconds;
  };
  const Case cases[] = {
      {"the catalog alone", [] {}, 10},
      {"a game opened over the catalog: its own ticks only",
       [&] {
         gifts->playRequest.set(catalogPost("gift"));
         driver->advance(0.7);
         ASSERT_EQ(gamesShown, 1);
       },
       10},
      {"another tab shown", [&] { catalogTab.set(false); }, 0},
      {"a drawing preview open over the catalog", [&] { tapNode("catalog.tile.p0"); }, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gifts = std::make_shared<CountdownGiftProgress>();
    gamesShown = 0;
    catalogTab.set(true);
    show();
    c.cover();
    driver->advance(0.35);
    const int before = gifts->seconds;
    driver->advance(10);
    EXPECT_EQ(before - gifts->seconds, c.lostInTenSeconds);
    takeDown();
    model->shutdown();
    t.runUntilIdle();
  }
}

}  // namespace
}  // namespace dotwell::catalog_test
