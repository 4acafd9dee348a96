#pragma once
// What the host of a server-driven screen hands the presenter: the user status, tracking request,
// network access and event sink the runtime answers for, and the host parameters and
// dependencies of a screen. The publishing SDK implements the protocols over its app object.
#include <DynamicScreen/DistantAssetProvider.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <string>
#include <string_view>

namespace orvik {

class PerformanceTrackingProject;
class DynamicConfigurationSynchronizer;
class AppManifestProvider;
namespace metrics {
class MetricsKit;
}

/// Presenter parts waiting for the user's status. Called from any thread.
class UserStatusesListener {
 public:
  virtual ~UserStatusesListener() = default;
  virtual void onUserRegistrationInitialStatusChecked() = 0;
  virtual void onUserRegisteredStatusChanged(bool isRegistered, bool isValidated) = 0;
};

/// The user's status as the presenter asks it. Any thread.
class UserStatusProviderDelegate {
 public:
  virtual ~UserStatusProviderDelegate() = default;
  virtual bool isUserRegistrationInitialStatusChecked() const = 0;
  virtual void retryUserRegistrationCheck() = 0;
  virtual bool isUserRegistered() const = 0;
  virtual bool isUserValidated() const = 0;
  /// Held weakly; there is no removal.
  virtual void addUserStatusesListener(const std::shared_ptr<UserStatusesListener>& listener) = 0;
};

class AppTrackingRequestProvider {
 public:
  virtual ~AppTrackingRequestProvider() = default;
  /// Starts the tracking request and returns at once.
  virtual void requestTracking() = 0;
};

class NetworkAccessProvider {
 public:
  virtual ~NetworkAccessProvider() = default;
  virtual bool isNetworkAccessRequestDone() const = 0;
  /// Returns once the app's network access request is done; never throws but cancellation.
  virtual platform::Task<void> checkNetworkAccess() = 0;
};

/// The presenter's analytics events ("ds3_…").
class DynamicScreenEventDelegate {
 public:
  virtual ~DynamicScreenEventDelegate() = default;
  virtual void sendEvent(std::string_view type, std::string_view value) = 0;
};

/// Pure value.
struct DynamicScreenHostParameters {
  std::shared_ptr<const PerformanceTrackingProject> dynamicScreenPerformanceTrackingProject{};
  std::shared_ptr<const PerformanceTrackingProject> assetPerformanceTrackingProject{};
  std::string appToken{};
  std::string installationId{};
  std::string appVersion{};
  std::string sdkVersion{};
  std::string userAgent{};
};

/// Made over the runtime's metrics kit.
struct DynamicScreenMetricsManager {
  std::shared_ptr<metrics::MetricsKit> metricsKit{};
};

/// What a screen reaches the host's services through. Pure value of shared references.
struct DynamicScreenDependencies {
  std::shared_ptr<UserStatusProviderDelegate> userStatusProviderDelegate{};
  std::shared_ptr<AppTrackingRequestProvider> appTrackingProvider{};
  std::shared_ptr<DistantAssetProvider> distantAssetProvider{};
  std::shared_ptr<DynamicConfigurationSynchronizer> dynamicConfigurationSynchronizer{};
  std::shared_ptr<const AppManifestProvider> appManifestProvider{};
  std::shared_ptr<NetworkAccessProvider> networkAccessProvider{};
  std::shared_ptr<void> operationObserver{};
  std::shared_ptr<DynamicScreenEventDelegate> eventSender{};
  std::shared_ptr<DynamicScreenMetricsManager> dynamicScreenMetricsManager{};
};

}  // namespace orvik
