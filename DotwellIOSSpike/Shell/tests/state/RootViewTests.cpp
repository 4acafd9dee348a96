// The root view headless: the pager's offsets and slide rule, which page takes touches, and the
// navigation bar's tabs.
#include "ShellStateFixture.h"

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/SafeArea.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Views/WindowStack.h>
#include <Shell/AppShell.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/BannerVisibilityCenter.h>

#include <algorithm>
#include <optional>

#include <set>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using platform::ui::TestDriver;

TEST(RootPagerTest, OffsetsFollowTheTabOrderAndOnlyTwoPagesSlide) {
  struct Case {
    AppTab page;
    AppTab current;
    int offset;
  };
  const Case cases[] = {
      {AppTab::catalog, AppTab::catalog, 0}, {AppTab::daily, AppTab::catalog, 1},
      {AppTab::profile, AppTab::daily, 1},   {AppTab::catalog, AppTab::profile, -1},
      {AppTab::create, AppTab::profile, -1}, {AppTab::daily, AppTab::create, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(pageOffsetFactor(c.page, c.current), c.offset);
  // daily -> create: daily leaves, create arrives; catalog and profile jump.
  EXPECT_TRUE(pageSlides(AppTab::daily, AppTab::create, AppTab::daily));
  EXPECT_TRUE(pageSlides(AppTab::create, AppTab::create, AppTab::daily));
  EXPECT_FALSE(pageSlides(AppTab::catalog, AppTab::create, AppTab::daily));
  EXPECT_FALSE(pageSlides(AppTab::profile, AppTab::create, AppTab::daily));
}

class RootViewTest : public ShellViewFixture {
 protected:
  using RGBA = platform::ui::Bitmap::RGBA;

  static platform::ui::Color pageColor(AppTab tab) {
    switch (tab) {
      case AppTab::catalog:
        return platform::ui::Color::rgb(255, 0, 0);
      case AppTab::daily:
        return platform::ui::Color::rgb(0, 255, 0);
      case AppTab::create:
        return platform::ui::Color::rgb(0, 0, 255);
      case AppTab::profile:
        return platform::ui::Color::rgb(255, 255, 0);
    }
    return platform::ui::Color::black();
  }
  static RGBA rgba(AppTab tab) {
    const auto c = pageColor(tab);
    return {static_cast<std::uint8_t>(c.red * 255), static_cast<std::uint8_t>(c.green * 255),
            static_cast<std::uint8_t>(c.blue * 255), 255};
  }

  void SetUp() override {
    ShellViewFixture::SetUp();
    // Each page is one button of its own colour, so pixels show where a page is drawn and taps
    // show which page takes touches there.
    RootView::setTabScreenFactory([this](AppTab tab) {
      const std::string name(screenName(tab));
      return decl::Button([this, name] { taps.push_back(name); },
                          decl::AnyView(pageColor(tab))
                              .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity}))
          .buttonStyle(decl::plainButtonStyle())
          .accessibilityIdentifier("page." + name);
    });
    RootView::setAppearHandler([this] { ++appearances; });
  }
  void TearDown() override {
    RootView::setPresentations({});
    RootView::setStartScreen(nullptr);
    RootView::setTabScreenFactory(nullptr);
    RootView::setAppearHandler(nullptr);
    ShellViewFixture::TearDown();
  }

  void show() { ShellViewFixture::show(decl::AnyView(RootView())); }

  std::vector<std::string> taps;
  int appearances = 0;
};

TEST_F(RootViewTest, TappedIconSlidesThePagesAndOnlyTheCurrentPageTakesTouches) {
  show();
  EXPECT_EQ(appearances, 1);
  EXPECT_EQ(reporter->logLines().front(), "[Navigation] Initial screen catalog");
  EXPECT_EQ(driver.pixel(187, 300), rgba(AppTab::catalog));
  driver.tap({187, 300});
  EXPECT_EQ(taps, std::vector<std::string>{"catalog"});

  driver.tap(frameOf("navbar.tab.5").center());
  settle();
  EXPECT_EQ(AppRouter::shared().tab.get(), AppTab::profile);
  driver.advance(0.1);  // on the way: the catalog leaves on the left, the profile comes from the right
  EXPECT_EQ(driver.pixel(3, 300), rgba(AppTab::catalog));
  EXPECT_EQ(driver.pixel(372, 300), rgba(AppTab::profile));
  taps.clear();
  driver.tap({3, 300});  // the leaving page still shows there but takes no touch
  EXPECT_EQ(std::count(taps.begin(), taps.end(), "catalog"), 0);

  driver.advance(0.3);
  taps.clear();
  EXPECT_EQ(driver.pixel(3, 300), rgba(AppTab::profile));
  EXPECT_EQ(driver.pixel(372, 300), rgba(AppTab::profile));
  driver.tap({187, 300});
  EXPECT_EQ(taps, std::vector<std::string>{"profile"});
}

TEST_F(RootViewTest, ChangingTabsTakesTheKeyboardAway) {
  auto text = std::make_shared<std::string>();
  RootView::setTabScreenFactory([text](AppTab tab) {
    if (tab != AppTab::catalog) return decl::AnyView(pageColor(tab));
    return decl::TextField("name", decl::Binding<std::string>([text] { return *text; },
                                                              [text](std::string v) { *text = std::move(v); }))
        .frame(200, 44)
        .accessibilityIdentifier("page.field");
  });
  show();
  driver.tap(frameOf("page.field").center());
  settle();
  auto* window = platform::ui::WindowStack::shared().keyWindow();
  ASSERT_NE(platform::ui::Responder::firstResponder(window), nullptr) << "the field is being edited";

  driver.tap(frameOf("navbar.tab.5").center());
  settle();
  EXPECT_EQ(AppRouter::shared().tab.get(), AppTab::profile);
  EXPECT_EQ(platform::ui::Responder::firstResponder(window), nullptr);
}

TEST_F(RootViewTest, AnAppearanceInstallsTheAdminEntryThenRecordsTheScreenThenRunsTheStoresWork) {
  std::vector<std::string> order;
  RootView::addAppearHandler([&order] { order.push_back("admin entry"); });
  RootView::setAppearHandler(
      [this, &order] { order.push_back(reporter->logLines().empty() ? "stores before the screen" : "stores"); });
  show();
  RootView::removeAddedAppearHandlers();
  EXPECT_EQ(order, (std::vector<std::string>{"admin entry", "stores"}));
}

TEST_F(RootViewTest, TheBarComesBackAnimatedInsteadOfAtOnce) {
  show();
  const auto bar = frameOf("navbar");
  const platform::ui::Point probe{8, bar.minY() + 6};  // the bar's own background, clear of its icons
  const auto shown = driver.pixel(probe.x, probe.y);
  AppRouter::shared().navBarHidden = true;
  settle();
  driver.advance(0.5);
  EXPECT_FALSE(host->findNode("navbar"));
  AppRouter::shared().navBarHidden = false;
  settle();
  driver.advance(0.05);  // under way: still below its place and partly transparent
  EXPECT_NE(driver.pixel(probe.x, probe.y), shown);
  driver.advance(0.5);
  EXPECT_EQ(driver.pixel(probe.x, probe.y), shown);
  EXPECT_NEAR(frameOf("navbar").minY(), bar.minY(), 0.01);
}

TEST_F(RootViewTest, PagesThatTakeNoPartJumpWithoutSliding) {
  show();
  driver.tap(frameOf("navbar.tab.5").center());  // catalog -> profile: daily and create change sides
  settle();
  for (const double t : {0.05, 0.1, 0.15, 0.2}) {
    driver.advance(0.05);
    for (const double x : {3.0, 100.0, 187.0, 280.0, 372.0}) {
      const auto p = driver.pixel(x, 300);
      EXPECT_TRUE(p == rgba(AppTab::catalog) || p == rgba(AppTab::profile)) << "t=" << t << " x=" << x;
    }
  }
}

TEST_F(RootViewTest, BabyModeLeavesThreeTabsInTheBar) {
  AppRouter::shared().setBabyMode(true);
  show();
  EXPECT_TRUE(host->findNode("navbar.tab.1"));
  EXPECT_TRUE(host->findNode("navbar.tab.2"));
  EXPECT_FALSE(host->findNode("navbar.tab.3"));
  EXPECT_TRUE(host->findNode("navbar.tab.5"));
  EXPECT_FALSE(host->findNode("page.create_selection"));
}

TEST_F(RootViewTest, HiddenBarLeavesThePagesTheWholeHeight) {
  show();
  const double withBar = frameOf("page.catalog").height();
  EXPECT_NEAR(frameOf("navbar").height(), 70, 0.01);  // 812-point screen: scale 1
  AppRouter::shared().navBarHidden = true;
  settle();
  EXPECT_FALSE(host->findNode("navbar"));
  EXPECT_GT(frameOf("page.catalog").height(), withBar);
}

// The catalog showing again after a picture opened from it closed is a catalog display of the
// root view on screen: with the first appearance it makes two, which arms the rating prompt.
TEST_F(RootViewTest, ClosingAPictureOpenedFromTheCatalogCountsAsACatalogDisplay) {
  defaults().setInteger(RootLaunchChain::kLaunchCountKey, 1);
  int reviewRequests = 0;
  RootPresentations presentations;
  presentations.services.ratingEligible = [] { return true; };
  presentations.services.requestReview = [&reviewRequests] {
    ++reviewRequests;
    return true;
  };
  RootView::setPresentations(std::move(presentations));
  RootView::catalogRedisplayed();  // no root view yet: nothing to count, nothing fails
  show();
  driver.advance(1);
  EXPECT_EQ(reviewRequests, 0) << "the first display alone arms nothing";
  RootView::catalogRedisplayed();
  driver.advance(0.35);
  EXPECT_EQ(reviewRequests, 1);
}

TEST_F(RootViewTest, TheWheelCoversTheTabsThenTheResumePanelOpensTheGame) {
  defaults().setInteger(RootLaunchChain::kLaunchCountKey, 2);
  GameSaveRecord save;
  save.drawingId = "d-3";
  save.drawing.id = "d-3";
  RootPresentations presentations;
  presentations.wheel = [](std::function<void()> onClose) {
    return decl::Button(std::move(onClose), decl::AnyView(platform::ui::Color::black()))
        .buttonStyle(decl::plainButtonStyle())
        .accessibilityIdentifier("test.wheel");
  };
  presentations.resumePanel = [](const GameSaveRecord& record, std::function<void(const DrawingRaw&)> onContinue,
                                 std::function<void()>) {
    return decl::Button([onContinue, drawing = record.drawing] { onContinue(drawing); }, decl::Text("Continue"))
        .accessibilityIdentifier("test.resume");
  };
  std::vector<std::string> opened;
  presentations.game = [&opened](const DrawingRaw& drawing) {
    opened.push_back(drawing.id);
    return decl::Text("game " + drawing.id);
  };
  presentations.services.resumeCandidate = [save] { return std::optional<GameSaveRecord>(save); };
  RootView::setPresentations(std::move(presentations));
  show();

  EXPECT_EQ(driver.pixel(187, 300), (RGBA{0, 0, 0, 255})) << "the wheel lies over the catalog from the first frame";
  driver.advance(1);
  EXPECT_FALSE(host->findNode("test.resume")) << "the resume step waits for the wheel";
  driver.tap(frameOf("test.wheel").center());
  driver.advance(0.35);
  settle();
  EXPECT_FALSE(host->findNode("test.wheel"));
  EXPECT_EQ(driver.pixel(30, 300), rgba(AppTab::catalog));
  driver.advance(0.3);
  settle();
  EXPECT_EQ(driver.pixel(30, 300), rgba(AppTab::catalog)) << "the tabs stay as they are under the resume panel";
  driver.tap(frameOf("test.resume").center());
  driver.advance(0.35);
  settle();
  EXPECT_FALSE(host->findNode("test.resume"));
  ASSERT_FALSE(opened.empty()) << "the game screen 0.3 s after continuing";
  EXPECT_EQ(opened.front(), "d-3");
}

// A drawing asked for at start opens its game screen over the tabs at once: the resume panel,
// offered for that same drawing, is not put over it.
TEST_F(RootViewTest, NoResumePanelOverTheStartGameScreen) {
  GameSaveRecord save;
  save.drawingId = "d-3";
  save.drawing.id = "d-3";
  RootPresentations presentations;
  presentations.resumePanel = [](const GameSaveRecord&, std::function<void(const DrawingRaw&)>, std::function<void()>) {
    return decl::AnyView(decl::Text("Continue")).accessibilityIdentifier("test.resume");
  };
  presentations.game = [](const DrawingRaw& drawing) { return decl::Text("game " + drawing.id); };
  presentations.services.resumeCandidate = [save] { return std::optional<GameSaveRecord>(save); };
  RootView::setPresentations(std::move(presentations));
  RootView::setStartScreen([] { return decl::AnyView(decl::Text("game d-3")).accessibilityIdentifier("test.start"); });
  show();
  driver.advance(1);
  settle();
  EXPECT_TRUE(host->findNode("test.start"));
  EXPECT_FALSE(host->findNode("test.resume"));
}

}  // namespace
}  // namespace dotwell::test

namespace dotwell::test {
namespace {

class DotChanges final : public platform::ui::decl::ObservableObject {};

TEST_F(RootViewTest, FirstDailyVisitShowsTheTutorialOnceAndTheDotFollowsItsSource) {
  std::set<std::string> discovered;
  bool dot = true;
  auto changes = std::make_shared<DotChanges>();
  RootPresentations presentations;
  presentations.dailyTutorial = [] {
    return decl::Button([] { AppRouter::shared().dailyTutorialVisible.set(false); },
                        decl::AnyView(platform::ui::Color::black()))
        .accessibilityIdentifier("tutorial");
  };
  presentations.services.discoverDailyTutorial = [&discovered] {
    return discovered.insert("DailyDrawingTutorial").second;
  };
  presentations.dailyDot = [&dot] { return dot; };
  presentations.dailyDotChanges = changes;
  RootView::setPresentations(std::move(presentations));
  show();
  const auto dailyTab = "navbar.tab." + std::to_string(rawValue(AppTab::daily));
  const auto dailyDot = "navbar.dot." + std::to_string(rawValue(AppTab::daily));
  EXPECT_NE(host->findNode(dailyDot), nullptr);
  EXPECT_EQ(host->findNode("tutorial"), nullptr);

  driver.tap(frameOf(dailyTab).center());
  settle();
  driver.advance(0.5);
  EXPECT_TRUE(AppRouter::shared().dailyTutorialVisible.get());
  ASSERT_NE(host->findNode("tutorial"), nullptr);
  EXPECT_EQ(discovered.count("DailyDrawingTutorial"), 1U);
  driver.tap(frameOf("tutorial").center());
  driver.advance(0.5);
  EXPECT_FALSE(AppRouter::shared().dailyTutorialVisible.get());

  // Later visits of the tab show it no more.
  driver.tap(frameOf("navbar.tab." + std::to_string(rawValue(AppTab::catalog))).center());
  driver.advance(0.5);
  driver.tap(frameOf(dailyTab).center());
  driver.advance(0.5);
  EXPECT_FALSE(AppRouter::shared().dailyTutorialVisible.get());
  EXPECT_EQ(host->findNode("tutorial"), nullptr);

  // Today's picture done: the dot goes once its source announces the change.
  dot = false;
  changes->sendChange();
  driver.advance(0.1);
  EXPECT_EQ(host->findNode(dailyDot), nullptr);
}

}  // namespace
}  // namespace dotwell::test
namespace dotwell::test {
namespace {

// The banner's room under the bar going (a panel that hides the banner opening) and coming back:
// the bar slides down to the bottom and back up instead of jumping there at once.
TEST_F(RootViewTest, TheBarSlidesWhenTheBannersRoomUnderItComesAndGoes) {
  auto& center = BannerVisibilityCenter::shared();
  center.canShowBanner = true;  // as with the advertising facade ready to load
  show();
  settle();
  // The coordinator's first update, without a facade, says no banner can come: its eased change
  // runs to its end, and then the room is there again, as with the facade ready.
  driver.advance(1);
  center.canShowBanner = true;
  settle();
  const auto barTop = [&]() -> std::optional<int> {
    for (int y = 500; y < 812; ++y) {
      const auto p = driver.pixel(8, y + 0.5);
      if (!(p.r == 255 && p.g == 0 && p.b == 0)) return y;
    }
    return std::nullopt;
  };
  const auto placed = barTop();
  ASSERT_TRUE(placed);
  EXPECT_NEAR(*placed, 812 - 70 - 50, 1) << "the bar over the banner's room";
  const auto samples = [&] {
    std::vector<int> tops;
    for (int i = 0; i < 8; ++i) {
      driver.advance(0.04);
      tops.push_back(barTop().value_or(-1));
    }
    return tops;
  };
  const auto between = [](const std::vector<int>& tops, int from, int to) {
    return std::any_of(tops.begin(), tops.end(), [&](int y) { return y > from + 2 && y < to - 2; });
  };
  BannerSuppression panel(BannerSuppressionReason::confirmation, false);
  panel.sync(true, false);
  settle();
  const auto down = samples();
  EXPECT_TRUE(between(down, *placed, *placed + 50)) << "slides down";
  EXPECT_NEAR(down.back(), *placed + 50, 1);
  panel.release();
  settle();
  // The coordinator's update without a facade says no banner can come; with one it can, and the
  // room comes back in the same eased transaction.
  decl::withAnimation(decl::Animation::easeOut(kBannerRoomSeconds), [&] { center.canShowBanner = true; });
  settle();
  const auto up = samples();
  EXPECT_TRUE(between(up, *placed, *placed + 50)) << "slides up";
  EXPECT_NEAR(up.back(), *placed, 1);
}

// A sheet that hid the bar closing while the banner stays: the bar slides up from the bottom edge
// over the banner's room, and the banner never covers it on the way. At rest the bar's white, which
// reaches down through the bottom safe area when the bar is the lowest, covers nothing of the
// banner between it and that edge.
TEST_F(RootViewTest, TheBarSlidesInOverTheBannerNotUnderIt) {
  ShellViewFixture::show(
      decl::AnyView(RootView()).environment<decl::SafeAreaInsetsKey>(platform::ui::EdgeInsets{.bottom = 34}));
  // The coordinator's update without a facade says no banner can come; with one it can.
  BannerVisibilityCenter::shared().canShowBanner = true;
  settle();
  driver.advance(0.5);
  auto* banner = driver.find("banner.host");
  ASSERT_TRUE(banner);
  const auto magenta = platform::ui::Color::rgb(255, 0, 255);
  banner->setBackgroundColor(magenta);
  const RGBA bannerPixel{255, 0, 255, 255};
  const auto room = host->windowFrame(*host->findNode("navbar"));
  ASSERT_NEAR(room.maxY(), 812 - 50, 1);
  for (const double y : {765.0, 790.0}) EXPECT_EQ(driver.pixel(8, y), bannerPixel) << "the banner at rest, y=" << y;
  AppRouter::shared().navBarHidden = true;
  settle();
  driver.advance(0.5);
  decl::withAnimation(decl::Animation::easeOut(0.25), [] { AppRouter::shared().navBarHidden = false; });
  settle();
  // Early in the slide the bar's lower part lies over the banner's top: the bar shows there.
  driver.advance(0.04);
  EXPECT_NE(driver.pixel(8, 765), bannerPixel) << "the banner covers the sliding bar";
  driver.advance(0.5);
  for (const double y : {765.0, 790.0}) EXPECT_EQ(driver.pixel(8, y), bannerPixel) << "the banner again, y=" << y;
  EXPECT_NEAR(frameOf("navbar").maxY(), room.maxY(), 0.01);
}

// A sheet left open on a page the pager keeps off screen is not on screen: changing tab takes its
// banner suppression away, so the new tab keeps its banner and the bar stays in its place;
// coming back to the page brings the suppression back.
TEST_F(RootViewTest, APanelOnAPageOffScreenHidesNoBanner) {
  RootView::setTabScreenFactory([](AppTab tab) {
    decl::AnyView page = pageColor(tab);
    if (tab == AppTab::catalog) page = bannerSuppressed(page, BannerSuppressionReason::drawingPreview, true, true);
    return page.accessibilityIdentifier("page." + std::string(screenName(tab)));
  });
  show();
  auto& center = BannerVisibilityCenter::shared();
  EXPECT_TRUE(center.isSuppressed.get()) << "the catalog's sheet hides the banner";
  driver.tap(frameOf("navbar.tab.2").center());
  settle();
  driver.advance(0.5);
  EXPECT_EQ(AppRouter::shared().tab.get(), AppTab::daily);
  EXPECT_FALSE(center.isSuppressed.get()) << "the new tab has its banner";
  driver.tap(frameOf("navbar.tab.1").center());
  settle();
  driver.advance(0.5);
  EXPECT_TRUE(center.isSuppressed.get());
}

}  // namespace
}  // namespace dotwell::test
