#pragma once
// The callers waiting for one running load of a rewarded or app-open ad, oldest first, each with
// an optional time limit of its own. Each completion runs exactly once: when the load ends, or
// when its own limit passes first (the load goes on for the others).
//
// Main run loop.
#include <AdsMediationInterface/AdsMediation.h>

#include <Platform/Core/Clock.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvik {

class PendingLoads : public std::enable_shared_from_this<PendingLoads> {
 public:
  struct Entry {
    std::uint64_t id = 0;
    MediationCompletion completion;
    platform::TimerId timeoutTask = 0;
    std::optional<AdsMediationError> timeoutError;
  };

  PendingLoads() = default;
  ~PendingLoads();
  PendingLoads(const PendingLoads&) = delete;
  PendingLoads& operator=(const PendingLoads&) = delete;

  /// Without a timeout error the entry waits for the load, however long it takes.
  void add(MediationCompletion completion, double timeoutSeconds, std::optional<AdsMediationError> timeoutError);
  /// Empties the list first, then completes every entry, oldest first.
  void completeAll(std::optional<AdsMediationError> error);
  std::size_t size() const { return entries_.size(); }

 private:
  void expire(std::uint64_t id);

  std::vector<Entry> entries_;
  std::uint64_t lastId_ = 0;
};

/// The back-off wait before a retried load (`appLovinRetryDelay`), on the shared clock. Cancelled
/// (by `cancel` or by its owner going away), the retry never starts.
class AppLovinRetryTimer {
 public:
  AppLovinRetryTimer() = default;
  ~AppLovinRetryTimer();
  AppLovinRetryTimer(const AppLovinRetryTimer&) = delete;
  AppLovinRetryTimer& operator=(const AppLovinRetryTimer&) = delete;

  void schedule(int attempt, std::function<void()> retry);
  void cancel();

 private:
  platform::TimerId timer_ = 0;
  // The generation of the armed wait: a wait that fired after `cancel` finds it changed.
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace orvik
