/*
 * Decides whether a drawing is open, locked behind a reward or not yet known, and keeps the ids
 * unlocked so far in user defaults. The rule only reads: saved progress and stored unlocks first,
 * then the published lists. Loading builds those lists aside and publishes them with one pointer
 * swap; ids the catalog adds later go into two growing sets, from which a fresh copy of the lists
 * is published. Unlocked drawings and list changes are put in place first and then announced
 * through the shared revision signal, so an observer that asks again gets the new answer.
 */
#include <Progress/UnlockedDrawings.h>

#include <Progress/ProgressServices.h>
#include <Progress/ProgressTime.h>

#include <Content/MurraBridge.h>
#include <Content/SaveRecords.h>
#include <AppContext/AppInfo.h>

#include <Platform/Core/RunLoop.h>

#include <exception>

namespace dotwell {
namespace {

std::shared_ptr<UnlockedDrawingsSignal>& unlockedSignalSlot() {
  static std::shared_ptr<UnlockedDrawingsSignal> slot;
  return slot;
}

std::unique_ptr<UnlockedDrawings>& unlockedDrawingsSlot() {
  static std::unique_ptr<UnlockedDrawings> slot;
  return slot;
}

// A list that cannot be read gives an empty set, and repeated ids in the stored list collapse into
// one entry.
UnlockedDrawings::IdSet unlockedIdSetFrom(const platform::UserDefaults& defaults, std::string_view key) {
  UnlockedDrawings::IdSet set;
  if (auto list = storedTextList(defaults, key))
    for (auto& id : *list) set.insert(std::move(id));
  return set;
}

// Writes the whole set each time; the order of the stored array follows the hash set and carries
// no meaning.
void storeUnlockedIdSet(platform::UserDefaults& defaults, std::string_view key, const UnlockedDrawings::IdSet& set) {
  platform::DefaultsValue::Array array;
  array.reserve(set.size());
  for (const auto& id : set) array.emplace_back(id);
  defaults.set(key, platform::DefaultsValue(std::move(array)));
}

// Call this after the state has changed, because observers may ask the rule again as soon as the
// revision moves.
void raiseUnlockedRevision() {
  auto& signal = UnlockedDrawingsSignal::shared();
  signal.revision.set(signal.revision.get() + 1);
}

// One reader of the lists; a failure empties only its own list.
}  // namespace

UnlockedDrawingsSignal& UnlockedDrawingsSignal::shared() {
  platform::assertOnMainLoop();
  auto& slot = unlockedSignalSlot();
  if (!slot) slot = std::make_shared<UnlockedDrawingsSignal>();
  return *slot;
}

// The call to `shared()` fills the slot first, so the returned pointer is never null.
std::shared_ptr<UnlockedDrawingsSignal> UnlockedDrawingsSignal::sharedPointer() {
  shared();
  return unlockedSignalSlot();
}

// A view that still holds the old pointer keeps that signal alive, but later revisions go to a new
// one that starts again at 0.
void UnlockedDrawingsSignal::resetShared() { unlockedSignalSlot().reset(); }

UnlockedDrawings& UnlockedDrawings::shared() {
  platform::assertOnMainLoop();
  auto& slot = unlockedDrawingsSlot();
  if (!slot) slot = std::make_unique<UnlockedDrawings>(platform::UserDefaults::standard(), isUABuild());
  return *slot;
}

// References handed out by `shared()` dangle after this. The next instance reads the stored ids
// again but starts without lists, so they have to be loaded anew.
void UnlockedDrawings::resetShared() { unlockedDrawingsSlot().reset(); }

UnlockedDrawings::UnlockedDrawings(platform::UserDefaults& defaults, bool uaBuild)
    : d_(defaults),
      uaBuild_(uaBuild),
      unlockedPostIds_(unlockedIdSetFrom(defaults, kUnlockedPostsKey)),
      unlockedTextureIds_(unlockedIdSetFrom(defaults, kUnlockedTexturesKey)) {}

// The first check that matches decides. Those ahead of the lists need nothing loaded, so a free,
// started or already unlocked drawing is never `pending`.
DrawingUnlockState UnlockedDrawings::isDrawingUnlocked(const std::string& drawingId, bool free) const {
  if (free) return DrawingUnlockState::unlocked;
  if (const auto record = progressSavedRecord(drawingId); record && (record->complete || record->progress > 0))
    return DrawingUnlockState::unlocked;
  // Tested ahead of the rewarded-locked list, so an id the player has unlocked stays open even
  // when that list names it.
  if (unlockedPostIds_.contains(drawingId)) return DrawingUnlockState::unlocked;
  const Lists* lists = lists_.get();
  if (!lists) return DrawingUnlockState::pending;
  // The order matters: event and daily drawings are never locked; the rewarded-locked list wins
  // over the shortlist and the community and UA lists.
  if (lists->events.contains(drawingId) || lists->daily.contains(drawingId)) return DrawingUnlockState::unlocked;
  if (lists->rewardedLocked.contains(drawingId)) return DrawingUnlockState::rewardedLocked;
  if (lists->shortlist.contains(drawingId) || lists->community.contains(drawingId)) return DrawingUnlockState::unlocked;
  if (uaBuild_ && lists->ua.contains(drawingId)) return DrawingUnlockState::unlocked;
  // Drawings in none of the lists are split by their hash, so an id gets the same answer each
  // time: a hash of 9 is locked, 10 and 11 are open.
  return stableStringHash(drawingId) % 3 == 0 ? DrawingUnlockState::rewardedLocked : DrawingUnlockState::unlocked;
}

void UnlockedDrawings::unlockDrawing(const std::string& drawingId) {
  platform::assertOnMainLoop();
  // A repeated unlock ends here, with no write and no revision change.
  if (!unlockedPostIds_.insert(drawingId).second) return;
  storeUnlockedIdSet(d_, kUnlockedPostsKey, unlockedPostIds_);
  raiseUnlockedRevision();
}

platform::Task<void> UnlockedDrawings::loadDrawingUnlockLists() {
  platform::assertOnMainLoop();
  if (lists_) co_return;
  auto& content = ProgressContent::shared();
  // Filled privately across the waits below; until it is published, the rule sees no lists at all
  // rather than half of them.
  auto lists = std::make_shared<Lists>();
  // One after another, in this order; a failing reader only empties its own list.
  auto rewardedTask = progressListOrEmpty<std::vector<std::string>>(
      [&content] { return content.rewardedLockedDrawingIds(); });
  const auto rewardedLocked = co_await std::move(rewardedTask);
  lists->rewardedLocked.insert(rewardedLocked.begin(), rewardedLocked.end());
  auto shortlistTask = progressListOrEmpty<std::vector<std::string>>([&content] { return content.shortlist(); });
  const auto shortlist = co_await std::move(shortlistTask);
  lists->shortlist.insert(shortlist.begin(), shortlist.end());
  auto dailyTask = progressListOrEmpty<std::vector<DailyMonth>>([&content] { return content.dailyMonths(); });
  for (const auto& month : co_await std::move(dailyTask))
    lists->daily.insert(month.postIds.begin(), month.postIds.end());
  auto eventsTask = progressListOrEmpty<std::vector<ShortEvent>>([&content] { return content.shortEvents(); });
  for (const auto& event : co_await std::move(eventsTask))
    lists->events.insert(event.postIds.begin(), event.postIds.end());
  if (const auto bridge = MurraBridge::shared()) {
    auto loaded = bridge->loadedPostsAsync(MurraCollection::Post::category(std::string(kCommunityCategory)));
    // Goes into the member set, not the local copy, so that a later `publishGrownList` still
    // includes these ids.
    for (const auto& post : co_await std::move(loaded)) communityDrawingIds_.insert(post.remoteId);
  }
  // Two loads may overlap; the first to finish publishes, the other leaves its copy alone.
  if (lists_) co_return;
  // Copied only now, after the last wait, so ids the catalog added while the lists were loading
  // are included.
  lists->community = communityDrawingIds_;
  lists->ua = uaDrawingIds_;
  lists_ = std::move(lists);
  raiseUnlockedRevision();
}

bool UnlockedDrawings::isTextureUnlocked(std::int64_t) const { return true; }

void UnlockedDrawings::unlockTexture(const std::string& textureId) {
  platform::assertOnMainLoop();
  // The texture rule does not read this set, so a new id is stored without raising the revision.
  if (!unlockedTextureIds_.insert(textureId).second) return;
  storeUnlockedIdSet(d_, kUnlockedTexturesKey, unlockedTextureIds_);
}

// The published lists are const, so growth means copying them, replacing the two catalog sets and
// swapping the pointer. Before the first load there is nothing to copy; the grown sets wait in the
// members until the load publishes them.
void UnlockedDrawings::publishGrownList() {
  if (lists_) {
    auto next = std::make_shared<Lists>(*lists_);
    next->community = communityDrawingIds_;
    next->ua = uaDrawingIds_;
    lists_ = std::move(next);
  }
  raiseUnlockedRevision();
}

void UnlockedDrawings::addCommunityDrawingIds(const std::vector<std::string>& ids) {
  platform::assertOnMainLoop();
  const auto before = communityDrawingIds_.size();
  communityDrawingIds_.insert(ids.begin(), ids.end());
  // The size tells whether anything was new: adding "b" to {a, b} leaves it at 2, and nothing is
  // published.
  if (communityDrawingIds_.size() != before) publishGrownList();
}

void UnlockedDrawings::addUADrawingIds(const std::vector<std::string>& ids) {
  platform::assertOnMainLoop();
  if (!uaBuild_) return;
  const auto before = uaDrawingIds_.size();
  uaDrawingIds_.insert(ids.begin(), ids.end());
  if (uaDrawingIds_.size() != before) publishGrownList();
}

DrawingUnlockState isDrawingUnlocked(const std::string& drawingId, bool free) {
  return UnlockedDrawings::shared().isDrawingUnlocked(drawingId, free);
}
void unlockDrawing(const std::string& drawingId) { UnlockedDrawings::shared().unlockDrawing(drawingId); }
platform::Task<void> loadDrawingUnlockLists() { co_await UnlockedDrawings::shared().loadDrawingUnlockLists(); }
bool isTextureUnlocked(std::int64_t textureIndex) { return UnlockedDrawings::shared().isTextureUnlocked(textureIndex); }
void unlockTexture(const std::string& textureId) { UnlockedDrawings::shared().unlockTexture(textureId); }
void addCommunityDrawingIds(const std::vector<std::string>& ids) {
  UnlockedDrawings::shared().addCommunityDrawingIds(ids);
}
void addUADrawingIds(const std::vector<std::string>& ids) { UnlockedDrawings::shared().addUADrawingIds(ids); }

}  // namespace dotwell
