// The cooldown rules and their stored dates, on the virtual clock.
#include <AdsKit/Cooldowns.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace orvik {
namespace {

struct CooldownFixture {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"cooldowns", dir.path()};

  CooldownManagerImpl manager() {
    return CooldownManagerImpl(std::make_shared<CooldownDataStorageUserDefaults>(defaults),
                               AdsKitConfiguration::make(std::nullopt, std::nullopt, {}));
  }
};

TEST(Cooldowns, AppOpenWaitsSevenWholeDaysThenOnlyItsOwnDelay) {
  CooldownFixture f;
  auto manager = f.manager();
  EXPECT_TRUE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
  f.loop.clock().advance(24h * 6 + 23h);
  EXPECT_TRUE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
  f.loop.clock().advance(1h);
  EXPECT_FALSE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
  manager.registerDisplay(AdvertisingPlacementType::appOpen);
  EXPECT_TRUE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
  f.loop.clock().advance(30s);
  EXPECT_FALSE(manager.isInCooldown(AdvertisingPlacementType::appOpen));
}

TEST(Cooldowns, WhatBlocksAnInterstitial) {
  struct Case {
    AdvertisingPlacementType displayed;
    std::chrono::seconds ago;
    bool interstitialBlocked;
  };
  const Case cases[] = {
      {AdvertisingPlacementType::appOpen, 20s, true},
      {AdvertisingPlacementType::interstitial, 29s, true},
      {AdvertisingPlacementType::interstitial, 30s, false},
      {AdvertisingPlacementType::reward, 1s, false},
  };
  for (const auto& c : cases) {
    CooldownFixture f;
    auto manager = f.manager();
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
  ASSERT_EQ(array.size(), 2u);
  EXPECT_EQ(array[0], "interstitial");
  EXPECT_TRUE(array[1].is_number_float());

  f.loop.clock().advance(10s);
  CooldownDataStorageUserDefaults storage(f.defaults);
  EXPECT_EQ(std::chrono::time_point_cast<std::chrono::seconds>(storage.installDate()),
            std::chrono::time_point_cast<std::chrono::seconds>(installed));
  ASSERT_EQ(storage.lastDisplayedAdDates().count(AdvertisingPlacementType::interstitial), 1u);
}

TEST(Cooldowns, StoredDatesThatCannotBeReadOrLieAhead) {
  struct Case {
    std::string stored;
    std::size_t entries;
  };
  const Case cases[] = {
      {"not json", 0},
      {R"({"interstitial": 1})", 0},
      {R"(["interstitial"])", 0},
      {R"(["interstitial", "x"])", 0},
      // A key this version does not know is skipped; the rest is kept.
      {R"(["rewarded_interstitial", 5.0, "app_open", 7.5])", 1},
  };
  for (const auto& c : cases) {
    CooldownFixture f;
    f.defaults.setData(kLastDisplayedAdDatesKey, platform::DefaultsValue::Data(c.stored.begin(), c.stored.end()));
    CooldownDataStorageUserDefaults storage(f.defaults);
    EXPECT_EQ(storage.lastDisplayedAdDates().size(), c.entries) << c.stored;
  }

  CooldownFixture f;
  const auto now = f.loop.clock().now();
  f.defaults.setDate(kInstallDateKey, now + 24h * 30);
  CooldownDataStorageUserDefaults storage(f.defaults);
  EXPECT_EQ(storage.installDate(), now);
  EXPECT_EQ(f.defaults.date(kInstallDateKey), now);
}

}  // namespace
}  // namespace orvik
