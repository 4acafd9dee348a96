/*
 * Waits by polling caller-supplied readers: each round sleeps, adds a fixed step to a counted time
 * and reads again. waitForCollection and waitForPosts share SettleRule, which decides when a
 * synced state has lasted long enough, while waitForSync needs only a busy read followed by a
 * synced one. These three test the time-out before calling the reader again. retryConversions
 * instead repeats a whole conversion round and counts its own steps.
 */
#include <Community/BridgePolling.h>

#include <chrono>

namespace dotwell::bridge_polling {

namespace {

using namespace std::chrono_literals;

// A sleep that ends early (cancelled) counts as done: the rules go on with their counted time.
platform::Task<void> pollingSleep(std::chrono::milliseconds duration) {
  try {
    co_await platform::sleep(duration);
  } catch (const std::exception&) {
  }
}

// A time-out of 1 s is 100 hundredths: 8 steps give 96, so the ninth, at 108, reaches it.
bool reachedTimeout(int elapsedCentis, double timeoutSeconds) {
  return static_cast<double>(elapsedCentis) >= timeoutSeconds * 100.0;
}

// The shared settle rule of a synced poll. True when the wait ends.
struct SettleRule {
  bool syncingSeen = false;
  bool syncingAtLastPoll = true;
  int syncedSince = 0;

  // Each busy read restarts the settle time. For a collection first read as synced at 24 and
  // staying so, the difference is 36 at 60, which ends the wait.
  bool afterPoll(bool busy, int elapsed, int settleCentis) {
    if (busy) {
      syncingSeen = true;
      syncingAtLastPoll = true;
      syncedSince = 0;
      return false;
    }
    // Without a busy read, the limit of 250 is met on the 21st step, at 252.
    if (!syncingSeen) return elapsed >= kNeverSyncingCentis;
    if (syncingAtLastPoll) {
      syncingAtLastPoll = false;
      syncedSince = elapsed;
      return false;
    }
    return elapsed - syncedSince >= settleCentis;
  }
};

}  // namespace

platform::Task<bool> isCancelled() {
  try {
    co_await platform::checkCancellation();
  } catch (const std::exception&) {
    co_return true;
  }
  co_return false;
}

platform::Task<void> waitForCollection(std::function<CollectionPoll()> read, std::size_t minimum,
                                       double timeoutSeconds) {
  // The negated test also returns for NaN, which a plain `<= 0` would let through.
  if (!(timeoutSeconds > 0)) co_return;
  int elapsed = 0;
  auto poll = read();
  if (!poll.busy && poll.count >= minimum) co_return;
  // The first read happens before the rule runs, so a busy one is passed in here; otherwise the
  // never-syncing limit could end the wait.
  SettleRule rule{.syncingSeen = poll.busy};
  for (;;) {
    co_await pollingSleep(120ms);
    elapsed += kPollStepCentis;
    if (reachedTimeout(elapsed, timeoutSeconds)) co_return;
    poll = read();
    if (!poll.busy && poll.count >= minimum) co_return;
    if (rule.afterPoll(poll.busy, elapsed, kCollectionSettleCentis)) co_return;
  }
}

platform::Task<std::vector<DotwellPost>> waitForPosts(std::function<PostsPoll()> read, std::set<std::string> wanted,
                                                      double timeoutSeconds) {
  if (!(timeoutSeconds > 0) || co_await isCancelled()) co_return std::vector<DotwellPost>{};
  auto holdsAll = [&wanted](const std::vector<DotwellPost>& posts) {
    std::set<std::string> found;
    for (const auto& post : posts) found.insert(post.remoteId);
    for (const auto& id : wanted) {
      if (!found.contains(id)) return false;
    }
    return true;
  };
  int elapsed = 0;
  auto poll = read();
  if (holdsAll(poll.posts)) co_return std::move(poll.posts);
  SettleRule rule{.syncingSeen = poll.busy};
  for (;;) {
    co_await pollingSleep(120ms);
    // Checked before the next read, so a cancelled wait returns the posts it already holds.
    if (co_await isCancelled()) co_return std::move(poll.posts);
    elapsed += kPollStepCentis;
    if (reachedTimeout(elapsed, timeoutSeconds)) co_return std::move(poll.posts);
    poll = read();
    if (holdsAll(poll.posts)) co_return std::move(poll.posts);
    if (rule.afterPoll(poll.busy, elapsed, kPostsSettleCentis)) co_return std::move(poll.posts);
  }
}

platform::Task<void> waitForSync(std::function<bool()> busyNow, double timeoutSeconds) {
  if (!(timeoutSeconds > 0)) co_return;
  int counted = 0;
  if (co_await isCancelled()) co_return;
  bool busySeen = busyNow();
  for (;;) {
    co_await pollingSleep(120ms);
    if (reachedTimeout(counted + kPollStepCentis, timeoutSeconds)) co_return;
    counted += kPollStepCentis;
    if (co_await isCancelled()) co_return;
    if (busyNow()) {
      // A synced read counts only after a busy one; without one the loop goes on to the time-out
      // or cancellation.
      busySeen = true;
    } else if (busySeen) {
      co_return;
    }
  }
}

platform::Task<std::vector<DotwellPost>> retryConversions(
    std::function<std::vector<std::string>()> readIds,
    std::function<std::optional<DotwellPost>(const std::string&)> convert) {
  auto round = [&](std::size_t& idCount) {
    std::vector<DotwellPost> posts;
    const auto ids = readIds();
    idCount = ids.size();
    for (const auto& id : ids) {
      if (auto post = convert(id)) posts.push_back(std::move(*post));
    }
    return posts;
  };
  std::size_t idCount = 0;
  auto posts = round(idCount);
  int retried = 0;
  while (posts.size() < idCount) {
    if (co_await isCancelled()) break;
    try {
      co_await platform::sleep(150ms);
    } catch (const std::exception&) {
      break;  // cancelled: the posts of the last complete round
    }
    // A round replaces the earlier posts and reads the ids anew, so the two counts compared by the
    // loop come from the same round.
    posts = round(idCount);
    retried += kConversionRetryStepCentis;
    // The 14th retry brings the count to 210, the first total to reach 200.
    if (retried >= kConversionRetryLimitCentis) break;
  }
  co_return posts;
}

}  // namespace dotwell::bridge_polling
