#pragma once
// `EventTierStore`: the reward tiers of time-limited events. It remembers which tiers of the bound
// (running) event the player collected, and every event the banner ever bound, so that once an
// event is over the clean-up settles it: each tier reached and never collected is granted, then
// the event's keys go.
//
// Rewards are never lost nor granted twice: a tool tier granted by the clean-up is written into
// the event's tiers at once (a clean-up cut short never grants it again), and a reward picture
// whose fetch failed (a network error) keeps the event's keys for the next clean-up instead of
// losing the reward; only an empty answer gives the picture up. Every event bound since its last
// settling stays listed under "event_played_ids" and is settled once it has ended: remembering
// only the last bound event would lose the rewards of one replaced before it was settled
// ("event_last_played" keeps naming the latest, as the import of the previous app generation
// writes it).
//
// The tiers: 5, 10 and 20 finished pictures (1, 2 and 3 with the admin's short thresholds); tier 0
// gives 2 units of a random board tool, tier 1 gives 5, tier 2 the event's reward picture. A
// picture id listed twice in an event counts twice.
//
// One shared instance; lives on the main loop.
#include <BoardModel/BoardTool.h>
#include <Content/CatalogPost.h>
#include <Content/ShortEvent.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/State.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace dotwell {

namespace event_tiers {
inline constexpr int kTierCount = 3;
inline constexpr double kRewardFetchTimeoutSeconds = 8;
/// Finished pictures each tier needs.
std::array<std::int64_t, kTierCount> thresholds(bool shortThresholds);
/// Units of the random tool of tier 0 (2) and tier 1 (5); 0 for any other tier.
std::int64_t toolUnits(int tier);
/// One of bucket, bomb, magic finger and fireworks, uniformly from the shared random source.
BoardTool randomTool();
/// The ids of `postIds` whose drawing is finished; an id listed twice counts twice.
std::int64_t finishedCount(const std::vector<std::string>& postIds,
                           const std::function<bool(const std::string&)>& isComplete);
}  // namespace event_tiers

/// What the store reads and changes; `app()` is the app's shared services.
struct EventTierServices {
  std::function<platform::Task<std::vector<ShortEvent>>()> shortEvents;
  /// The posts found among `ids`. Throws when the fetch failed or did not answer in time; an
  /// empty list is an answer.
  std::function<platform::Task<std::vector<CatalogPost>>(std::vector<std::string> ids, double timeoutSeconds)>
      fetchPosts;
  std::function<bool(const std::string& drawingId)> isDrawingComplete;
  std::function<void(BoardTool tool, std::int64_t count)> addBonus;
  std::function<bool(const std::string& postId)> isBookmarked;
  std::function<void(const CatalogPost& post)> toggleBookmark;
  /// The admin's short test thresholds (none: off).
  std::function<bool()> shortThresholds;
  std::function<std::chrono::system_clock::time_point()> now;
  /// The standard user defaults when null.
  platform::UserDefaults* defaults = nullptr;

  static EventTierServices app(std::function<bool()> shortThresholds = {});
};

class EventTierStore : public platform::ui::decl::ObservableObject {
 public:
  static constexpr const char* kLastPlayedKey = "event_last_played";
  static constexpr const char* kPlayedIdsKey = "event_played_ids";
  static constexpr const char* kTiersKeyPrefix = "event_tiers_";

  /// Built on first use with `EventTierServices::app()` unless one was installed.
  static EventTierStore& shared();
  static std::shared_ptr<EventTierStore> sharedPointer();
  /// Installs the shared store (start-up, tests); nullptr builds a fresh one on the next access.
  static void setShared(std::shared_ptr<EventTierStore> store);

  explicit EventTierStore(EventTierServices services);

  /// Tier indices collected in the bound event.
  platform::Published<std::set<int>> collected;
  const std::string& eventId() const { return eventId_; }
  bool shortThresholds() const;
  const EventTierServices& services() const { return services_; }

  /// Binds the store to the event: its stored tiers are read; the same id again does nothing.
  void bindEvent(const std::string& eventId);
  /// Records one collected tier of the bound event.
  void markCollected(int tier);
  /// Settles every remembered event other than `current` that has ended. Never throws; what it
  /// could not settle (event list failed, event not listed, picture fetch failed) waits for the
  /// next call.
  platform::Task<void> cleanUpEndedEvent(std::optional<ShortEvent> current);

  /// The tiers stored for an event; an array holding a non-integer reads as none (logged once
  /// per key).
  std::set<int> storedTiers(const std::string& eventId) const;

 private:
  platform::UserDefaults& defaults() const;
  std::vector<std::string> playedIds() const;
  void storeTiers(const std::string& eventId, const std::set<int>& tiers);
  void forget(const std::string& eventId);
  /// False when the event must wait for another clean-up.
  platform::Task<bool> settle(ShortEvent event);

  EventTierServices services_;
  std::string eventId_;
  mutable std::set<std::string> loggedBadKeys_;
};

}  // namespace dotwell
