/*
 * Runs the daily gift from countdown to reward. The constructor compares the stored day with today
 * and restores or restarts the countdown, which tick() then lowers and stores.
 * refreshUnlockedGifts() fetches the gift list and publishes the first drawing not yet unlocked in
 * giftPost. nextReward() draws between that post and coins, and collect() ends the countdown and
 * credits the coins or calls unlockGift(). An unlock empties giftPost and launches another
 * refresh, which fills it again.
 */
#include <Progress/GiftsStore.h>

#include <Progress/ProgressLog.h>
#include <Progress/ProgressServices.h>
#include <Progress/ProgressTime.h>
#include <Progress/UnlockedDrawings.h>

#include <Content/ProjectStore.h>
#include <Content/SaveRecords.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <exception>

namespace dotwell {
namespace {

std::unique_ptr<GiftsStore>& giftsStoreSlot() {
  static std::unique_ptr<GiftsStore> slot;
  return slot;
}

// A drawing without a saved record counts as not completed, so an unlocked gift that was never
// opened is still offered.
bool giftHasCompletedSave(const std::string& id) {
  const auto record = progressSavedRecord(id);
  return record && record->complete;
}

}  // namespace

GiftsStore& GiftsStore::shared() {
  platform::assertOnMainLoop();
  auto& slot = giftsStoreSlot();
  if (!slot) slot = std::make_unique<GiftsStore>(platform::UserDefaults::standard());
  return *slot;
}

void GiftsStore::resetShared() { giftsStoreSlot().reset(); }

std::string GiftsStore::dayString(platform::Date date) { return progress_time::localDayString(date); }

// The unlocked ids are not read here: the set stays empty until refreshUnlockedGifts() loads it.
GiftsStore::GiftsStore(platform::UserDefaults& defaults, UnlockedDrawings* unlocked)
    : d_(defaults), unlocked_(unlocked), scope_(platform::mainExecutor()) {
  platform::assertOnMainLoop();
  observe(secondsRemaining, giftPost, playRequest, catalogInjection, remainingGiftCount, unlockedUncompletedPosts);
  const std::string today = dayString(progress_time::now());
  // Written before the comparison below, so on the very first start the stored text equals today
  // and the gift is a welcome gift.
  if (!d_.string(INSTALL_DATE_KEY)) d_.setString(INSTALL_DATE_KEY, today);
  isWelcomeGift_ = d_.string(INSTALL_DATE_KEY) == today;
  // A countdown that reached 0 today is restored as 0, so a restart on the same day brings no
  // second gift.
  if (d_.string(DATE_KEY) == today) {
    secondsRemaining.set(d_.integer(TIME_REMAINING_KEY));
  } else {
    d_.setString(DATE_KEY, today);
    secondsRemaining.set(kCountdownSeconds);
    d_.setInteger(TIME_REMAINING_KEY, kCountdownSeconds);
  }
}

UnlockedDrawings& GiftsStore::unlocked() { return unlocked_ ? *unlocked_ : UnlockedDrawings::shared(); }

platform::Task<void> GiftsStore::refreshUnlockedGifts() {
  platform::assertOnMainLoop();
  if (giftPost.get()) co_return;
  // The store may go while a fetch waits (a quit during launch): each wait is followed by a look
  // at this token before the store is touched again. Both run on the main loop, so the look holds.
  const std::weak_ptr<const bool> alive = alive_;
  // When the stored value can't be read as a list of texts, the ids already in memory stay in use.
  if (auto stored = storedTextList(d_, UNLOCKED_GIFTS_KEY))
    unlockedGiftIds_ = std::set<std::string>(stored->begin(), stored->end());

  auto& content = ProgressContent::shared();
  std::vector<std::string> ids;
  try {
    ids = co_await content.giftIds();
  } catch (const std::exception& e) {
    progressLog().warning("[gifts] load failed: {}", e.what());
    co_return;
  }
  if (alive.expired()) co_return;

  // Counts only ids of the fetched list: with five ids, two of them unlocked, it gives 3. An
  // unlocked id that has left the list changes nothing.
  remainingGiftCount.set(static_cast<std::int64_t>(
      std::count_if(ids.begin(), ids.end(), [this](const std::string& id) { return !unlockedGiftIds_.contains(id); })));

  std::vector<std::string> pending;
  for (const auto& id : ids)
    if (unlockedGiftIds_.contains(id) && !giftHasCompletedSave(id)) pending.push_back(id);
  // Fetched only while the published list is empty. A failure here is logged and leaves the list
  // empty, but the search for the next gift below still runs.
  if (!pending.empty() && unlockedUncompletedPosts.get().empty()) {
    std::vector<CatalogPost> posts;
    try {
      auto fetch = content.postsByIds(std::move(pending), kFetchTimeoutSeconds);
      posts = co_await std::move(fetch);
    } catch (const std::exception& e) {
      progressLog().warning("[gifts] unlocked gift drawings not loaded: {}", e.what());
    }
    if (alive.expired()) co_return;
    unlockedUncompletedPosts.set(std::move(posts));
  }

  // The order of the list decides which drawing comes next; once all are unlocked, giftPost stays
  // empty and rewards fall back to coins.
  const auto next = std::find_if(ids.begin(), ids.end(),
                                 [this](const std::string& id) { return !unlockedGiftIds_.contains(id); });
  if (next == ids.end()) co_return;
  try {
    std::vector<std::string> nextIds{*next};
    auto fetch = content.postsByIds(std::move(nextIds), kFetchTimeoutSeconds);
    auto posts = co_await std::move(fetch);
    if (alive.expired()) co_return;
    giftPost.set(posts.empty() ? std::nullopt : std::optional<CatalogPost>(std::move(posts.front())));
  } catch (const std::exception& e) {
    progressLog().warning("[gifts] load failed: {}", e.what());
  }
}

bool GiftsStore::showsCountdown() const {
  if (!giftPost.get() || secondsRemaining.get() < 1) return false;
  const auto store = ProjectStore::shared();
  return store && store->hasDoneSummary();
}

void GiftsStore::tick() {
  platform::assertOnMainLoop();
  if (secondsRemaining.get() < 1) return;
  secondsRemaining.set(secondsRemaining.get() - 1);
  d_.setInteger(TIME_REMAINING_KEY, secondsRemaining.get());
}

// Changes no state, but draws a new random number at each call while a drawing is loaded, so show
// and collect the same returned value instead of calling twice.
GiftsStore::GiftReward GiftsStore::nextReward() const {
  const auto& post = giftPost.get();
  if (!post) return GiftReward::coins(kCoinGift);
  return platform::RandomSource::shared().unit() > 0.5 ? GiftReward::drawing(*post) : GiftReward::coins(kCoinGift);
}

GiftsStore::GiftReward GiftsStore::collect(GiftReward reward) {
  platform::assertOnMainLoop();
  // Zero is stored before the reward is granted; with it, showsCountdown() turns false and tick()
  // does nothing more.
  secondsRemaining.set(0);
  d_.setInteger(TIME_REMAINING_KEY, 0);
  if (const auto* coins = reward.asCoins()) {
    ProgressRewards::creditCoins(coins->count);
  } else if (const auto* post = reward.asDrawing()) {
    unlockGift(*post);
  }
  return reward;
}

void GiftsStore::unlockGift(const CatalogPost& post) {
  platform::assertOnMainLoop();
  unlockedGiftIds_.insert(post.post_id);
  // The stored list is rewritten whole from the set, so unlocking the same id twice leaves one
  // entry.
  platform::DefaultsValue::Array stored;
  for (const auto& id : unlockedGiftIds_) stored.emplace_back(id);
  d_.set(UNLOCKED_GIFTS_KEY, platform::DefaultsValue(std::move(stored)));
  unlocked().unlockDrawing(post.post_id);
  // Adjusted at once for observers and held at 0 or above; a refresh that gets as far as the list
  // replaces it with a real count.
  remainingGiftCount.set(std::max<std::int64_t>(0, remainingGiftCount.get() - 1));
  catalogInjection.set(post);
  // Must come before the refresh runs, since that returns at once while giftPost is set. If
  // another drawing than the waiting one was unlocked, the waiting one stays.
  if (giftPost.get() && giftPost.get()->post_id == post.post_id) giftPost.set(std::nullopt);
  // The job starts later on the main loop: it checks that the store still exists before its
  // first step (a cancelled job only stops at its next suspension).
  scope_.launch([](GiftsStore* self, std::weak_ptr<const bool> alive) -> platform::Task<void> {
    // The pointer and the token arrive as parameters, which the coroutine copies into its own
    // frame; lambda captures would die with the lambda object, possibly before this step.
    if (alive.expired()) co_return;
    co_await self->refreshUnlockedGifts();
  }(this, alive_));
}

}  // namespace dotwell
