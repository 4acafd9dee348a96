#pragma once
// The seam between the advertising layer and one ad-mediation SDK: loading and showing
// interstitials, rewarded videos, app-open ads and banners, readiness, starting the SDK and
// passing the user's consent. Every failure is an `AdsMediationError`.
//
// Main run loop: every member is called there, and callbacks and completions come back there.
// Loads complete once (no error = loaded). Shows end in exactly one `onPresentation` call (no
// error = on screen); `onDismiss` follows once, only for an ad that was displayed.
#include <AdsMediationInterface/AdLifecycleObserver.h>
#include <AdsMediationInterface/AdsMediationError.h>
#include <AdsMediationInterface/AdsMediationValues.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class View;
}

namespace orvik {

using MediationCompletion = std::function<void(std::optional<AdsMediationError>)>;
using MediationPresentation = std::function<void(std::optional<AdsMediationError>)>;

class AdsMediation {
 public:
  virtual ~AdsMediation() = default;

  virtual std::string mediationId() const = 0;
  virtual bool isInitialized() const = 0;
  virtual std::optional<std::string> loadedAppOpenPlacementName() const = 0;
  virtual bool isAppOpenReady() const = 0;
  virtual std::optional<std::string> lastLoadedInterstitialPlacementName() const = 0;
  /// The configured placement names of a format (banners: phone and tablet names, each once).
  virtual std::vector<std::string> placementNames(AdType type) const = 0;

  virtual void loadInterstitial(const std::string& name, MediationCompletion completion) = 0;
  virtual bool isInterstitialReady(const std::string& name) const = 0;
  virtual void showInterstitial(const std::optional<std::string>& name, const std::optional<std::string>& origin,
                                MediationPresentation onPresentation, std::function<void()> onDismiss) = 0;
  /// No timeout: the adapter's configured rewarded-video timeout.
  virtual void loadRewardedVideo(const std::string& name, std::optional<double> timeout,
                                 MediationCompletion completion) = 0;
  virtual void showRewardedVideo(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                                 std::function<void(bool rewarded)> onDismiss) = 0;
  /// No timeout: no time limit.
  virtual void loadAppOpen(const std::string& name, std::optional<double> timeout, MediationCompletion completion) = 0;
  virtual void showAppOpen(const std::optional<std::string>& origin, MediationPresentation onPresentation,
                           std::function<void()> onDismiss) = 0;
  /// Completes once the banner's first load after this call ends inside `container`.
  virtual void showBanner(const std::string& name, const std::optional<std::string>& origin,
                          std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                          MediationCompletion completion) = 0;
  virtual void setBannerVisibility(const std::string& name, bool displayed) = 0;
  /// Starts the SDK with the adapter's own credentials; `completion` runs on the main run loop
  /// when the SDK says it is done, whatever the outcome.
  virtual void initialize(const std::string& userId, std::shared_ptr<AdLifecycleObserver> lifecycleObserver,
                          std::function<void()> completion) = 0;
  virtual void setConsent(UserConsent gdpr, UserConsent att) = 0;
};

}  // namespace orvik
