/*
 * Records each trip to the background in a flag and consumes it at the next activation. If the
 * flag is set, the activation observer asks the mediation and the cooldown manager, and calls the
 * listener when both allow an app-open ad.
 */
#include <AdsKit/AppOpenSoftLaunchOpportunitiesDetector.h>

#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>

namespace orvik {

AppOpenSoftLaunchOpportunitiesDetector::AppOpenSoftLaunchOpportunitiesDetector(
    Mediation& mediation, CooldownManager& cooldownManager, platform::system::NotificationCenter& notificationCenter)
    : mediation_(mediation), cooldownManager_(cooldownManager) {
  // The background observer holds the flags weakly and not `this`, so a notice that runs during or
  // after destruction finds either live flags or nothing.
  std::weak_ptr<Flags> flags = flags_;
  observationTokens_.push_back(
      notificationCenter.addObserver(std::string(platform::system::kApplicationDidEnterBackgroundNotification),
                                     std::nullopt, [flags](const platform::system::Notification&) {
                                       if (auto f = flags.lock()) f->hasGoneToBackground = true;
                                     }));
  // Told on the main run loop; the token's cancellation in the destructor keeps `this` valid.
  observationTokens_.push_back(notificationCenter.addObserver(
      std::string(platform::system::kApplicationDidBecomeActiveNotification),
      [this](const platform::system::Notification&) {
        if (!flags_->hasGoneToBackground) return;
        if (mediation_.isAppOpenReady() && !cooldownManager_.isInCooldown(AdvertisingPlacementType::appOpen)) {
          if (auto listener = listener_.lock()) listener->appOpenOpportunityDetected();
        }
        // Cleared even when nothing was reported: a return during a cooldown is used up, and the
        // next chance needs another trip to the background.
        flags_->hasGoneToBackground = false;
      }));
}

AppOpenSoftLaunchOpportunitiesDetector::~AppOpenSoftLaunchOpportunitiesDetector() {
  for (auto& token : observationTokens_) token.cancel();
}

}  // namespace orvik
