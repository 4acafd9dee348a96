// The result screen's views on a phone and a pad: goldens of the result view, the coin popup, the
// daily wheel and the daily tutorial overlay, and the overlay closing once wherever it is tapped.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/CoinsRewardPopup.h>
#include <Results/DailyTutorialOverlay.h>
#include <Results/DailyWheelView.h>
#include <Results/ResultView.h>

#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

struct ResultsScreen {
  const char* name;
  platform::ui::Size size;
  double ds;
};
const ResultsScreen kResultsPhone{"phone", {375, 812}, 1.0};
const ResultsScreen kResultsPad{"pad", {1024, 1366}, 1366.0 / 995};

class ResultsGoldenTest : public GameTest {
 protected:
  ~ResultsGoldenTest() override { platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone()); }
  platform::ui::TestDriver& on(const ResultsScreen& screen) {
    driver = std::make_unique<platform::ui::TestDriver>(loop, platform::ui::TestDriver::customDevice(screen.size, 1));
    auto profile = platform::DeviceProfile::current();
    profile.screenWidth = screen.size.width;
    profile.screenHeight = screen.size.height;
    profile.scale = 1;
    platform::DeviceProfile::setCurrent(profile);
    return *driver;
  }
  // The app's root gives every screen its design scale and its size; views that choose their
  // form by the size (the daily overlay's card on a pad) need both.
  static decl::AnyView rooted(const ResultsScreen& screen, decl::AnyView view) {
    return decl::AnyView(decl::ZStack({decl::AnyView(platform::ui::Color::rgb(120, 160, 200)).ignoresSafeArea(),
                                       std::move(view)}))
        .environment<decl::DesignScaleKey>(screen.ds)
        .environment<decl::ScreenSizeKey>(screen.size);
  }
  platform::ui::Bitmap render(const ResultsScreen& screen, decl::AnyView view, double seconds) {
    host = std::make_shared<decl::HostingView>(rooted(screen, std::move(view)));
    driver->install(host);
    driver->settle();
    driver->advance(seconds);
    return driver->render();
  }
  /// The result view made while the time-lapse runs, `seconds` after the time-lapse ended.
  platform::ui::Bitmap renderAfterTimelapse(const ResultsScreen& screen, ResultViewInputs inputs, double seconds) {
    inputs.timelapseRunning = true;
    render(screen, decl::AnyView(ResultView(inputs)), 0.5);
    inputs.timelapseRunning = false;
    host->setRootView(rooted(screen, decl::AnyView(ResultView(inputs))));
    driver->advance(seconds);
    return driver->render();
  }
  ::testing::AssertionResult matchesGolden(const platform::ui::Bitmap& actual, const std::string& name) {
    return platform::test::matchesGoldenImage(actual,
                                              platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                              std::filesystem::path(DOTWELL_RESULTS_ACTUAL_DIR) / (name + ".png"),
                                              {.pixel = 2, .looseShare = 0.01, .block = 4});
  }
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;
};

TEST_F(ResultsGoldenTest, ViewsOnPhoneAndPad) {
  for (const auto* screen : {&kResultsPhone, &kResultsPad}) {
    SCOPED_TRACE(screen->name);
    const std::string suffix = std::string("_") + screen->name;
    on(*screen);
    EXPECT_TRUE(matchesGolden(render(*screen, CoinsRewardPopup(40, true, std::string("d1"), [](std::int64_t) {}), 1.0),
                              "coins_popup" + suffix));
    on(*screen);
    EXPECT_TRUE(matchesGolden(render(*screen, DailyWheelView([] {}), 0.5), "daily_wheel" + suffix));
    on(*screen);
    EXPECT_TRUE(matchesGolden(render(*screen, DailyTutorialOverlay(), 0.5), "daily_tutorial" + suffix));
    {
      // The grey panel and its button stay inside the card, on a phone and on a pad.
      const auto card = host->windowFrame(*host->findNode("daily.card"));
      const auto start = host->windowFrame(*host->findNode("daily.start"));
      EXPECT_GE(start.minX(), card.minX());
      EXPECT_LE(start.maxX(), card.maxX());
    }
    on(*screen);
    // Five seconds after the time-lapse ended: the confetti has fallen and the coins were raised.
    ResultViewInputs inputs{.completedId = "done-1", .canShowVisibility = true, .postPublished = true};
    EXPECT_TRUE(matchesGolden(renderAfterTimelapse(*screen, inputs, 5.0), "result_view" + suffix));
  }
}

TEST_F(ResultsGoldenTest, TheDailyTutorialsPerksReadWholeInFrench) {
  // Each perk text has the row but its check mark: offered only an equal share beside the space
  // after it, "Une nouvelle image chaque jour" shrank to its smallest and was cut off anyway.
  const std::pair<const char*, const char*> perks[] = {{"daily_perk_new_drawing", "Une nouvelle image chaque jour"},
                                                       {"daily_perk_medals", "Une médaille chaque mois"},
                                                       {"daily_perk_pro", "L’or pour un mois entier"}};
  struct Restore {
    ~Restore() { OverlayStrings::setLookup(nullptr); }
  } restore;
  OverlayStrings::setLookup([&perks](std::string_view key) {
    for (const auto& [k, text] : perks)
      if (key == k) return std::string(text);
    return std::string(key);
  });
  for (const auto* screen : {&kResultsPhone, &kResultsPad}) {
    SCOPED_TRACE(screen->name);
    on(*screen);
    render(*screen, DailyTutorialOverlay(), 0.5);
    for (const auto& [key, text] : perks) {
      SCOPED_TRACE(key);
      const auto* node = host->findNode(key);
      ASSERT_NE(node, nullptr);
      // The width of the text on one line at the smallest size it may shrink to.
      platform::ui::TextStyle style;
      style.font = AppFont::appRounded(16 * screen->ds * 0.6, platform::ui::FontWeight::Bold);
      const double smallest = platform::ui::TextLayout(text, style).size().width;
      EXPECT_GE(host->windowFrame(*node).width() + 0.5, smallest);
    }
  }
}

TEST_F(ResultsGoldenTest, TheDailyTutorialClosesOnceWhereverItIsTapped) {
  on(kResultsPhone);
  render(kResultsPhone, DailyTutorialOverlay(), 0.3);
  for (const platform::ui::Point p :
       {platform::ui::Point{187, 40}, platform::ui::Point{187, 500}, platform::ui::Point{187, 700}}) {
    result->dailyTutorial.clear();
    driver->tap(p);
    driver->advance(0.1);
    EXPECT_EQ(result->dailyTutorial, std::vector<bool>{false}) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace dotwell::test
