// The cooldown rules and their stored dates, on the virtual clock.
#include <AdsKit/Cooldowns.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace orvik {
namespace {

// Starts with an empty temporary directory, so no install date or display date is stored unless
// the test writes one. `dir` precedes `defaults` so that the directory outlasts the store that
// uses it.
struct CooldownFixture {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"cooldowns", dir.path()};

  // Each call puts a new storage over the same defaults, so a later manager finds what an earlier
  // one saved, as after a restart. No delays are configured, and the tests below count on the
  // resulting 30 seconds.
  CooldownManagerImpl manager() {
    return CooldownManagerImpl(std::make_shared<CooldownDataStorageUserDefaults>(defaults),
                               AdsKitConfiguration::make(std::nullopt, std::nullopt, {}));
  }
};

TEST(Cooldowns, AppOpenWaitsSevenWholeDaysThenOnlyItsOwnDelay) {
  CooldownFixture f;
  auto manager = f.manager();
  EXPECT_TRUE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
  // 6 days and 23 hours is 167 h, still inside the wait; the next hour makes 168 h and ends it, so
  // the limit itself is already free.
  f.loop.clock().advance(24h * 6 + 23h);
  EXPECT_TRUE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
  f.loop.clock().advance(1h);
  EXPECT_FALSE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
  // With the seven days over, a display starts the format's own delay, which is also free at
  // exactly 30 s.
  manager.registerDisplay(AdvertisingPlacementType::appOpen);
  EXPECT_TRUE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
  f.loop.clock().advance(30s);
  EXPECT_FALSE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
}

// The seven days are calendar days in the user's zone: across a clock change the seventh day
// ends when the wall clock shows the install time again, one hour sooner or later than 7 × 24 h.
// An install date ahead of now (the clock was moved back) is kept and holds app-open ads back.
TEST(Cooldowns, AppOpenDaysAreCalendarDaysInTheUsersZone) {
  struct Case {
    const char* name;
    const char* zone;
    const char* installed;
    const char* now;
    bool inCooldown;
  };
  // Berlin goes from UTC+1 to UTC+2 on 29 March 2026: 09:00Z on the 25th is 10:00 local, and 10:00
  // local on 1 April is 08:00Z, 167 h later. In October the shift runs the other way: 08:00Z is
  // 10:00 local, and a week later 10:00 local is 09:00Z, 169 h on.
  const Case cases[] = {
      {"spring forward: 7 days are 167 h", "Europe/Berlin", "2026-03-25T09:00:00Z", "2026-04-01T08:00:00Z", false},
      {"spring forward: a minute short", "Europe/Berlin", "2026-03-25T09:00:00Z", "2026-04-01T07:59:00Z", true},
      {"fall back: 7 days are 169 h", "Europe/Berlin", "2026-10-21T08:00:00Z", "2026-10-28T09:00:00Z", false},
      {"fall back: 168 h are not yet 7 days", "Europe/Berlin", "2026-10-21T08:00:00Z", "2026-10-28T08:00:00Z", true},
      {"no clock change", "UTC", "2026-03-25T09:00:00Z", "2026-04-01T09:00:00Z", false},
      {"install date ahead of now", "UTC", "2026-05-01T00:00:00Z", "2026-04-01T00:00:00Z", true},
  };
  // The profile is shared by the whole process, so it is saved here and put back after the loop.
  const auto saved = platform::DeviceProfile::current();
  for (const auto& c : cases) {
    auto profile = saved;
    profile.timeZone = c.zone;
    platform::DeviceProfile::setCurrent(profile);
    CooldownFixture f;
    const auto installed = *platform::parseISO8601(c.installed);
    // Stored before the manager exists, so the manager finds this date instead of treating the
    // test's start as the install.
    f.defaults.setDate(kInstallDateKey, installed);
    f.loop.clock().setWallTime(*platform::parseISO8601(c.now));
    auto manager = f.manager();
    EXPECT_EQ(manager.isInCooldown(AdvertisingPlacementType::appOpen), c.inCooldown) << c.name;
    // Matters most for the last row: a future install date must not be replaced by the current
    // time.
    EXPECT_EQ(f.defaults.date(kInstallDateKey), installed) << c.name << ": the stored date stays";
  }
  // Reached even when a row fails, because `EXPECT` checks do not leave the function; an `ASSERT`
  // in the loop would leave the changed zone to later tests.
  platform::DeviceProfile::setCurrent(saved);
}

TEST(Cooldowns, WhatBlocksAnInterstitial) {
  struct Case {
    AdvertisingPlacementType displayed;
    std::chrono::seconds ago;
    bool interstitialBlocked;
  };
  // An app-open ad holds interstitials back too, while a rewarded video does not, even one second
  // later. The 29 s and 30 s rows pin the edge of the interstitial's own delay.
  const Case cases[] = {
      {AdvertisingPlacementType::appOpen, 20s, true},
      {AdvertisingPlacementType::interstitial, 29s, true},
      {AdvertisingPlacementType::interstitial, 30s, false},
      {AdvertisingPlacementType::reward, 1s, false},
  };
  for (const auto& c : cases) {
    CooldownFixture f;
    auto manager = f.manager();
    // Nothing has been displayed yet, so this also shows that the seven-day wait after install
    // does not apply to interstitials.
    EXPECT_FALSE(manager.isInCooldown(AdvertisingPlacementType::interstitial));
    manager.registerDisplay(c.displayed);
    f.loop.clock().advance(c.ago);
    EXPECT_EQ(manager.isInCooldown(AdvertisingPlacementType::interstitial), c.interstitialBlocked)
        << toString(c.displayed) << " " << c.ago.count();
    EXPECT_FALSE(manager.isInCooldown(AdvertisingPlacementType::reward));
  }
}

TEST(Cooldowns, DatesSurviveARestartInTheFlatArrayEncoding) {
  CooldownFixture f;
  const auto installed = f.loop.clock().now();
  {
    auto manager = f.manager();
    manager.registerDisplay(AdvertisingPlacementType::interstitial);
  }
  const auto data = f.defaults.data(kLastDisplayedAdDatesKey);
  ASSERT_TRUE(data);
  const auto array = nlohmann::json::parse(std::string(data->begin(), data->end()));
  // Key and date follow each other in one array, so a single display makes two elements.
  ASSERT_EQ(array.size(), 2u);
  EXPECT_EQ(array[0], "interstitial");
  EXPECT_TRUE(array[1].is_number_float());

  // Moves time on so that a storage taking the current time as the install date would be 10 s off
  // and fail.
  f.loop.clock().advance(10s);
  CooldownDataStorageUserDefaults storage(f.defaults);
  // Compared in whole seconds, so a fraction lost in storing does not fail the test.
  EXPECT_EQ(std::chrono::time_point_cast<std::chrono::seconds>(storage.installDate()),
            std::chrono::time_point_cast<std::chrono::seconds>(installed));
  ASSERT_EQ(storage.lastDisplayedAdDates().count(AdvertisingPlacementType::interstitial), 1u);
}

TEST(Cooldowns, StoredDatesThatCannotBeRead) {
  struct Case {
    std::string stored;
    std::size_t entries;
  };
  // Text that is not JSON, an object instead of an array, a key without a date and a date that is
  // not a number each give no entries and no exception. The last row holds two pairs, of which
  // only `app_open` with 7.5 is kept, hence 1.
  const Case cases[] = {
      {"not json", 0},
      {R"({"interstitial": 1})", 0},
      {R"(["interstitial"])", 0},
      {R"(["interstitial", "x"])", 0},
      // A key this version does not know is skipped; the rest is kept, so one such key does
      // not lift every cooldown.
      {R"(["rewarded_interstitial", 5.0, "app_open", 7.5])", 1},
  };
  for (const auto& c : cases) {
    CooldownFixture f;
    // Writes the raw bytes under the key, going round the storage's own encoding, which could not
    // produce these values.
    f.defaults.setData(kLastDisplayedAdDatesKey, platform::DefaultsValue::Data(c.stored.begin(), c.stored.end()));
    CooldownDataStorageUserDefaults storage(f.defaults);
    EXPECT_EQ(storage.lastDisplayedAdDates().size(), c.entries) << c.stored;
  }
}

}  // namespace
}  // namespace orvik
