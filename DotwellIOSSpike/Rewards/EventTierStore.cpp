/*
 * Records in user defaults which reward tiers of an event were collected, and pays out what an
 * ended event still owes. During play, bindEvent selects the event and markCollected writes to it,
 * while the observed set mirrors the bound event's stored tiers. Bound ids also join a played
 * list. cleanUpEndedEvent walks that list later, settles the events that have ended and forgets
 * those that are done, so an interrupted or failed settlement is tried again at the next clean-up.
 */
#include <Rewards/EventTierStore.h>

#include <Rewards/RewardsLog.h>

#include <Content/ContentClient.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Progress/BonusInventory.h>
#include <Progress/BookmarkStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace dotwell {

namespace {

using platform::DefaultsValue;

// The bridge's own wait is bounded by the fetch's time-out; this much more and the fetch counts as
// failed, not as an empty answer.
constexpr double kFetchGuardSlackSeconds = 2;

// Starts empty. Setting it to null makes the next sharedPointer call build a new store with the
// app's services.
std::shared_ptr<EventTierStore>& sharedSlot() {
  static std::shared_ptr<EventTierStore> slot;
  return slot;
}

std::string tiersKey(const std::string& eventId) { return std::string(EventTierStore::kTiersKeyPrefix) + eventId; }

}  // namespace

namespace event_tiers {

// Finished pictures needed, indexed by tier number 0 to 2.
std::array<std::int64_t, kTierCount> thresholds(bool shortThresholds) {
  if (shortThresholds) return {1, 2, 3};
  return {5, 10, 20};
}

// Tier 2 pays with a picture instead of tools, so it gives 0 units here, as does a number outside
// the tiers.
std::int64_t toolUnits(int tier) {
  if (tier == 0) return 2;
  if (tier == 1) return 5;
  return 0;
}

BoardTool randomTool() {
  static constexpr std::array<BoardTool, 4> kTools{BoardTool::bucket, BoardTool::bomb, BoardTool::magicFinger,
                                                   BoardTool::fireworks};
  // The bounds are the first and last index of `kTools`, so a tool added to the array needs a
  // higher upper bound.
  return kTools[static_cast<std::size_t>(platform::RandomSource::shared().uniform(0, 3))];
}

// Entries are counted one by one: an id listed twice counts twice, and an empty list gives 0.
std::int64_t finishedCount(const std::vector<std::string>& postIds,
                           const std::function<bool(const std::string&)>& isComplete) {
  return static_cast<std::int64_t>(std::count_if(postIds.begin(), postIds.end(), isComplete));
}

}  // namespace event_tiers

EventTierServices EventTierServices::app(std::function<bool()> shortThresholds) {
  EventTierServices s;
  // The coroutine lambdas capture nothing and take their arguments by value, so a suspended call
  // does not depend on the closure or on the caller's variables.
  s.shortEvents = []() -> platform::Task<std::vector<ShortEvent>> {
    co_return co_await ContentClient::shared().shortEvents();
  };
  s.fetchPosts = [](std::vector<std::string> ids, double timeout) -> platform::Task<std::vector<CatalogPost>> {
    // Without the community bridge nothing can answer: that is a failure to retry, not an answer.
    if (!MurraBridge::shared()) throw std::runtime_error("the community bridge is not ready");
    auto fetch = ContentClient::shared().posts(std::move(ids), timeout);
    auto bounded = platform::withTimeout(platform::Clock::shared(),
                                         std::chrono::duration_cast<platform::Nanoseconds>(
                                             std::chrono::duration<double>(timeout + kFetchGuardSlackSeconds)),
                                         std::move(fetch));
    co_return co_await std::move(bounded);
  };
  // A missing store, an unknown id and a null record all count as not finished.
  s.isDrawingComplete = [](const std::string& id) {
    const auto store = ProjectStore::shared();
    if (!store) return false;
    const auto& records = store->records();
    const auto it = records.find(id);
    return it != records.end() && it->second && it->second->complete;
  };
  s.addBonus = [](BoardTool tool, std::int64_t count) { BonusInventory::shared().add(tool, count); };
  s.isBookmarked = [](const std::string& postId) { return BookmarkStore::shared().isBookmarked(postId); };
  s.toggleBookmark = [](const CatalogPost& post) { BookmarkStore::shared().toggle(post); };
  s.shortThresholds = std::move(shortThresholds);
  s.now = [] { return platform::Clock::shared().now(); };
  return s;
}

// The reference holds while something owns the store; setShared may release it, so code that
// suspends should hold the pointer instead.
EventTierStore& EventTierStore::shared() { return *sharedPointer(); }

std::shared_ptr<EventTierStore> EventTierStore::sharedPointer() {
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_shared<EventTierStore>(EventTierServices::app());
  return slot;
}

void EventTierStore::setShared(std::shared_ptr<EventTierStore> store) { sharedSlot() = std::move(store); }

// `defaults`, `shortThresholds` and `now` may be left out and have fallbacks. The other services
// are called without a check and must be set for the paths that use them.
EventTierStore::EventTierStore(EventTierServices services) : services_(std::move(services)) { observe(collected); }

platform::UserDefaults& EventTierStore::defaults() const {
  return services_.defaults ? *services_.defaults : platform::UserDefaults::standard();
}

bool EventTierStore::shortThresholds() const { return services_.shortThresholds && services_.shortThresholds(); }

// One value that is not an integer voids the whole list: 0, "x", 1 reads as no tier, not as tier
// 0. The warning is logged once per key, since this is read repeatedly.
std::set<int> EventTierStore::storedTiers(const std::string& eventId) const {
  const auto key = tiersKey(eventId);
  const auto stored = defaults().array(key);
  if (!stored) return {};
  std::set<int> tiers;
  for (const auto& value : *stored) {
    const auto tier = value.integerValue();
    if (!tier) {
      if (loggedBadKeys_.insert(key).second)
        rewardsLog().warning("[EventTierStore] {} holds a value that is not an integer; read as no tier collected",
                             key);
      return {};
    }
    tiers.insert(static_cast<int>(*tier));
  }
  return tiers;
}

// Keeps the stored order and drops empty and repeated ids. A stored a, a, b with last played c
// gives a, b, c.
std::vector<std::string> EventTierStore::playedIds() const {
  std::vector<std::string> ids;
  if (const auto stored = defaults().array(kPlayedIdsKey)) {
    for (const auto& value : *stored)
      if (auto id = value.stringValue(); id && !id->empty() && std::find(ids.begin(), ids.end(), *id) == ids.end())
        ids.push_back(std::move(*id));
  }
  // The import of the previous generation writes only the last played id.
  if (const auto last = defaults().string(kLastPlayedKey);
      last && !last->empty() && std::find(ids.begin(), ids.end(), *last) == ids.end())
    ids.push_back(*last);
  return ids;
}

void EventTierStore::storeTiers(const std::string& eventId, const std::set<int>& tiers) {
  DefaultsValue::Array array;
  for (const int tier : tiers) array.emplace_back(static_cast<std::int64_t>(tier));
  defaults().set(tiersKey(eventId), DefaultsValue(std::move(array)));
}

// Binding the same id again returns early, without reloading its tiers from the defaults. For a
// new id, `eventId_` and `collected` change together, because markCollected stores the set under
// that id.
void EventTierStore::bindEvent(const std::string& eventId) {
  platform::assertOnMainLoop();
  if (eventId == eventId_) return;
  eventId_ = eventId;
  defaults().setString(kLastPlayedKey, eventId);
  auto ids = playedIds();
  if (std::find(ids.begin(), ids.end(), eventId) == ids.end()) ids.push_back(eventId);
  DefaultsValue::Array array;
  for (auto& id : ids) array.emplace_back(std::move(id));
  defaults().set(kPlayedIdsKey, DefaultsValue(std::move(array)));
  collected.set(storedTiers(eventId));
}

// Needs bindEvent first, as the tiers are stored under the bound id. Marking a tier twice changes
// nothing, since it is a set.
void EventTierStore::markCollected(int tier) {
  platform::assertOnMainLoop();
  auto tiers = collected.get();
  tiers.insert(tier);
  collected.set(tiers);
  storeTiers(eventId_, tiers);
}

void EventTierStore::forget(const std::string& eventId) {
  defaults().remove(tiersKey(eventId));
  auto ids = playedIds();
  std::erase(ids, eventId);
  if (ids.empty()) {
    defaults().remove(kPlayedIdsKey);
  } else {
    DefaultsValue::Array array;
    for (auto& id : ids) array.emplace_back(std::move(id));
    defaults().set(kPlayedIdsKey, DefaultsValue(std::move(array)));
  }
  // playedIds also adds the last played id, so leaving this key would bring the forgotten event
  // back into the list.
  if (defaults().string(kLastPlayedKey) == eventId) defaults().remove(kLastPlayedKey);
}

// The running event is taken out first, and with no other id left the event list is not requested.
// Ids that the list does not contain stay recorded.
platform::Task<void> EventTierStore::cleanUpEndedEvent(std::optional<ShortEvent> current) {
  platform::assertOnMainLoop();
  auto ids = playedIds();
  if (current) std::erase(ids, current->id);
  if (ids.empty()) co_return;

  std::vector<ShortEvent> events;
  try {
    auto list = services_.shortEvents();
    events = co_await std::move(list);
  } catch (const std::exception& error) {
    // Cancellation is passed on to the caller instead of being logged as an unavailable list.
    if (platform::isCancellation(error)) throw;
    rewardsLog().info("[EventTierStore] event list unavailable ({}); ended events are settled later", error.what());
    co_return;
  }
  const auto now = services_.now ? services_.now() : platform::Clock::shared().now();
  for (const auto& id : ids) {
    const auto found = std::find_if(events.begin(), events.end(), [&](const ShortEvent& e) { return e.id == id; });
    // An event ending at this very moment has not ended yet.
    if (found == events.end() || !(found->endDate < now)) continue;
    // A false result keeps the id and its stored tiers, so the next clean-up resumes where this
    // one stopped.
    if (co_await settle(*found)) forget(id);
  }
}

// Takes the event by value, so it lives in the coroutine's frame across the fetch. The result is
// true when nothing is left to try. With thresholds 5, 10 and 20 and 12 finished pictures, tiers 0
// and 1 pay 2 and 5 units unless already collected, and the picture is not fetched.
platform::Task<bool> EventTierStore::settle(ShortEvent event) {
  const auto thresholds = event_tiers::thresholds(shortThresholds());
  const auto finished = event_tiers::finishedCount(event.postIds, services_.isDrawingComplete);
  auto tiers = storedTiers(event.id);
  for (int tier = 0; tier < 2; ++tier) {
    if (finished < thresholds[static_cast<std::size_t>(tier)] || tiers.contains(tier)) continue;
    services_.addBonus(event_tiers::randomTool(), event_tiers::toolUnits(tier));
    // Written before anything else can suspend: a clean-up cut short never grants it twice.
    tiers.insert(tier);
    storeTiers(event.id, tiers);
  }
  if (finished < thresholds[2] || tiers.contains(2) || event.rewardPostId.empty()) co_return true;
  std::vector<CatalogPost> posts;
  try {
    auto fetch = services_.fetchPosts({event.rewardPostId}, event_tiers::kRewardFetchTimeoutSeconds);
    posts = co_await std::move(fetch);
  } catch (const std::exception& error) {
    if (platform::isCancellation(error)) throw;
    rewardsLog().info("[EventTierStore] reward picture of {} not fetched ({}); kept for the next clean-up", event.id,
                      error.what());
    co_return false;
  }
  // An empty answer is final, unlike a failed fetch: the event counts as settled without its
  // picture.
  if (posts.empty()) {
    rewardsLog().info("[EventTierStore] reward picture {} of {} not found; given up", event.rewardPostId, event.id);
    co_return true;
  }
  const auto& post = posts.front();
  // The service toggles, so a picture that is already bookmarked must be skipped or it could lose
  // its bookmark.
  if (!services_.isBookmarked(post.post_id)) services_.toggleBookmark(post);
  co_return true;
}

}  // namespace dotwell
