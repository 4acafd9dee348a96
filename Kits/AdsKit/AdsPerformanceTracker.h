#pragma once
// Sends the mediation's ad lifecycle (loaded, failed to load, impression, paid) to the ad-mediation
// tracking service in batches: at most one request for each pause of 1.5 seconds in the stream of
// events. Best effort: a failed request is written to the standard output and its events dropped.
//
// Any thread: the batch and the pending timer live behind one lock (the tracker is the only
// writer); sends run as tasks on the I/O pool. Destroying the tracker cancels the timer and
// every send still running.
#include <AdsKit/AdsKitTypes.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/LocalServices.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

// Named apart from the publishing kits' own performance-tracking event: both live in `orvik`.
struct AdsPerformanceTrackingEvent {
  int formatVersion = 1;
  std::string installationId;
  std::string appKey;
  std::string deviceType = "ios";
  std::string eventType;
  std::string adType;
  std::string adUnitId;
  nlohmann::json payload = nlohmann::json::object();

  /// The seven members, then every payload entry whose key is not one of them.
  nlohmann::json toJson() const;
};

/// The two base URLs of the tracking service: settings.
struct AdsPerformanceTrackingHosts {
  std::string production = "https://ads-tracking.orvik.com";
  std::string development = platform::LocalServices::url("/ads-tracking");
};

class AdsPerformanceTracker {
 public:
  virtual ~AdsPerformanceTracker() = default;
  virtual void trackLoaded(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) = 0;
  virtual void trackFailedToLoad(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) = 0;
  virtual void trackImpression(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) = 0;
  virtual void trackPaid(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) = 0;
};

class AdsPerformanceTrackerImpl final : public AdsPerformanceTracker {
 public:
  /// Where the failure lines go (the standard output unless a test listens).
  using Output = std::function<void(const std::string& line)>;

  AdsPerformanceTrackerImpl(std::string installationId, AdsKitConfiguration::PerformanceTracking tracking,
                            AdsPerformanceTrackingHosts hosts = {}, Output output = {});
  ~AdsPerformanceTrackerImpl() override;

  void trackLoaded(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) override;
  void trackFailedToLoad(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) override;
  void trackImpression(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) override;
  void trackPaid(AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload) override;

  /// The URL batches are posted to.
  std::string endpoint() const;

 private:
  struct State;
  void track(const char* eventType, AdsKitAdType adType, const std::string& adUnitId, const nlohmann::json& payload);
  std::shared_ptr<State> state_;
};

/// An answer body as the failure line prints it: cut to 1 KiB, invalid UTF-8 replaced.
std::string printableAnswerBody(const std::string& body);

}  // namespace orvik
