// The analytics catalogue: event names and payloads as the activity-report sender receives them,
// the presenter timing and the monthly guard.
#include <Content/Analytics.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace dotwell {
namespace {

class CatalogueRecordingSender final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.emplace_back(kind, content);
  }
  std::vector<std::pair<std::string, std::string>> reports;
};

// Sets up what the catalogue shares across the process: the sender that takes the reports, and the
// presenters' open dates, which are cleared so that one test's displays can't change another's
// times. The sender is taken out again at the end.
struct CatalogueFixture {
  platform::test::TestLoop loop;
  std::shared_ptr<CatalogueRecordingSender> sender = std::make_shared<CatalogueRecordingSender>();
  CatalogueFixture() {
    ActivityReportSender::setShared(sender);
    Analytics::resetPresenterOpenDates();
  }
  ~CatalogueFixture() { ActivityReportSender::setShared(nullptr); }
  // Needs at least one report, as back() on an empty list is undefined.
  const std::pair<std::string, std::string>& last() const { return sender->reports.back(); }
  // Parsing throws on empty content, so events sent without a payload are compared through last()
  // instead.
  nlohmann::json lastPayload() const { return nlohmann::json::parse(last().second); }
};

TEST(AnalyticsCatalogue, OperationsToNameAndPayload) {
  CatalogueFixture f;
  struct Case {
    std::function<void()> call;
    const char* name;
    nlohmann::json payload;
  };
  // Each row holds a call, the expected event name and the whole expected payload. Whole payloads
  // also show what is left out: the nullopt drawing id of the first row and the empty string of
  // the draft row have no member at all. Flags turn into words in some rows, as false does into
  // "refused" for the notification answer, and stay booleans in others.
  const Case cases[] = {
      {[] { Analytics::interstitialDisplayed("ingame_120_seconds", std::nullopt); },
       "interstitial_displayed",
       {{"source", "ingame_120_seconds"}}},
      {[] { Analytics::rewardedVideoDisplayed(Analytics::RewardedVideoOrigin::dailyStreakRestore, "d1"); },
       "rewarded_video_displayed",
       {{"source", "daily_streak_restore"}, {"drawing_id", "d1"}}},
      {[] {
         Analytics::rewardedInterstitialFailed(Analytics::RewardedVideoOrigin::aiGeneration, "closed", std::nullopt);
       },
       "rewarded_interstitial_failed",
       {{"source", "ai_generation"}, {"error_message", "closed"}}},
      {[] { Analytics::pixelEditorDraftCreated("duplicate", 32, std::string()); },
       "pixel_editor_draft_created",
       {{"source", "duplicate"}, {"drawing_size", 32}}},
      {[] { Analytics::drawingBookmark("d", false); },
       "drawing_bookmark",
       {{"drawing_id", "d"}, {"origin", "drawing_preview"}, {"enabled", false}}},
      {[] { Analytics::notificationAuthorization(false); },
       "notification_authorization",
       {{"user_response", "refused"}}},
      {[] { Analytics::carouselClicked(Analytics::CarouselButton::shortEvent); },
       "carousel_clicked",
       {{"button_id", "short_event"}}},
      {[] { Analytics::pixelTextureChanged("t", false); },
       "pixel_texture_changed",
       {{"texture_id", "t"}, {"source", "magic_wand"}}},
      {[] { Analytics::postVisibilityStatusChanged(true, false); },
       "post_visibility_status_changed",
       {{"source", "result_screen"}, {"status", "public"}}},
      {[] { Analytics::bonusClicked("b", "d", true, 0.25); },
       "bonus_clicked",
       {{"bonus_id", "b"}, {"drawing_id", "d"}, {"current_completion", 0.25}, {"used_free_bonus", true}}},
      {[] { Analytics::milestoneRewardCollected(1, 2, 3); },
       "milestone_reward_collected",
       {{"milestones_reached_today", 1}, {"milestones_collected_today", 2}, {"milestones_collected_total", 3}}},
      {[] { Analytics::aiGenerationCompleted(AIGenerationSource::previousSession, false, 2.5); },
       "ai_generation_completed",
       {{"source", "previous_session"}, {"duration", 2.5}, {"success", false}}},
      {[] { Analytics::achievementCollected("a\"b", 100, 2); },
       "achievement_collected",
       {{"achievement_id", "a\"b"}, {"milestone", 100}, {"level", 2}}},
      {[] { Analytics::giftCollected(true, "daily_wheel", "bonus", 3, "bonus_bomb"); },
       "gift_collected",
       {{"collect_more", true},
        {"source", "daily_wheel"},
        {"gift_type", "bonus"},
        {"count", 3},
        {"bonus_type", "bonus_bomb"}}},
  };
  for (const auto& c : cases) {
    c.call();
    EXPECT_EQ(f.last().first, c.name);
    EXPECT_EQ(f.lastPayload(), c.payload) << c.name;
  }
  EXPECT_EQ(f.sender->reports.size(), std::size(cases));
}

TEST(AnalyticsCatalogue, PayloadIsCompactJsonAndANonFiniteNumberSendsEmptyContent) {
  CatalogueFixture f;
  Analytics::spendCoinsStarted("op", "hint", 5, false);
  // Compared as text, since parsing would hide the order of the members and any spaces.
  EXPECT_EQ(f.last().second, R"({"operation_id":"op","purchase_name":"hint","amount":5,"is_retry":false})");
  // JSON has no form for NaN or infinity. The event is still sent under its name, but with empty
  // content in place of the whole payload, so the valid source is dropped too.
  Analytics::aiGenerationCompleted(AIGenerationSource::coins, true, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(f.last(), (std::pair<std::string, std::string>{"ai_generation_completed", ""}));
  Analytics::bonusClicked("b", "d", false, std::numeric_limits<double>::infinity());
  EXPECT_EQ(f.last().second, "");
}

TEST(AnalyticsCatalogue, PresenterPairMeasuresFromTheLatestDisplay) {
  CatalogueFixture f;
  Analytics::presenterDisplayed("report_panel", {});
  EXPECT_EQ(f.last(), (std::pair<std::string, std::string>{"report_panel_displayed", ""}));
  f.loop.clock().advance(5s);
  // A second display at 5 s replaces the first one's open date. The close 12.5 s later therefore
  // reports 12.5, not the 17.5 s since the first display.
  Analytics::presenterDisplayed("report_panel", {{"draft_id", std::string("x")}});
  EXPECT_EQ(f.lastPayload(), (nlohmann::json{{"draft_id", "x"}}));
  f.loop.clock().advance(12500ms);
  // The caller's own close_reason loses to the reason passed as an argument; its other member k is
  // kept.
  Analytics::presenterClosed("report_panel", "send_report",
                             {{"close_reason", std::string("old")}, {"k", std::int64_t{1}}});
  EXPECT_EQ(f.last().first, "report_panel_closed");
  EXPECT_EQ(f.lastPayload(),
            (nlohmann::json{
                {"close_reason", "send_report"}, {"k", 1}, {"opened_time", "12.5"}, {"opened_real_time", "12.5"}}));
  // The first close used up the open date, so closing again counts as 0.0 and not another 12.5. A
  // presenter that was never displayed gives the same zero, and its event is still sent.
  Analytics::presenterClosed("report_panel", "close", {});
  EXPECT_EQ(f.lastPayload()["opened_time"], "0.0");
  Analytics::presenterClosed("never_shown", "close", {});
  EXPECT_EQ(f.last().first, "never_shown_closed");
  EXPECT_EQ(f.lastPayload(),
            (nlohmann::json{{"close_reason", "close"}, {"opened_time", "0.0"}, {"opened_real_time", "0.0"}}));
}

TEST(AnalyticsCatalogue, DailyMonthIsSentOncePerYearAndMonth) {
  CatalogueFixture f;
  platform::test::TempDir dir;
  // The container has to point at the temporary folder before the standard defaults are used,
  // because the once-only guard is kept in them.
  platform::Container::setUp(dir.path());
  // Months count from 0, so 11 is december. The guard's key uses the same number:
  // daily_complete_2025_11.
  Analytics::dailyMonthCompleted(2025, 11);
  EXPECT_EQ(f.lastPayload(), (nlohmann::json{{"year", 2025}, {"month", "december"}}));
  EXPECT_TRUE(platform::UserDefaults::standard().boolValue("daily_complete_2025_11"));
  Analytics::dailyMonthCompleted(2025, 11);
  EXPECT_EQ(f.sender->reports.size(), 1u);
  // 12 is past the last month: it is named "unknown", yet sent and guarded under its own key like
  // a real month.
  Analytics::dailyMonthCompleted(2025, 12);
  EXPECT_EQ(f.lastPayload(), (nlohmann::json{{"year", 2025}, {"month", "unknown"}}));
  EXPECT_TRUE(platform::UserDefaults::standard().boolValue("daily_complete_2025_12"));
  platform::UserDefaults::standard().removeDomain();
}

TEST(AnalyticsCatalogue, ShortestDecimalText) {
  EXPECT_EQ(Analytics::shortestDecimal(0), "0.0");
  EXPECT_EQ(Analytics::shortestDecimal(12.5), "12.5");
  EXPECT_EQ(Analytics::shortestDecimal(3), "3.0");
  // 0.1 + 0.2 is not exactly 0.3 as a double; reading the text back must give that very value, so
  // the text can't be rounded to "0.3".
  EXPECT_EQ(std::stod(Analytics::shortestDecimal(0.1 + 0.2)), 0.1 + 0.2);
}

}  // namespace
}  // namespace dotwell
