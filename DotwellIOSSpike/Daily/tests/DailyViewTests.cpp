// The daily tab headless over the scripted sources and saves, on the virtual clock: today's card
// and the day grids, a missing post left a placeholder on its own day, the expand and collapse
// buttons, playing today's picture and the medal replay once the game closes, the month report,
// and goldens of the tab on a phone and a pad.
#include "DailyTestSupport.h"

#include <Daily/DailyView.h>
#include <Previews/PreviewGPU.h>
#include <Previews/tests/ScriptedProjectStore.h>

#include <Platform/GPU/Device.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;
using namespace daily_test;

platform::Task<void> finishGame(decl::DismissAction dismiss) {
  co_await platform::sleep(platform::Clock::shared(), std::chrono::seconds(3));
  dismiss();
}

// The game screen stand-in: the player leaves it 3 s after it opens.
struct FakeGame : decl::View<FakeGame> {
  decl::Environment<decl::DismissKey> dismiss;
  decl::AnyView body() const {
    return decl::Text("game").task([d = *dismiss] { return finishGame(d); });
  }
};

class DailySwitches final : public decl::ObservableObject {
 public:
  bool tab = true;
  bool future = false;
  bool shortRewards = false;
};

struct DailyScreen {
  const char* name;
  platform::ui::Size size;
  double ds;
  bool pad;
};

class DailyViewTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<FakeDailySources> fake = std::make_shared<FakeDailySources>();
  std::shared_ptr<DailyModel> model = DailyModel::create(fake);
  std::shared_ptr<test::ScriptedProjectStore> saves = std::make_shared<test::ScriptedProjectStore>();
  std::shared_ptr<DailySwitches> switches = std::make_shared<DailySwitches>();
  std::shared_ptr<std::vector<DailyGameLaunch>> launches = std::make_shared<std::vector<DailyGameLaunch>>();
  std::vector<std::pair<std::int64_t, std::int64_t>> completedMonths;
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;

  DailyViewTest() {
    ProjectStore::setShared(saves);
    setToday(t, 2026, 12, 15);
    fake->feed = {{2026, 11, ids("n", 30)}, {2026, 12, ids("d", 31)}};
    fake->offer(ids("n", 30));
    fake->offer(ids("d", 31));
    DailyScreenHooks hooks;
    hooks.dailyTabSelected = [s = switches] { return s->tab; };
    hooks.includeDailyFutureDates = [s = switches] { return s->future; };
    hooks.shortDailyRewards = [s = switches] { return s->shortRewards; };
    hooks.changes = switches;
    hooks.gameScreen = [shown = launches](const DailyGameLaunch& launch) {
      shown->push_back(launch);
      return decl::AnyView(FakeGame());
    };
    hooks.monthCompleted = [this](std::int64_t year, std::int64_t index) { completedMonths.emplace_back(year, index); };
    DailyView::setScreenHooks(std::move(hooks));
  }
  ~DailyViewTest() override {
    host.reset();
    driver.reset();
    PreviewGPU::shared().device().waitUntilIdle();
    t.runUntilIdle();
    DailyView::setScreenHooks({});
    model->shutdown();
    t.runUntilIdle();
    ProjectStore::setShared(nullptr);
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
    setToday(t, 2026, 12, 15);
  }

  /// A tall phone, so every section is laid out.
  void install(platform::ui::Size size = {390, 3200}, double ds = 1) {
    driver = std::make_unique<platform::ui::TestDriver>(t, platform::ui::TestDriver::customDevice(size, 1));
    host = std::make_shared<decl::HostingView>(
        decl::AnyView(DailyView(model)).environment<decl::DesignScaleKey>(ds).environment<decl::ScreenSizeKey>(size));
    driver->install(host);
    driver->settle();
    driver->advance(1.0);
  }
  void tap(std::string_view identifier) {
    auto* node = host->findNode(identifier);
    ASSERT_NE(node, nullptr) << identifier;
    driver->tap(host->windowFrame(*node).center());
    driver->advance(0.6);
  }
  bool has(std::string_view identifier) const { return host->findNode(identifier) != nullptr; }
};

TEST_F(DailyViewTest, TodaysCardAndTheDaysBeforeItAndTheLastMonthCollapsed) {
  install();
  EXPECT_TRUE(has("daily.today.d15"));
  EXPECT_TRUE(has("daily.today.start"));
  for (int day = 1; day <= 14; ++day) EXPECT_TRUE(has("daily.day.d" + std::to_string(day))) << day;
  EXPECT_FALSE(has("daily.day.d15"));
  EXPECT_FALSE(has("daily.day.d16"));
  // November shows its last eight days and its expand button.
  for (int day = 23; day <= 30; ++day) EXPECT_TRUE(has("daily.day.n" + std::to_string(day))) << day;
  EXPECT_FALSE(has("daily.day.n22"));
  EXPECT_FALSE(has("daily-month-toggle-2026-12-false"));
  tap("daily-month-toggle-2026-11-false");
  EXPECT_TRUE(has("daily-month-toggle-2026-11-true"));
  EXPECT_TRUE(has("daily.day.n1"));
  tap("daily-month-toggle-2026-11-true");
  EXPECT_FALSE(has("daily.day.n1"));
  EXPECT_TRUE(has("daily.progress.2026-12"));
  EXPECT_NE(host->findText("0/7"), nullptr);
}

TEST_F(DailyViewTest, AMissingPostLeavesItsOwnDayAPlaceholder) {
  fake->available.erase("d10");
  install();
  EXPECT_TRUE(has("daily.placeholder.10"));
  EXPECT_TRUE(has("daily.day.d11"));
  EXPECT_TRUE(has("daily.day.d9"));
}

TEST_F(DailyViewTest, FutureDatesListEveryDayBesideTheCard) {
  switches->future = true;
  install();
  EXPECT_TRUE(has("daily.today.d15"));
  EXPECT_TRUE(has("daily.day.d31"));
  EXPECT_TRUE(has("daily.day.d1"));
}

TEST_F(DailyViewTest, PlayingTodayRunsTheProgressOnceTheGameCloses) {
  for (int day = 1; day <= 6; ++day) saves->put("d" + std::to_string(day), 1, true);
  install();
  EXPECT_NE(host->findText("6/7"), nullptr);
  tap("daily.today.d15");
  ASSERT_TRUE(has("preview.play"));
  // Play ends the sheet and opens the game in the same turn, before the sheet's closing slide.
  auto* play = host->findNode("preview.play");
  driver->tap(host->windowFrame(*play).center());
  driver->settle();
  EXPECT_FALSE(has("preview.sheet"));
  // The cover's content may be built more than once; every build is of the one launch.
  ASSERT_FALSE(launches->empty());
  EXPECT_EQ(launches->back().post.post_id, "d15");
  EXPECT_EQ(launches->back().startInterstitialPolicy, DrawingStartInterstitialPolicy::afterFirstDrawing);
  // Finished in the game: nothing moves while the game is open.
  saves->put("d15", 1, true);
  driver->advance(2.0);
  EXPECT_NE(host->findText("6/7"), nullptr);
  // Closed: the month docks, the bar fills to 7 and bronze is awarded, then 7/15.
  driver->advance(5.0);
  EXPECT_NE(host->findText("7/15"), nullptr);
  EXPECT_TRUE(has("daily.medal.2026-12.1.won"));
  EXPECT_TRUE(has("daily.today.completed"));
}

TEST_F(DailyViewTest, RingsAreCentredOnTheHeaderTopAtAnyDesignScale) {
  // The hook's topmost pixel, straight above the ring's centre, stands 13 design points above the
  // header's top edge when the ring's centre lies on that edge.
  for (const double ds : {1.0, 1.7}) {
    SCOPED_TRACE(ds);
    install({1024, 3200}, ds);
    auto* header = host->findNode("daily.month.2026-11");
    ASSERT_NE(header, nullptr);
    const auto frame = host->windowFrame(*header);
    for (const double x : {47.0, 317.0}) {
      const double column = frame.minX() + x / 367 * frame.width();
      std::optional<double> top;
      for (double y = frame.minY() - 20 * ds; y < frame.minY() && !top; y += 0.5) {
        const auto c = driver->pixel(column, y);
        if (std::abs(c.r - 255) <= 12 && std::abs(c.g - 231) <= 12 && std::abs(c.b - 207) <= 12) top = y;
      }
      ASSERT_TRUE(top.has_value()) << x;
      EXPECT_NEAR(frame.minY() - *top, 13 * ds, 1.5) << x;
    }
    host.reset();
    driver.reset();
    PreviewGPU::shared().device().waitUntilIdle();
    t.runUntilIdle();
  }
}

// The app starts on the catalog tab, so the daily page is laid out (and first loads) unseen; a
// load that failed there is tried again when the player opens the tab, and only while no months
// are loaded.
TEST_F(DailyViewTest, MonthsThatFailedToLoadAreFetchedAgainWhenTheTabIsShown) {
  switches->tab = false;
  fake->monthsFail = true;
  install();
  EXPECT_EQ(fake->monthsCalls, 1);
  EXPECT_TRUE(model->loadError.get());
  EXPECT_FALSE(has("daily.today.d15"));

  fake->monthsFail = false;
  const auto select = [&](bool shown) {
    switches->tab = shown;
    switches->sendChange();
    driver->settle();
    driver->advance(1.0);
  };
  select(true);
  EXPECT_EQ(fake->monthsCalls, 2);
  EXPECT_FALSE(model->loadError.get());
  EXPECT_TRUE(has("daily.today.d15"));

  select(false);
  select(true);
  EXPECT_EQ(fake->monthsCalls, 2);
}

TEST_F(DailyViewTest, ACompletedMonthIsReportedOnce) {
  for (int day = 1; day <= 30; ++day) saves->put("n" + std::to_string(day), 1, true);
  install();
  ASSERT_EQ(completedMonths.size(), 1U);
  EXPECT_EQ(completedMonths.front(), (std::pair<std::int64_t, std::int64_t>{2026, 10}));
  EXPECT_TRUE(has("daily.medal.2026-11.3.won"));
}

TEST(DailyViewPolicy, SheetChoiceGivesTheInterstitialPolicy) {
  EXPECT_EQ(DailyView::policyFor(false, false), DrawingStartInterstitialPolicy::afterFirstDrawing);
  EXPECT_EQ(DailyView::policyFor(false, true), DrawingStartInterstitialPolicy::none);
  EXPECT_EQ(DailyView::policyFor(true, false), DrawingStartInterstitialPolicy::always);
}

TEST_F(DailyViewTest, GoldensOnPhoneAndPad) {
  for (int day = 1; day <= 30; ++day) saves->put("n" + std::to_string(day), 1, true);
  for (int day = 1; day <= 8; ++day) saves->put("d" + std::to_string(day), 1, true);
  const DailyScreen screens[] = {{"phone", {375, 812}, 1.0, false}, {"pad", {1024, 1366}, 1366.0 / 995, true}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    auto profile = platform::DeviceProfile::current();
    profile.screenWidth = screen.size.width;
    profile.screenHeight = screen.size.height;
    profile.scale = 1;
    platform::DeviceProfile::setCurrent(profile);
    install(screen.size, screen.ds);
    driver->advance(1.0);
    const auto name = std::string("daily_tab_") + screen.name;
    EXPECT_TRUE(platform::test::matchesGoldenImage(driver->render(),
                                                   platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                                   std::filesystem::path(DOTWELL_DAILY_ACTUAL_DIR) / (name + ".png"),
                                                   {.pixel = 2, .looseShare = 0.01, .block = 4}));
    host.reset();
    driver.reset();
    PreviewGPU::shared().device().waitUntilIdle();
    t.runUntilIdle();
  }
}

}  // namespace
}  // namespace dotwell
