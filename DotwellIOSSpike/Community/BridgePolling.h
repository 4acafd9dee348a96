#pragma once
// The bridge's waits for the library's stored state: it executes a fetch without waiting and then
// polls the state readers until the collection is there or the library has visibly finished
// syncing. Time is counted, not measured: each poll adds its step (0.12 s) to the elapsed time,
// in whole hundredths so that the thresholds (2.5 s without syncing, 0.36 s or 2 s settled after
// syncing, the time-out) are met at exactly the poll the rule names. Sleeps are on
// `Clock::shared()`.
//
// Main run loop (the readers are read there); each wait suspends between polls.
#include <Content/MurraBridge.h>

#include <Platform/Core/Task.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dotwell::bridge_polling {

/// One read of a collection: how many ids it holds, and whether it is syncing (to sync or
/// syncing) rather than synced.
struct CollectionPoll {
  std::size_t count = 0;
  bool busy = false;
};

/// One read of a collection's usable posts.
struct PostsPoll {
  std::vector<DotwellPost> posts;
  bool busy = false;
};

inline constexpr int kPollStepCentis = 12;
inline constexpr int kNeverSyncingCentis = 250;
inline constexpr int kCollectionSettleCentis = 36;
inline constexpr int kPostsSettleCentis = 200;
inline constexpr int kConversionRetryStepCentis = 15;
inline constexpr int kConversionRetryLimitCentis = 200;

/// Returns when the collection is synced with at least `minimum` ids, when it has stayed synced
/// 0.36 s after syncing was seen, when 2.5 s pass without syncing, or at the time-out; at once
/// for a time-out not above 0.
platform::Task<void> waitForCollection(std::function<CollectionPoll()> read, std::size_t minimum,
                                       double timeoutSeconds);

/// The usable posts of the last poll: as soon as they hold every wanted remote id (whatever the
/// status), or by the rules above with a settle time of 2 s, at the time-out, or when the task is
/// cancelled. Empty at once for a time-out not above 0 or a cancelled task.
platform::Task<std::vector<DotwellPost>> waitForPosts(std::function<PostsPoll()> read, std::set<std::string> wanted,
                                                      double timeoutSeconds);

/// Returns once a busy status has been seen and a synced one follows, at the time-out, or when
/// the task is cancelled. `busyNow` reads whether the collection is syncing.
platform::Task<void> waitForSync(std::function<bool()> busyNow, double timeoutSeconds);

/// Converts the ids again every 0.15 s while some gave no usable post, until all do, the task is
/// cancelled, or 2 s of counted retry time have passed (at most 14 retries).
platform::Task<std::vector<DotwellPost>> retryConversions(
    std::function<std::vector<std::string>()> readIds,
    std::function<std::optional<DotwellPost>(const std::string&)> convert);

/// Whether the calling task has been cancelled.
platform::Task<bool> isCancelled();

}  // namespace dotwell::bridge_polling
