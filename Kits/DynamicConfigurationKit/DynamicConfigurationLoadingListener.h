/*
 * Declares the callbacks for loading attempts and the family of events their implementation
 * produces. The base event owns the common fields and the JSON layout, while its final subclasses
 * fix the event type and add their own members through a protected hook. Events hold their own
 * copies of the manifest's values, so they stay valid whatever happens to the listener or provider
 * afterwards. The listener shares ownership of the tracker and the provider but only borrows the
 * clock.
 */
#pragma once
// The start, failure and success of every synchronisation attempt, each turned into a
// performance event ("ds3_configuration_loading_started", "…_failed", "…_succeeded") and handed
// to the server-side tracker, which batches and posts it. The listener never fails.
#include <DynamicConfigurationKit/AppManifestProvider.h>
#include <DynamicScreenCore/DynamicScreenError.h>
#include <PerformanceTracking/PerformanceTracking.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/Uuid.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

// Nothing here checks that a start precedes an outcome or that an attempt ends just once; that
// order is left to the caller, and the attempt id is the only link between the calls.
class DynamicConfigurationLoadingListener {
 public:
  virtual ~DynamicConfigurationLoadingListener() = default;
  virtual void loadingStarted(const platform::Uuid& attemptId) = 0;
  // `elapsedTime` reaches the event unconverted, so its unit is the one the caller measured in.
  virtual void loadingFailed(const platform::Uuid& attemptId, const DynamicScreenError& error, double elapsedTime) = 0;
  virtual void loadingSucceeded(const platform::Uuid& attemptId, double elapsedTime) = 0;
};

/// The fields every configuration loading event carries. Immutable.
class DynamicConfigurationPerformanceTrackingEvent : public PerformanceTrackingEvent {
 public:
  // The names sent out come from toString(), so renaming an enumerator leaves the JSON unchanged,
  // while a new one needs a case there.
  enum class EventType { start, fail, success };
  enum class ErrorType { fetchFailed, decodingFailed, invalidConfiguration };

  /// What the manifest said when the event was built.
  struct Details {
    // The map iterates in key order, so the JSON lists placements sorted by key, not in the order
    // the host gave them.
    std::map<std::string, std::vector<std::string>> placementKeyToRequirements;
    std::vector<std::string> capabilities;
    std::string locale;
    std::string qualifierScreenSizeCategory;
  };

  static constexpr int kFormatVersion = 1;

  DynamicConfigurationPerformanceTrackingEvent(platform::Uuid attemptId, std::int64_t localTime,
                                               std::string applicationVersion, std::string dynamicScreenSDKVersion,
                                               std::string installationId, EventType eventType, Details details);

  /// The base fields, then "eventType" and the details as one JSON text with snake-case keys
  /// (placement keys inside it are kept as written).
  nlohmann::ordered_json toJSON() const override;

  EventType eventType() const { return eventType_; }
  const platform::Uuid& attemptId() const { return attemptId_; }

 protected:
  /// The details' own members after the manifest's four.
  virtual void addDetails(nlohmann::ordered_json& details) const;

 private:
  // No constructor sets this, so every event reports kFormatVersion.
  int formatVersion_ = kFormatVersion;
  platform::Uuid attemptId_;
  // Milliseconds since the clock's epoch, taken when the listener builds the event and not when
  // the tracker posts it.
  std::int64_t localTime_;
  std::string applicationVersion_;
  std::string dynamicScreenSDKVersion_;
  std::string installationId_;
  EventType eventType_;
  Details details_;
};

// The returned views refer to string literals and so stay valid for the life of the program.
std::string_view toString(DynamicConfigurationPerformanceTrackingEvent::EventType type);
std::string_view toString(DynamicConfigurationPerformanceTrackingEvent::ErrorType type);
/// How a failure is classed in its event.
DynamicConfigurationPerformanceTrackingEvent::ErrorType eventErrorType(const DynamicScreenError& error);

class DynamicConfigurationPerformanceTrackingStartEvent final : public DynamicConfigurationPerformanceTrackingEvent {
 public:
  DynamicConfigurationPerformanceTrackingStartEvent(platform::Uuid attemptId, std::int64_t localTime,
                                                    std::string applicationVersion, std::string dynamicScreenSDKVersion,
                                                    std::string installationId, Details details);
};

class DynamicConfigurationPerformanceTrackingSuccessEvent final : public DynamicConfigurationPerformanceTrackingEvent {
 public:
  DynamicConfigurationPerformanceTrackingSuccessEvent(platform::Uuid attemptId, std::int64_t localTime,
                                                      std::string applicationVersion,
                                                      std::string dynamicScreenSDKVersion, std::string installationId,
                                                      Details details, double elapsedTime);

 protected:
  void addDetails(nlohmann::ordered_json& details) const override;

 private:
  double elapsedTime_;
};

// Carries a coarse class for grouping and a text for the detail: a missingPageContainer error
// gives "invalidConfiguration" as "error_type", and only "error_reason" can tell it from a
// wrongPageContainerType one.
class DynamicConfigurationPerformanceTrackingFailEvent final : public DynamicConfigurationPerformanceTrackingEvent {
 public:
  DynamicConfigurationPerformanceTrackingFailEvent(platform::Uuid attemptId, std::int64_t localTime,
                                                   std::string applicationVersion, std::string dynamicScreenSDKVersion,
                                                   std::string installationId, Details details, double elapsedTime,
                                                   ErrorType errorType, std::string errorReason);

 protected:
  void addDetails(nlohmann::ordered_json& details) const override;

 private:
  double elapsedTime_;
  ErrorType errorType_;
  std::string errorReason_;
};

/// Immutable; any thread. Reads the provider's manifest at the time of each event.
class DynamicConfigurationLoadingListenerImpl final : public DynamicConfigurationLoadingListener {
 public:
  DynamicConfigurationLoadingListenerImpl(std::string installationId, std::string appVersion, std::string sdkVersion,
                                          std::shared_ptr<PerformanceTracker> performanceTracker,
                                          std::shared_ptr<const AppManifestProvider> appManifestProvider,
                                          platform::Clock& clock = platform::Clock::shared());

  void loadingStarted(const platform::Uuid& attemptId) override;
  void loadingFailed(const platform::Uuid& attemptId, const DynamicScreenError& error, double elapsedTime) override;
  void loadingSucceeded(const platform::Uuid& attemptId, double elapsedTime) override;

 private:
  DynamicConfigurationPerformanceTrackingEvent::Details currentDetails() const;
  std::int64_t localTime() const;

  std::string installationId_;
  std::string appVersion_;
  std::string sdkVersion_;
  // Each callback dereferences the tracker and the provider without a check, so both must be
  // non-null.
  std::shared_ptr<PerformanceTracker> performanceTracker_;
  std::shared_ptr<const AppManifestProvider> appManifestProvider_;
  // Held by reference, so a clock passed in must outlive the listener.
  platform::Clock& clock_;
};

}  // namespace orvik
