// The running event's reward banner at the head of the catalog, headless on the virtual clock:
// shown only on the event's page while an event runs, told whether the catalog is the screen in
// front (its tab selected, nothing open over it), and its reveal, which scrolls the grid back to
// its top a quarter of a second after the banner asks, on its own curve over one second, even when
// the wait is cancelled.
#include "CatalogScreenTestSupport.h"

#include <Catalog/CatalogLayout.h>
#include <Catalog/CatalogPostHelpers.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dotwell::catalog_test {
namespace {

namespace decl = platform::ui::decl;

// The tests keep their own copy of the reveal's curve: it is compared for equality with the
// animation the reveal scrolls under, and its fraction gives the expected position half way. It
// runs ahead of linear: at half the time about 0.74 of the way is covered.
const decl::Animation kEventBannerRevealCurve = decl::Animation::timingCurve(0.39, 0.575, 0.565, 1, 1.0);

// The event started 24 hours ago and ends in 72 on the shared clock, so it is running throughout a
// test. Its twenty posts give the grid enough rows to scroll well past the banner.
ShortEvent eventBannerEvent(const std::string& id) {
  ShortEvent event;
  event.id = id;
  event.title = "Event " + id;
  event.bgHex = "#7C4DFF";
  for (int i = 0; i < 20; ++i) event.postIds.push_back(id + "-" + std::to_string(i));
  event.startDate = platform::Clock::shared().now() - std::chrono::hours(24);
  event.endDate = platform::Clock::shared().now() + std::chrono::hours(72);
  return event;
}

// A post with pages opens the book sheet when tapped, where a plain post opens the drawing
// preview.
CatalogPost eventBannerBook(const std::string& id) {
  CatalogPost book = catalogPost(id);
  book.data.pages = std::vector<BookPage>(2);
  for (auto& page : *book.data.pages) {
    page.colors = {{"1", "#FF0000"}};
    page.matrix = {{1, 0}, {0, 1}};
  }
  return book;
}

// What the banner was last created with.
struct EventBannerProbe {
  int builds = 0;
  std::optional<ShortEvent> event;
  bool hadThumb = false;
  bool isActive = false;
  // Kept so that a test can ask for the reveal itself, as a real banner would.
  std::function<void()> reveal;
};

class CatalogEventBannerTest : public CatalogScreenTest {
 protected:
  // Shared with the hook, which holds its own reference, so what it records lands in a live object
  // for as long as the hooks are kept.
  std::shared_ptr<EventBannerProbe> probe = std::make_shared<EventBannerProbe>();

  CatalogEventBannerTest() {
    // The fake is filled before show() creates the model from it. The event lists ids alone, so
    // each id also gets a post of its own.
    fake->remote["__for_you__"] = communityPosts("p", 20);
    fake->event = eventBannerEvent("spring");
    for (const auto& id : fake->event->postIds) fake->contentPosts[id] = catalogPost(id);
  }

  // The screen with a banner that records what it is given (or the stand-in when `standIn`).
  void show(bool standIn = false) {
    CatalogScreenHooks hooks;
    hooks.gameScreen = [](const CatalogGameLaunch&) { return decl::Group({}).accessibilityIdentifier("game"); };
    followCatalogTab(hooks);
    if (!standIn)
      hooks.shortEventRewardBanner = [p = probe](const ShortEvent& event,
                                                 const std::optional<platform::ui::Image>& thumb, bool isActive,
                                                 std::function<void()> reveal) {
        ++p->builds;
        p->event = event;
        p->hadThumb = thumb.has_value();
        p->isActive = isActive;
        p->reveal = std::move(reveal);
        // The view carries no identifier: the "catalog.event.banner" the tests look up is put on
        // by the screen around it.
        return decl::Rectangle().fill(platform::ui::Color::rgb(124, 77, 255)).frame(std::nullopt, 120);
      };
    CatalogView::setScreenHooks(std::move(hooks));
    model = CatalogModel::create(fake);
    install(decl::AnyView(CatalogView(model, [] {})), 1.0);
  }
  void showEventPage() {
    show();
    model->selectShortEvent();
    driver->advance(1.0);
    ASSERT_NE(host->findNode("catalog.event.banner"), nullptr);
  }
  // The laid-out position, which jumps to its target as soon as a scroll is set, even an animated
  // one. The banner must be on the page, as the node is not checked.
  double bannerTop() const { return host->findNode("catalog.event.banner")->frame().y(); }
  // The position drawn at this moment, part way along while an animation runs.
  double bannerTopShown() const { return host->findNode("catalog.event.banner")->presentedFrame(host->now()).y(); }
};

TEST_F(CatalogEventBannerTest, TheBannerLeadsOnlyTheEventsPageWhileAnEventRuns) {
  show();
  ASSERT_TRUE(model->shortEvent.get().has_value());
  struct Case {
    const char* name;
    std::string selected;
    bool eventRuns;
    bool shown;
  };
  const Case cases[] = {
      {"the event's page with its event", std::string(kShortEventCategory), true, true},
      {"the event's page once the event has gone", std::string(kShortEventCategory), false, false},
      {"For You while the event runs", std::string(kForYouCategory), true, false},
      {"another category while the event runs", "category_food_v2_20240808", true, false},
      {"For You without an event", std::string(kForYouCategory), false, false},
  };
  // A copy, because the loop clears the model's event in some cases and puts it back in later
  // ones.
  const auto event = *model->shortEvent.get();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Event and selection are set directly on the model, so each case is independent of the one
    // before and can pair the event's page with no event.
    model->shortEvent.set(c.eventRuns ? std::optional<ShortEvent>(event) : std::nullopt);
    model->selected.set(c.selected);
    driver->advance(0.1);
    auto* banner = host->findNode("catalog.event.banner");
    EXPECT_EQ(banner != nullptr, c.shown);
    if (!banner) continue;
    ASSERT_TRUE(probe->event.has_value());
    EXPECT_EQ(probe->event->id, "spring");
    EXPECT_EQ(probe->hadThumb, model->shortEventThumb.get().has_value());
    // It leads the grid.
    ASSERT_FALSE(model->posts.get().empty());
    auto* tile = host->findNode("catalog.tile." + model->posts.get().front().post_id);
    ASSERT_NE(tile, nullptr);
    EXPECT_LT(banner->frame().maxY(), tile->frame().y());
  }
}

TEST_F(CatalogEventBannerTest, WithoutTheRewardPanelsAPlainCardShowsTheEventsTitle) {
  show(true);
  model->selectShortEvent();
  driver->advance(1.0);
  auto* banner = host->findNode("catalog.event.banner");
  ASSERT_NE(banner, nullptr);
  auto* title = host->findText("Event spring");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(banner->frame().contains(title->frame().center()));
  // The recording hook was never called, so the card found above is the screen's own.
  EXPECT_EQ(probe->builds, 0);
}

TEST(CatalogScreenInFront, TheBannerIsActiveAndTheHeaderOnScreenOnlyWhileNothingCoversTheCatalog) {
  struct Case {
    const char* name;
    CatalogScreenCovers covers;
    bool inFront;
    bool headerOnScreen;
  };
  // The four flags are, in order: the catalog tab is selected, a game is open, a drawing preview
  // is open, a book sheet is open. The preview alone separates the two answers: the catalog is no
  // longer in front, yet its header still shows.
  const Case cases[] = {
      {"the catalog alone", {true, false, false, false}, true, true},
      {"another tab", {false, false, false, false}, false, false},
      {"a game over it", {true, true, false, false}, false, false},
      {"a drawing preview over it (the header stays in view)", {true, false, true, false}, false, true},
      {"the book sheet over it", {true, false, false, true}, false, false},
      {"a game and another tab", {false, true, false, false}, false, false},
      {"a preview and another tab", {false, false, true, false}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalogIsInFront(c.covers), c.inFront) << c.name;
    EXPECT_EQ(catalogHeaderIsOnScreen(c.covers), c.headerOnScreen) << c.name;
  }
}

TEST_F(CatalogEventBannerTest, TheBannerIsActiveOnlyWhileTheCatalogIsTheScreenInFront) {
  // The event's second post becomes a book before the model is created, so that the steps below
  // can open a sheet from the same grid.
  fake->contentPosts[fake->event->postIds[1]] = eventBannerBook(fake->event->postIds[1]);
  showEventPage();
  struct Step {
    const char* name;
    std::function<void()> act;
    bool isActive;
  };
  // The steps run on one screen and each starts where the last ended, so their order matters: a
  // cover must be closed before the next tile can be tapped.
  const Step steps[] = {
      {"the event's page in front", [] {}, true},
      {"another tab selected", [&] { catalogTab.set(false); }, false},
      {"the catalog tab again", [&] { catalogTab.set(true); }, true},
      {"a drawing's preview open", [&] { tapNode("catalog.tile." + fake->event->postIds[0]); }, false},
      {"the preview closed", [&] { tapNode("preview.close"); }, true},
      {"a book's sheet open", [&] { tapNode("catalog.tile." + fake->event->postIds[1]); }, false},
      {"the book's sheet closed", [&] { tapNode("book.detail.close"); }, true},
      {"a game launched from the preview",
       [&] {
         tapNode("catalog.tile." + fake->event->postIds[0]);
         tapNode("preview.play");
       },
       false},
  };
  for (const auto& step : steps) {
    step.act();
    driver->advance(0.5);
    // The probe holds the value of the latest build, so this also needs the screen to build the
    // banner again whenever what covers it changes.
    EXPECT_EQ(probe->isActive, step.isActive) << step.name;
  }
}

TEST_F(CatalogEventBannerTest, TheRevealScrollsTheGridToItsTopAQuarterSecondLaterOnItsCurve) {
  showEventPage();
  const double top = bannerTop();
  auto* grid = host->findNode("catalog.grid");
  ASSERT_NE(grid, nullptr);
  const auto centre = grid->frame().center();
  driver->drag({centre.x, centre.y + 250}, {centre.x, centre.y - 250}, 0.6, 30);
  // Leaves time for the scroll to come to rest; otherwise its leftover motion would pass for the
  // reveal's.
  driver->advance(4.0);
  const double scrolled = bannerTop();
  ASSERT_LT(scrolled, top - 300) << "the drag scrolled the grid down";

  ASSERT_TRUE(probe->reveal);
  probe->reveal();
  driver->advance(0.24);
  EXPECT_DOUBLE_EQ(bannerTop(), scrolled) << "nothing moves before a quarter of a second";
  driver->advance(0.01);
  EXPECT_DOUBLE_EQ(bannerTop(), top) << "the grid's stack goes to the top";
  driver->advance(0.5);
  // With the top at 100 and the scrolled position at -400, the curve puts the banner near -32
  // here, while a linear or symmetric ease would have it at -150. The check against 0.6 of the
  // way, -100, tells them apart.
  const double expected = scrolled + (top - scrolled) * kEventBannerRevealCurve.fraction(0.5);
  EXPECT_NEAR(bannerTopShown(), expected, 3) << "half way through, the curve's share of the way is shown";
  EXPECT_GT(bannerTopShown(), scrolled + (top - scrolled) * 0.6) << "ahead of an even ease";
  // Brings the total to 1.05 s after the scroll began, just past the curve's one second.
  driver->advance(0.55);
  EXPECT_DOUBLE_EQ(bannerTopShown(), top) << "arrived after one second";
}

TEST(CatalogEventBannerReveal, WaitsAQuarterSecondThenScrollsOnItsCurveAndACancelledWaitStillScrolls) {
  struct Case {
    const char* name;
    std::optional<double> cancelAt;  // seconds after the start
    double scrolledAt;
  };
  const Case cases[] = {
      {"a plain wait", std::nullopt, 0.25},
      {"a wait cancelled after 0.1 s", 0.1, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::test::TestLoop t;
    const auto start = platform::Clock::shared().mediaTime();
    std::optional<double> at;
    std::optional<decl::Animation> animation;
    // The animation is read inside the callback because the current transaction is the scroll's
    // only while the callback runs.
    auto reveal = platform::spawn(t.executor(), revealCatalogShortEventBanner([&] {
                                    at = platform::Clock::shared().mediaTime() - start;
                                    animation = decl::Transaction::current().animation;
                                  }));
    if (c.cancelAt) {
      t.advance(std::chrono::milliseconds(static_cast<int>(*c.cancelAt * 1000)));
      EXPECT_FALSE(at.has_value());
      reveal.cancel();
      // Runs what the cancellation made ready without moving the clock, so the scroll is timed at
      // 0.1 s and not at the 0.25 s the wait would have reached.
      t.runUntilIdle();
    } else {
      t.advance(std::chrono::milliseconds(249));
      EXPECT_FALSE(at.has_value()) << "nothing before a quarter of a second";
      t.advance(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(at.has_value()) << "it scrolls";
    EXPECT_NEAR(*at, c.scrolledAt, 1e-6);
    ASSERT_TRUE(animation.has_value());
    EXPECT_EQ(*animation, kEventBannerRevealCurve);
    EXPECT_DOUBLE_EQ(animation->totalDuration(), 1.0);
    // The task ends with the scroll; after a cancellation nothing goes on waiting for the rest of
    // the quarter second.
    EXPECT_TRUE(reveal.isDone());
  }
}

}  // namespace
}  // namespace dotwell::catalog_test
