/*
 * Sets the abstract boundary between the scheduling core and an ad mediation. Requests go in
 * through Mediation and their outcomes come back through the callbacks given with each request.
 * Events about single ads take a second path, through the MediationTelemetry handed over at
 * initialization, whose implementation can pass them on to the event handler and the revenue
 * delegate.
 */
#pragma once
// What the scheduling core requires of its mediation, and the receivers it reports to: analytics
// events, paid revenue and the mediation's lifecycle telemetry. Main run loop.
#include <AdsKit/AdsKitTypes.h>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
// Declared only, since a shared pointer in a signature does not need the full type.
class View;
}

namespace orvik {

// One paid ad event. A default-constructed value has zero revenue, empty texts and no placement.
struct AdRevenue {
  enum class MediationNetwork { appLovinMax };
  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::appLovinMax;
  std::string adPlatform;
  std::optional<std::string> placement;
  std::string currencyIso4217Code;
  double eventRevenue = 0;
  std::string adType;
  std::string adUnitId;
  std::string valuePrecision;
  std::string adFormat;

  // Compares member by member, so eventRevenue must match exactly, with no tolerance.
  bool operator==(const AdRevenue&) const = default;
};

/// Receives every analytics event of the core (name and parameter map). Any thread.
class AdsKitEventHandler {
 public:
  virtual ~AdsKitEventHandler() = default;
  virtual void handle(const std::string& eventName, const nlohmann::json& parameters) = 0;
};

// The telemetry dispatcher holds its delegate weakly, so an implementation must be kept alive
// elsewhere or revenue reports stop without an error.
class AdRevenueEventDelegate {
 public:
  virtual ~AdRevenueEventDelegate() = default;
  virtual void didReceiveAdRevenue(const AdRevenue& revenue) = 0;
};

/// The core's side of the mediation's six lifecycle callbacks. Payloads are JSON objects.
class MediationTelemetry {
 public:
  virtual ~MediationTelemetry() = default;
  // Two strings of the same type, so a swap compiles: the dispatcher reports `adUnitId` as
  // med_placement and `placement` as orvik_placement.
  virtual void mediationRequested(AdsKitAdType adType, const std::string& adUnitId, const std::string& placement) = 0;
  virtual void mediationTriedToDisplay(AdsKitAdType adType, const std::string& adUnitId,
                                       const std::string& placement) = 0;
  virtual void adLoaded(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) = 0;
  virtual void adFailedToLoad(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& errorPayload) = 0;
  virtual void adImpressionRecorded(AdsKitAdType adType, const std::string& adUnitId,
                                    const nlohmann::json& payload) = 0;
  // The one callback with typed revenue beside the JSON payload; the dispatcher gives the payload
  // to performance tracking and the typed value to the delegate.
  virtual void adRevenuePaid(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload,
                             const AdRevenue& revenue) = 0;
};

using LoadCompletion = std::function<void(std::exception_ptr error)>;
using LoadFailureCompletion = std::function<void(std::optional<LoadFailure>)>;
using PresentedCallback = std::function<void(std::optional<PresentationFailure>)>;

/// The core's mediation. Loads complete once (no error = loaded); shows call `presented` once and
/// `dismissed` once after a displayed ad closes. All on the main run loop.
class Mediation {
 public:
  virtual ~Mediation() = default;
  virtual std::string mediationId() const = 0;
  virtual bool isInitialized() const = 0;
  // Says nothing about cooldowns; the opportunities detector checks those separately.
  virtual bool isAppOpenReady() const = 0;
  virtual std::optional<std::string> lastLoadedInterstitialPlacementName() const = 0;
  virtual std::optional<std::string> loadedAppOpenPlacementName() const = 0;
  virtual std::vector<std::string> placementNames(AdsKitAdType type) const = 0;
  // `completion` carries no result, so whether the start succeeded has to be read from
  // isInitialized(). The gate tests expect the core to go on in both cases.
  virtual void initialize(const std::string& userIdentifier, std::shared_ptr<MediationTelemetry> telemetry,
                          std::function<void()> completion) = 0;
  // Both arguments have the same type, so their order matters: cmp first, then att.
  virtual void setConsent(Consent cmp, Consent att) = 0;
  virtual void loadInterstitial(const std::string& name, LoadCompletion completion) = 0;
  virtual bool isInterstitialReady(const std::string& placementName) const = 0;
  virtual void showInterstitial(const std::optional<std::string>& placementName,
                                const std::optional<std::string>& origin, PresentedCallback presented,
                                std::function<void()> dismissed) = 0;
  // Rewarded and app-open loads take an optional timeout and fail with a LoadFailure, while an
  // interstitial load reports a bare exception pointer, null when loaded.
  virtual void loadRewardedVideo(const std::string& name, std::optional<double> timeout,
                                 LoadFailureCompletion completion) = 0;
  // Closing and earning the reward are separate facts: the flag given to `dismissed` tells them
  // apart.
  virtual void showRewardedVideo(const std::optional<std::string>& origin, PresentedCallback presented,
                                 std::function<void(bool rewarded)> dismissed) = 0;
  virtual void loadAppOpen(const std::string& name, std::optional<double> timeout,
                           LoadFailureCompletion completion) = 0;
  virtual void showAppOpen(const std::optional<std::string>& origin, PresentedCallback presented,
                           std::function<void()> dismissed) = 0;
  // A banner has no presented or dismissed callback: the completion reports its load, and
  // setBanner later changes its display by name.
  virtual void showBanner(const std::string& name, const std::optional<std::string>& origin,
                          std::shared_ptr<platform::ui::View> container, bool adaptiveBannerSupport,
                          LoadCompletion completion) = 0;
  virtual void setBanner(const std::string& name, bool displayed) = 0;
};

}  // namespace orvik
