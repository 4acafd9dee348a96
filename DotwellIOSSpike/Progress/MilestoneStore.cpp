/*
 * Counts the cells painted today and hands out milestone rewards. The constructor restores the
 * daily counters or zeroes them on a new day, while the total carries over. addPixels() raises the
 * counter, from which reachedMilestones() and progressToNextMilestone() are computed afresh at
 * each call. collectReward() counts the reward, then takes the gifts store's waiting drawing or
 * credits coins.
 */
#include <Progress/MilestoneStore.h>

#include <Progress/ProgressServices.h>
#include <Progress/ProgressTime.h>

#include <Content/Analytics.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <limits>

namespace dotwell {
namespace {

std::shared_ptr<MilestoneStore>& milestoneStoreSlot() {
  static std::shared_ptr<MilestoneStore> slot;
  return slot;
}

}  // namespace

MilestoneStore& MilestoneStore::shared() {
  platform::assertOnMainLoop();
  auto& slot = milestoneStoreSlot();
  if (!slot) slot = std::make_shared<MilestoneStore>(platform::UserDefaults::standard());
  return *slot;
}

// Calling shared() first fills the slot. The returned pointer keeps its store alive even after
// resetShared() empties the slot.
std::shared_ptr<MilestoneStore> MilestoneStore::sharedPointer() {
  shared();
  return milestoneStoreSlot();
}

void MilestoneStore::resetShared() { milestoneStoreSlot().reset(); }

MilestoneStore::MilestoneStore(platform::UserDefaults& defaults, GiftsStore* gifts) : d_(defaults), gifts_(gifts) {
  platform::assertOnMainLoop();
  observe(dailyPixelCounter, collectedCount);
  // Read before the day check because the total spans days; only the two daily values start again.
  totalCollectedCount_ = d_.integer(TOTAL_COLLECTED_KEY);
  const std::string today = GiftsStore::dayString(progress_time::now());
  if (d_.string(DATE_KEY) == today) {
    dailyPixelCounter.set(d_.integer(DAILY_PIXELS_KEY));
    collectedCount.set(d_.integer(DAILY_COLLECTED_KEY));
  } else {
    d_.setString(DATE_KEY, today);
    d_.setInteger(DAILY_PIXELS_KEY, 0);
    d_.setInteger(DAILY_COLLECTED_KEY, 0);
  }
}

GiftsStore& MilestoneStore::gifts() { return gifts_ ? *gifts_ : GiftsStore::shared(); }

void MilestoneStore::addPixels(std::int64_t count) {
  platform::assertOnMainLoop();
  if (count < 1) return;
  const std::int64_t now = dailyPixelCounter.get();
  // Tests against the maximum minus count, because adding first could overflow a signed integer.
  // At the limit the counter stays there.
  const std::int64_t next = now > std::numeric_limits<std::int64_t>::max() - count
                                ? std::numeric_limits<std::int64_t>::max()
                                : now + count;
  dailyPixelCounter.set(next);
  d_.setInteger(DAILY_PIXELS_KEY, next);
}

void MilestoneStore::setDailyPixelCounter(std::int64_t count) {
  platform::assertOnMainLoop();
  dailyPixelCounter.set(std::max<std::int64_t>(0, count));
  d_.setInteger(DAILY_PIXELS_KEY, dailyPixelCounter.get());
}

// The thresholds ascend, so the number reached is also the index of the next one: 800 cells reach
// 250 and 750, giving 2, and kThresholds[2] is 1750.
std::int64_t MilestoneStore::reachedMilestones() const {
  const std::int64_t counter = dailyPixelCounter.get();
  return std::count_if(kThresholds.begin(), kThresholds.end(), [counter](std::int64_t t) { return counter >= t; });
}

double MilestoneStore::progressToNextMilestone() const {
  const std::int64_t k = reachedMilestones();
  if (k >= 3) return 0;
  const std::int64_t upper = kThresholds[static_cast<std::size_t>(k)];
  const std::int64_t lower = k == 0 ? 0 : kThresholds[static_cast<std::size_t>(k - 1)];
  // With 500 cells, k is 1 and the span runs from 250 to 750, so the result is 250 / 500 = 0.5.
  return static_cast<double>(dailyPixelCounter.get() - lower) / static_cast<double>(upper - lower);
}

bool MilestoneStore::hasTooFewGifts() const {
  const auto* gifts = gifts_ ? gifts_ : &GiftsStore::shared();
  // With one drawing left and one reward collected, 1 < 2 is true. The gift count is 0 until a
  // refresh has loaded the list, so before that this is true while rewards are open; after three
  // rewards it is false.
  return gifts->remainingGiftCount.get() < 3 - collectedCount.get();
}

GiftsStore::GiftReward MilestoneStore::collectReward() {
  platform::assertOnMainLoop();
  // Both counts are raised and stored before the grant, so the analytics calls report numbers that
  // include this reward.
  ++totalCollectedCount_;
  d_.setInteger(TOTAL_COLLECTED_KEY, totalCollectedCount_);
  collectedCount.set(collectedCount.get() + 1);
  d_.setInteger(DAILY_COLLECTED_KEY, collectedCount.get());
  Analytics::milestoneRewardCollected(reachedMilestones(), collectedCount.get(), totalCollectedCount_);

  auto& store = gifts();
  if (!store.giftPost.get()) {
    ProgressRewards::creditCoins(kCoinReward);
    Analytics::giftCollected(false, "milestone_reward", "coins", kCoinReward, "");
    return GiftsStore::GiftReward::coins(kCoinReward);
  }
  // A copy, not a reference: unlockGift() empties giftPost, and the post is still needed for the
  // return value. Until the refresh it starts has loaded another drawing, the next reward is
  // coins.
  const CatalogPost post = *store.giftPost.get();
  store.unlockGift(post);
  Analytics::giftCollected(false, "milestone_reward", "drawing", 1, "");
  return GiftsStore::GiftReward::drawing(post);
}

}  // namespace dotwell
