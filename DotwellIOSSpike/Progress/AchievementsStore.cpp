/*
 * Counts progress on achievements, pays out their tiers one by one and exchanges the earned stars
 * for board tools. `increment` raises a value, the reached tiers are worked out from that value
 * whenever they are asked for, and `collect` moves a separate count one step towards them, so a
 * tier can be reached long before it is paid. `trackLaunch` feeds the two login achievements
 * through `increment`, depending on what the play streak reports. Changes go to the published
 * members for the views and to the user defaults, from which the constructor restores them at the
 * next start.
 */
#include <Progress/AchievementsStore.h>

#include <Progress/PlayStreakStore.h>
#include <Progress/ProgressServices.h>
#include <Progress/ProgressTime.h>

#include <Content/Analytics.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>

namespace dotwell {
namespace {

// Returned by reference, so that `shared`, `sharedPointer` and `resetShared` all work on the same
// pointer. It is made on first use and starts out null.
std::shared_ptr<AchievementsStore>& achievementsSlot() {
  static std::shared_ptr<AchievementsStore> slot;
  return slot;
}

// `values` must ascend, because a tier's position serves as its level and as the index for
// collecting. A value also listed in `zeroStarValues` earns no star, but is otherwise a full tier
// with its coins.
std::vector<AchievementInfo::Tier> achievementTiers(std::initializer_list<std::int64_t> values,
                                                    std::initializer_list<std::int64_t> zeroStarValues = {}) {
  std::vector<AchievementInfo::Tier> tiers;
  for (const auto v : values) {
    const bool zero = std::find(zeroStarValues.begin(), zeroStarValues.end(), v) != zeroStarValues.end();
    tiers.push_back({.value = v, .stars = zero ? 0 : 1});
  }
  return tiers;
}

// The ids are part of the storage keys, so renaming one loses the player's progress on it.
// Collected tiers are stored as a count, so inserting or removing a tier shifts which ones count
// as collected. Achievements whose first tier is above 1 use one subtitle key for both singular
// and plural.
std::vector<AchievementInfo> builtInAchievements() {
  return {
      {"AchievementBook", "achievements_book_lover_title", "achievements_book_lover_subtitle_singular",
       "achievements_book_lover_subtitle", "ach_book",
       achievementTiers({1, 3, 5, 10, 15, 20, 30, 50, 100, 200, 300, 500, 1000, 1500, 2000, 3000, 5000})},
      {"AchievementCompletedDrawing", "achievements_pixel_artist_title", "achievements_pixel_artist_subtitle_singular",
       "achievements_pixel_artist_subtitle", "ach_rozudovezid",
       achievementTiers({1, 3, 5, 10, 15, 20, 30, 50, 100, 200, 300, 500, 1000, 1500, 3000, 5000, 10000})},
      {"AchievementCompletedGeneratedDrawing", "achievements_creator_title", "achievements_creator_subtitle_singular",
       "achievements_creator_subtitle", "ach_creator",
       achievementTiers({1, 3, 5, 10, 15, 20, 30, 50, 100, 200, 300, 500, 1000, 1500, 3000, 5000, 10000},
                        {1500, 3000})},
      {"AchievementLogin", "achievements_frequently_user_title", "achievements_frequently_user_subtitle",
       "achievements_frequently_user_subtitle", "ach_login",
       achievementTiers({3, 5, 10, 15, 20, 30, 50, 100, 200, 300, 500, 1000, 1500, 2000, 3000, 5000, 10000})},
      {"AchievementLoginStreak", "achievements_streak_title", "achievements_streak_subtitle",
       "achievements_streak_subtitle", "ach_streak",
       achievementTiers({3, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100})},
      {"AchievementPixels", "achievements_pixel_lover_title", "achievements_pixel_lover_subtitle",
       "achievements_pixel_lover_subtitle", "ach_pixels",
       achievementTiers({100, 500, 1000, 5000, 10000, 15000, 20000, 25000, 30000, 40000, 50000, 75000, 100000, 150000,
                         200000, 250000, 500000})},
      {"AchievementShare", "achievements_share_title", "achievements_share_subtitle_singular",
       "achievements_share_subtitle", "ach_share", achievementTiers({1})},
  };
}

// A missing id reads 0 and is not added to the map.
std::int64_t achievementEntryOr0(const std::map<std::string, std::int64_t>& map, std::string_view id) {
  const auto it = map.find(std::string(id));
  return it == map.end() ? 0 : it->second;
}

// Stops at the largest value where the sum would overflow. `b` must not be negative, or the
// subtraction itself could overflow; `increment` passes at least 1. With `a` 2 below the maximum
// and `b` 5, the result is the maximum.
std::int64_t saturatingAchievementAdd(std::int64_t a, std::int64_t b) {
  return a > std::numeric_limits<std::int64_t>::max() - b ? std::numeric_limits<std::int64_t>::max() : a + b;
}

}  // namespace

// Built once and never changed, so pointers into it, such as those `find` returns, stay valid.
const std::vector<AchievementInfo>& AchievementInfo::all() {
  static const std::vector<AchievementInfo> list = builtInAchievements();
  return list;
}

const AchievementInfo* AchievementInfo::find(std::string_view id) {
  for (const auto& info : all())
    if (info.id == id) return &info;
  return nullptr;
}

// After `resetShared` the next call builds a new store from what is stored. A reference kept from
// before the reset is valid only while somebody still holds a `sharedPointer`.
AchievementsStore& AchievementsStore::shared() {
  platform::assertOnMainLoop();
  auto& slot = achievementsSlot();
  if (!slot) slot = std::make_shared<AchievementsStore>(platform::UserDefaults::standard());
  return *slot;
}

std::shared_ptr<AchievementsStore> AchievementsStore::sharedPointer() {
  // Called for its side effect: it fills the slot if that is empty.
  shared();
  return achievementsSlot();
}

void AchievementsStore::resetShared() { achievementsSlot().reset(); }

std::string AchievementsStore::valueKey(std::string_view id) { return "Achievements_" + std::string(id) + "_Value"; }
std::string AchievementsStore::collectedKey(std::string_view id) {
  return "Achievements_" + std::string(id) + "_Collected";
}

AchievementsStore::AchievementsStore(platform::UserDefaults& defaults, PlayStreakStore* streak)
    : d_(defaults), streak_(streak) {
  platform::assertOnMainLoop();
  observe(values, collectedCount, totalStars);
  std::map<std::string, std::int64_t> loadedValues;
  std::map<std::string, std::int64_t> loadedCollected;
  // Going by the built-in list gives every known id an entry, 0 if nothing is stored. Numbers are
  // taken as they are; `collect` brings an out-of-range count back into range when it uses it.
  for (const auto& info : AchievementInfo::all()) {
    loadedValues[info.id] = d_.integer(valueKey(info.id));
    loadedCollected[info.id] = d_.integer(collectedKey(info.id));
  }
  values.set(std::move(loadedValues));
  collectedCount.set(std::move(loadedCollected));
  totalStars.set(d_.integer(STARS_KEY));
  collectedStars_ = d_.integer(COLLECTED_STARS_KEY);
}

std::int64_t AchievementsStore::value(std::string_view id) const { return achievementEntryOr0(values.get(), id); }
std::int64_t AchievementsStore::collected(std::string_view id) const {
  return achievementEntryOr0(collectedCount.get(), id);
}

void AchievementsStore::increment(std::string_view id, std::int64_t amount) {
  platform::assertOnMainLoop();
  const AchievementInfo* info = AchievementInfo::find(id);
  if (amount < 1 || !info) return;
  const std::int64_t old = value(id);
  const std::int64_t now = saturatingAchievementAdd(old, amount);
  // The whole map is copied, changed and set again, so that observers are told of the change.
  auto next = values.get();
  next[info->id] = now;
  values.set(std::move(next));
  std::int64_t level = 0;
  for (const auto& tier : info->milestones) {
    ++level;
    // The old value is excluded and the new one included, so each tier is reported once. Going
    // from 4 to 11 on books crosses 5 and 10, sent as levels 3 and 4; the next step from 11 to 12
    // sends nothing.
    if (old < tier.value && tier.value <= now)
      Analytics::send("achievement_reached",
                      Analytics::Payload{{"achievement_id", info->id}, {"milestone", tier.value}, {"level", level}});
  }
  d_.setInteger(valueKey(info->id), now);
}

std::int64_t AchievementsStore::reachedTierCount(const AchievementInfo& info) const {
  const std::int64_t v = value(info.id);
  std::int64_t count = 0;
  for (const auto& tier : info.milestones)
    if (tier.value <= v) ++count;
  return count;
}

std::int64_t AchievementsStore::reachedTierTotal() const {
  std::int64_t total = 0;
  for (const auto& info : AchievementInfo::all()) total += reachedTierCount(info);
  return total;
}

bool AchievementsStore::hasUncollectedTier() const {
  for (const auto& info : AchievementInfo::all()) {
    const auto tiers = static_cast<std::int64_t>(info.milestones.size());
    // With 12 books and 3 tiers collected, the tiers 1, 3, 5 and 10 are reached, and 3 < 4 means
    // one is waiting.
    if (std::min(tiers, collected(info.id)) < reachedTierCount(info)) return true;
  }
  return false;
}

void AchievementsStore::collect(const AchievementInfo& info, double delaySeconds) {
  platform::assertOnMainLoop();
  const auto tiers = static_cast<std::int64_t>(info.milestones.size());
  // A stored count below 0 collects from the first tier.
  const std::int64_t c = std::max<std::int64_t>(0, std::min(tiers, collected(info.id)));
  // This also guards the index below: no more tiers can be reached than exist, so past this line
  // `c` is a valid position. The count of collected tiers is the index of the next one: with 12
  // books and 3 collected, `c` is 3, the tier is 10, its level 4.
  if (c >= reachedTierCount(info)) return;
  auto next = collectedCount.get();
  next[info.id] = c + 1;
  collectedCount.set(std::move(next));
  d_.setInteger(collectedKey(info.id), c + 1);

  const auto& tier = info.milestones[static_cast<std::size_t>(c)];
  Analytics::achievementCollected(info.id, tier.value, c + 1);
  totalStars.set(totalStars.get() + tier.stars);
  d_.setInteger(STARS_KEY, totalStars.get());

  // An infinite delay cannot be converted to nanoseconds and NaN fails the comparison; both
  // present the coins at once.
  if (delaySeconds > 0 && std::isfinite(delaySeconds)) {
    const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(delaySeconds));
    // The callback captures nothing, so it may run after this store is gone. Only the presentation
    // waits; the count, the stars and the analytics are done without delay.
    platform::Clock::shared().schedule(delay, platform::mainExecutor(),
                                       [] { ProgressRewards::presentCoins(kCoinsPerTier); });
  } else {
    ProgressRewards::presentCoins(kCoinsPerTier);
  }
  Analytics::giftCollected(false, "achievement", "coins", kCoinsPerTier, "");
}

std::optional<BoardTool> AchievementsStore::claimStarReward() {
  platform::assertOnMainLoop();
  if (availableStars() < kStarsPerReward) return std::nullopt;
  // Spent stars are added up here and `totalStars` is left alone, so the total earned stays
  // visible. With 45 earned and 20 spent, 25 are available; after this exchange 40 are spent and 5
  // remain.
  collectedStars_ += kStarsPerReward;
  d_.setInteger(COLLECTED_STARS_KEY, collectedStars_);
  static constexpr std::array<BoardTool, 4> kRewardTools{BoardTool::bucket, BoardTool::bomb, BoardTool::magicFinger,
                                                         BoardTool::fireworks};
  // The bounds are the first and last index of the array and have to follow any change to its
  // length.
  const auto tool = kRewardTools[static_cast<std::size_t>(platform::RandomSource::shared().uniform(0, 3))];
  ProgressRewards::giveBonus(tool, kRewardUnits);
  // `collectedStars_` is a plain member, so unlike the published ones it has to announce its
  // change by hand.
  sendChange();
  return tool;
}

void AchievementsStore::trackLaunch() {
  platform::assertOnMainLoop();
  if (launchTracked_) return;
  // Set before the checks below, so a launch that counts nothing is not tried again either.
  launchTracked_ = true;
  PlayStreakStore& streak = streak_ ? *streak_ : PlayStreakStore::shared();
  if (!streak.isNewDay()) return;
  const std::int64_t today = progress_time::utcDayNumber(progress_time::now());
  // An absent entry reads 0, so its presence is checked first and 0 is not mistaken for a stored
  // day.
  if (d_.isInteger(kLastCountedLoginDayKey) && d_.integer(kLastCountedLoginDayKey) == today) return;
  d_.setInteger(kLastCountedLoginDayKey, today);
  increment("AchievementLogin", 1);
  // The login has been counted by now. A lost streak, or one waiting to be restored, holds back
  // only the streak achievement.
  if (streak.streakLost.get() || streak.needsRestore.get()) return;
  increment("AchievementLoginStreak", 1);
}

void AchievementsStore::setTotalStars(std::int64_t n) {
  platform::assertOnMainLoop();
  // Spent stars are not touched. A total set below them makes `availableStars` negative, and
  // `claimStarReward` then gives nothing until the total has caught up.
  totalStars.set(std::max<std::int64_t>(0, n));
  d_.setInteger(STARS_KEY, totalStars.get());
}

}  // namespace dotwell
