// The gift panel: the box's shake every two seconds; one collection at a time, a refused video
// leaving the gift to try again, and a granted coin gift reported and closing the panel; button
// labels upper-cased by their language's rules.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/GiftPanelView.h>

#include <Overlay/OverlayStrings.h>
#include <Progress/GiftsStore.h>
#include <Progress/ProgressHooks.h>

#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace dotwell::test {
namespace {

// Tests the gift box's shake as a pure function of time, then the gift views laid out by a
// TestDriver. The panel tests replace the shared rewarded-video hook with a scripted one that
// takes a second, so a tap can be made while a video is still running. The outcome is read from
// the recorded videos, the sent reports, the gifts store and a count of dismissals. The last two
// tests show GiftCollectView directly and check both node frames, in points, and rendered pixels.
TEST(GiftBoxShakeTest, BurstsEveryTwoSecondsAndDiesAway) {
  struct Case {
    double t;
    double degrees;
    double offset;
  };
  // 0.05 s is 0.025 of the two-second cycle. The swing has faded to 0.975 of its size there, which
  // gives about 2.889 degrees and an offset of 14.625.
  const double w = 0.025;  // 0.05 s into a cycle
  // 4.05 s is 0.05 s into the third cycle, so it must match the 0.05 row; at 0 and 2 a cycle
  // starts from rest.
  const Case cases[] = {
      {0, 0, 0},
      {2, 0, 0},
      {0.05, 3 * (1 - w) * std::sin(2 * std::numbers::pi * 9 * w),
       15 * (1 - w) * std::sin(2 * std::numbers::pi * 10 * w)},
      {4.05, 3 * (1 - w) * std::sin(2 * std::numbers::pi * 9 * w),
       15 * (1 - w) * std::sin(2 * std::numbers::pi * 10 * w)},
  };
  for (const auto& c : cases) {
    const auto shake = GiftBoxShake::at(c.t);
    EXPECT_NEAR(shake.degrees, c.degrees, 1e-9) << c.t;
    EXPECT_NEAR(shake.offsetY, c.offset, 1e-9) << c.t;
  }
}

class GiftPanelTest : public GameTest {
 protected:
  GiftPanelTest() {
    // The coroutine reads the fixture through this stored lambda after its sleep, so the hook has
    // to outlive any video still playing.
    ProgressHooks::shared().showRewarded = [this](std::string origin,
                                                  std::optional<std::string>) -> platform::Task<bool> {
      // Recorded before the wait, so videos counts the ones started, not the ones finished.
      videos.push_back(origin);
      co_await platform::sleep(std::chrono::seconds(1));
      // The answer is taken when the video ends. With no answers left, the video counts as
      // refused.
      const bool granted = !answers.empty() && answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      co_return granted;
    };
  }
  // The order matters: the view goes first, the loop then finishes work that may still use the
  // store and the hook, and only after that are the shared objects reset.
  ~GiftPanelTest() override {
    host.reset();
    loop.runUntilIdle();
    GiftsStore::resetShared();
    ProgressHooks::resetShared();
  }
  // Shows a fresh panel whose dismiss action only counts, so the panel stays in place and a test
  // can see how often it asked to close.
  void show(platform::ui::TestDriver& driver) {
    host = std::make_shared<platform::ui::decl::HostingView>(
        platform::ui::decl::AnyView(GiftPanelView())
            .environment<platform::ui::decl::DismissKey>(platform::ui::decl::DismissAction{[this] { ++dismissals; }}));
    driver.install(host);
    driver.advance(0.5);
  }
  void tapCollect(platform::ui::TestDriver& driver) {
    auto* button = host->findNode("gift.collect");
    // A failure here returns from this helper only; the calling test carries on.
    ASSERT_NE(button, nullptr);
    driver.tap(button->frame().center());
  }

  std::shared_ptr<platform::ui::decl::HostingView> host;
  std::vector<std::string> videos;
  std::vector<bool> answers;
  int dismissals = 0;
};

TEST_F(GiftPanelTest, OneCollectionAtATimeAndARefusedVideoMayBeTriedAgain) {
  answers = {false, true};
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  show(driver);
  tapCollect(driver);
  driver.advance(0.2);
  tapCollect(driver);  // while the first video plays
  // With the 0.2 s before it, this passes the end of the one-second video. A second tap that had
  // been accepted would have left a second entry in videos.
  driver.advance(1.2);
  EXPECT_EQ(videos, (std::vector<std::string>{"gift_collected"}));
  EXPECT_TRUE(sender->payloads("gift_collected").empty());
  EXPECT_EQ(GiftsStore::shared().secondsRemaining.get(), 1500) << "nothing collected";

  // This tap works only if the refusal ended the collection in progress; a panel still busy would
  // ignore it and start no second video.
  tapCollect(driver);
  driver.advance(1.6);
  EXPECT_EQ(videos.size(), 2u);
  const auto reports = sender->payloads("gift_collected");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (nlohmann::json{{"collect_more", false},
                                        {"source", "secret_gift"},
                                        {"gift_type", "coins"},
                                        {"count", 50},
                                        {"bonus_type", ""}}));
  EXPECT_EQ(GiftsStore::shared().secondsRemaining.get(), 0);
  EXPECT_EQ(dismissals, 1) << "a coin gift closes the panel";
}

TEST_F(GiftPanelTest, ButtonLabelsAreUpperCasedByTheirLanguagesRules) {
  struct Case {
    const char* language;
    const char* collect;
    const char* notNow;
    const char* collectShown;
    const char* notNowShown;
  };
  // The French row needs accented letters and the cedilla raised too. In the German row one letter
  // becomes two, "Spaß" to "SPASS", so converting letter by letter is not enough.
  const Case cases[] = {
      {"fr", "Récupérer", "Pas maintenant, ça ira", "RÉCUPÉRER", "PAS MAINTENANT, ÇA IRA"},
      {"de", "Abholen für Spaß", "Später", "ABHOLEN FÜR SPASS", "SPÄTER"},
  };
  // The lookup and the language are set for the whole process; the destructor clears them however
  // the test is left, so later tests get their usual texts.
  struct Restore {
    ~Restore() {
      OverlayStrings::setLookup(nullptr);
      OverlayStrings::setLanguageCode(nullptr);
    }
  } restore;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The case is captured by copy because the lookup stays installed after this pass of the loop.
    // Other keys come back as their own names.
    OverlayStrings::setLookup([c](std::string_view key) {
      if (key == "achievements_collect") return std::string(c.collect);
      if (key == "button_not_now") return std::string(c.notNow);
      return std::string(key);
    });
    OverlayStrings::setLanguageCode([language = std::string(c.language)] { return language; });
    platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
    show(driver);
    EXPECT_NE(host->findText(c.collectShown), nullptr);
    EXPECT_NE(host->findText(c.notNowShown), nullptr);
    // The driver belongs to this pass but the host to the fixture, so the host is let go before
    // the driver is destroyed.
    host.reset();
  }
}

TEST_F(GameTest, AWonDrawingsTitleAndSubtitleDoNotOverlap) {
  // The English subtitle is wider than the panel at its size: it must shrink onto its line.
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(GiftCollectView(
      resultsPost("won"), "You earned", "A new picture is waiting for you", "Color now", "Not now", false, [] {},
      [] {})));
  driver.install(host);
  driver.advance(0.5);
  auto* title = host->findText("You earned");
  auto* subtitle = host->findText("A new picture is waiting for you");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(subtitle, nullptr);
  const auto t = host->windowFrame(*title), s = host->windowFrame(*subtitle);
  EXPECT_LE(t.maxY(), s.minY()) << "the subtitle runs up over the title";
  EXPECT_LT(s.height(), 40) << "the subtitle wrapped";
  EXPECT_LE(s.width(), 344) << "wider than the panel's text column";
  // Shrunk, it is still drawn centred where it was laid out.
  const auto shot = driver.render();
  // Pixels per point: frames are in points and the shot is in pixels.
  const double scale = static_cast<double>(shot.width()) / platform::DeviceProfile::phone().screenWidth;
  // Starting values that stand for no ink: if no dark pixel is found, maxX stays below minX and
  // the ASSERT after the loops fails.
  int minX = shot.width(), maxX = -1;
  // Only the rows of the subtitle's own frame are scanned, so the title and the buttons do not
  // count as its ink.
  for (int y = static_cast<int>(s.minY() * scale); y < static_cast<int>(s.maxY() * scale); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const auto p = shot.pixel(x, y);
      // A pixel counts as ink only when all three channels are below 200, which leaves out the
      // white panel and the palest edges of the letters.
      if (p.r < 200 && p.g < 200 && p.b < 200) minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
  }
  ASSERT_GE(maxX, minX);
  // The added 1 takes in the full width of the last column: ink in columns 10 to 19 has its middle
  // at (10 + 19 + 1) / 2 = 15. Dividing by the scale turns that into points.
  EXPECT_NEAR((minX + maxX + 1) / 2.0 / scale, s.midX(), 3) << "ink from " << minX / scale << " to " << maxX / scale;
  host.reset();
  loop.runUntilIdle();
}

TEST_F(GameTest, AWonDrawingsButtonsStayAboveTheBottomSafeArea) {
  // Only the panel's white background reaches into the bottom inset (a tab bar, the home
  // indicator); both buttons stay whole above it.
  const auto device = platform::DeviceProfile::phone();
  // With no bottom inset the checks below would hold for buttons at the very edge and prove
  // nothing.
  ASSERT_GT(device.safeArea.bottom, 0);
  platform::ui::TestDriver driver(loop, device);
  auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(GiftCollectView(
      resultsPost("won"), "You earned", "A picture", "Color now", "Not now", false, [] {}, [] {})));
  driver.install(host);
  driver.advance(0.8);
  for (const char* label : {"Color now", "Not now"}) {
    auto* text = host->findText(label);
    ASSERT_NE(text, nullptr) << label;
    EXPECT_LE(host->windowFrame(*text).maxY(), device.screenHeight - device.safeArea.bottom) << label;
  }
  // The background still runs into the bottom inset: white there, not the backdrop.
  const auto shot = driver.render();
  // The middle of the row one hundredth of the height above the bottom edge: row 1980 in a shot
  // 2000 pixels tall.
  const auto bottom = shot.pixel(shot.width() / 2, shot.height() - shot.height() / 100);
  EXPECT_GT(bottom.r, 250);
  EXPECT_GT(bottom.b, 250);
  host.reset();
  loop.runUntilIdle();
}

}  // namespace
}  // namespace dotwell::test
