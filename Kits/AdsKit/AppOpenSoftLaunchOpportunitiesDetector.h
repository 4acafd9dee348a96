#pragma once
// Tells a listener, on each return to the foreground after a background spell, that an app-open
// ad could be shown now: only when one is loaded and app-open ads are not in cooldown.
//
// Main run loop (the background notice may come on the posting thread: it only sets a flag).
#include <AdsKit/Cooldowns.h>
#include <AdsKit/Mediation.h>

#include <Platform/Core/Cancellable.h>

#include <atomic>
#include <memory>
#include <vector>

namespace platform::system {
class NotificationCenter;
}

namespace orvik {

class AppOpenOpportunitiesListener {
 public:
  virtual ~AppOpenOpportunitiesListener() = default;
  virtual void appOpenOpportunityDetected() = 0;
};

class AppOpenSoftLaunchOpportunitiesDetector {
 public:
  /// Registers both observers at once. `mediation` and `cooldownManager` outlive the detector.
  AppOpenSoftLaunchOpportunitiesDetector(Mediation& mediation, CooldownManager& cooldownManager,
                                         platform::system::NotificationCenter& notificationCenter);
  ~AppOpenSoftLaunchOpportunitiesDetector();

  void setListener(std::weak_ptr<AppOpenOpportunitiesListener> listener) { listener_ = std::move(listener); }

 private:
  struct Flags {
    std::atomic<bool> hasGoneToBackground{false};
  };
  std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
  Mediation& mediation_;
  CooldownManager& cooldownManager_;
  std::vector<platform::AnyCancellable> observationTokens_;
  std::weak_ptr<AppOpenOpportunitiesListener> listener_;
};

}  // namespace orvik
