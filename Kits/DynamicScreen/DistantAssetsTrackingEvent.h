#pragma once
// The performance events of remote asset loads (started, succeeded, failed) and of web-page loads
// inside server-driven screens. They write camel-case coding keys that the tracker turns into
// snake case when it posts a batch; "details" is a JSON text of its own (not a nested object),
// already in snake case. Pure values; any thread.
#include <PerformanceTracking/PerformanceTracking.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvik {

/// Whole milliseconds of `seconds`, truncated toward zero.
std::int64_t elapsedMilliseconds(double seconds);

/// The fields every asset event carries.
struct DistantAssetsTrackingFields {
  std::string installationId;
  std::string url;
  std::string dynamicScreenSDKVersion;
  std::string applicationVersion;
  std::string loaderImplementationName;
  std::string loaderImplementationVersion;
  std::string attemptId;
  std::string pageContainerUuid;
  std::string dynamicConfigurationId;
};

class DistantAssetsTrackingEvent : public PerformanceTrackingEvent {
 public:
  static constexpr int kFormatVersion = 3;
  explicit DistantAssetsTrackingEvent(DistantAssetsTrackingFields fields) : fields_(std::move(fields)) {}
  nlohmann::ordered_json toJSON() const override;
  const DistantAssetsTrackingFields& fields() const { return fields_; }

 protected:
  virtual std::string_view eventType() const = 0;
  /// The details text, or none.
  virtual std::optional<std::string> details() const { return std::nullopt; }

 private:
  DistantAssetsTrackingFields fields_;
};

class DistantAssetsTrackingStartEvent final : public DistantAssetsTrackingEvent {
 public:
  using DistantAssetsTrackingEvent::DistantAssetsTrackingEvent;

 protected:
  std::string_view eventType() const override { return "distant_asset_loading_started"; }
};

class DistantAssetsTrackingSuccessEvent final : public DistantAssetsTrackingEvent {
 public:
  DistantAssetsTrackingSuccessEvent(DistantAssetsTrackingFields fields, std::int64_t elapsedTime,
                                    std::string dataSource)
      : DistantAssetsTrackingEvent(std::move(fields)), elapsedTime_(elapsedTime), dataSource_(std::move(dataSource)) {}

 protected:
  std::string_view eventType() const override { return "distant_asset_loading_succeeded"; }
  std::optional<std::string> details() const override;

 private:
  std::int64_t elapsedTime_;
  std::string dataSource_;
};

class DistantAssetsTrackingFailEvent final : public DistantAssetsTrackingEvent {
 public:
  DistantAssetsTrackingFailEvent(DistantAssetsTrackingFields fields, std::string errorReason, std::int64_t elapsedTime)
      : DistantAssetsTrackingEvent(std::move(fields)),
        errorReason_(std::move(errorReason)),
        elapsedTime_(elapsedTime) {}

 protected:
  std::string_view eventType() const override { return "distant_asset_loading_failed"; }
  std::optional<std::string> details() const override;

 private:
  std::string errorReason_;
  std::int64_t elapsedTime_;
};

/// One web-page load report.
class WebViewEvent final : public PerformanceTrackingEvent {
 public:
  enum class EventType { startLoading, loadingFailed, loadingSucceeded };
  static std::string_view name(EventType type);

  struct Details {
    std::string webUrl;
    std::optional<std::int64_t> elapsedTimeMs;
    std::optional<std::string> errorReason;
    std::string pageContainerUuid;
    std::string jsonText() const;
  };

  EventType eventType = EventType::startLoading;
  int formatVersion = 1;
  std::string installationId;
  std::string dynamicScreenSDKVersion;
  std::string applicationVersion;
  std::string attemptId;
  std::string pageContainerUuid;
  std::string dynamicConfigurationId;
  std::int64_t localTime = 0;
  std::string details;

  nlohmann::ordered_json toJSON() const override;
};

}  // namespace orvik
