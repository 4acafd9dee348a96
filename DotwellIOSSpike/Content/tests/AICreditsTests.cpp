// AI credits: the daily top-up to 5 when the instance is made (any other start of day counts, in
// the user's time zone), and counts that never go below 0.
#include <Content/AICredits.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dotwell {
namespace {

using namespace std::chrono_literals;

// Each test gets its own preferences directory and a settable clock. Member order matters: dir_
// must exist before defaults_ is built inside it, and loop_ outlives both.
class AICreditsTest : public ::testing::Test {
 protected:
  // Stands for one app start: a fresh instance reads the stored values, gives its count and is
  // destroyed, while defaults_ carries the state to the next call.
  std::int64_t launch() {
    AICredits credits(defaults_, [this] { return zone_; });
    return credits.count().get();
  }
  // The hours are added to the instant the day starts in the given zone, so 0h is exactly local
  // midnight.
  void setNow(platform::CalendarDay day, std::chrono::hours hour, const std::string& zone) {
    loop_.clock().setWallTime(platform::startOfDay(day, zone) + hour);
  }

  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  platform::UserDefaults defaults_{"credits-test", dir_ / "prefs"};
  std::string zone_ = "Europe/Berlin";
};

TEST_F(AICreditsTest, DailyTopUpAcrossLaunches) {
  struct Step {
    const char* name;
    platform::CalendarDay day;
    std::chrono::hours hour;
    std::string zone;
    std::optional<std::int64_t> setBefore;
    std::int64_t expected;
  };
  // The steps run in order over the same preferences, and each depends on the day stored by the
  // one before. Seven left stays 7 because the top-up only raises a count. 18 December starts at
  // 05:00 UTC in New York but at 23:00 UTC the evening before in Berlin, so changing zone counts
  // as a new day, and so does changing back.
  const Step steps[] = {
      {"first launch", {2026, 12, 16}, 9h, "Europe/Berlin", std::nullopt, 5},
      {"same day, two left", {2026, 12, 16}, 22h, "Europe/Berlin", 2, 2},
      {"next day, two left", {2026, 12, 17}, 0h, "Europe/Berlin", 2, 5},
      {"next day, seven left", {2026, 12, 18}, 8h, "Europe/Berlin", 7, 7},
      {"same instant's day in another zone", {2026, 12, 18}, 8h, "America/New_York", 1, 5},
      {"back in the first zone", {2026, 12, 18}, 9h, "Europe/Berlin", 1, 5},
      {"clock set back a day", {2026, 12, 17}, 9h, "Europe/Berlin", 0, 5},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    zone_ = s.zone;
    setNow(s.day, s.hour, s.zone);
    // Written straight to the preferences before the launch, as if spent earlier; the first step
    // writes nothing and so covers a missing count.
    if (s.setBefore) defaults_.setInteger(AICredits::kCountKey.name, *s.setBefore);
    EXPECT_EQ(launch(), s.expected);
    EXPECT_EQ(defaults_.integer(AICredits::kCountKey.name), s.expected);
    EXPECT_EQ(defaults_.real(AICredits::kDayKey.name),
              platform::unixSeconds(platform::startOfDay(platform::calendarDay(loop_.clock().now(), s.zone), s.zone)));
  }
}

TEST_F(AICreditsTest, NoTopUpWhileTheAppStaysOpenAcrossMidnight) {
  setNow({2026, 12, 16}, 23h, zone_);
  AICredits credits(defaults_, [this] { return zone_; });
  // Leaves 5 - 4 = 1. The clock then moves from 23:00 to 01:00 the next day, and add(0) runs a
  // change that would expose a top-up made outside construction.
  credits.consume(4);
  loop_.clock().setWallTime(loop_.clock().now() + 2h);
  credits.add(0);
  EXPECT_EQ(credits.count().get(), 1);
  EXPECT_EQ(launch(), 5);  // the next launch, on the new day
}

TEST_F(AICreditsTest, CountsNeverGoNegativeAndEveryChangeIsStored) {
  AICredits credits(defaults_, [this] { return zone_; });
  std::vector<std::int64_t> published;
  auto sub = credits.count().publisher().sink([&](std::int64_t v) { published.push_back(v); });
  credits.setCount(0);
  credits.consume(1);
  EXPECT_EQ(credits.count().get(), 0);
  credits.setCount(-3);
  EXPECT_EQ(credits.count().get(), 0);
  credits.add(1);
  EXPECT_EQ(credits.count().get(), 1);
  EXPECT_EQ(defaults_.integer(AICredits::kCountKey.name), 1);
  // The 5 arrives on subscription, then one value for each of the four changes: set to 0, consume
  // at 0, set to -3 held at 0, and add 1. Repeated zeros are published too.
  EXPECT_EQ(published, (std::vector<std::int64_t>{5, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace dotwell
