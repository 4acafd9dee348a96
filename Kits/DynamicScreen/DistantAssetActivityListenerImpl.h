#pragma once
// Turns the attempt, success and failure reports of remote asset loads (images through the asset
// loader, videos through the renderer) into asset performance events for the screen's tracker.
// The presenter tells it which configuration and page container the screen shows.
//
// Any thread: reports come from the asset loader's pool threads and from the main run loop; the
// two identifiers are read and written under a lock. A report with an info dictionary that lacks
// its texts, or that comes before the identifiers are set, is logged and dropped.
#include <DynamicScreen/DistantAssetsTrackingEvent.h>

#include <DynamicScreenCore/DynamicConfiguration.h>
#include <DynamicView/ScreenDelegates.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvik {

/// The asset tracking as the presenter sees it.
class DistantAssetPerformanceTracker {
 public:
  virtual ~DistantAssetPerformanceTracker() = default;
  virtual void setConfigurationId(std::optional<DynamicConfigurationId> id) = 0;
  virtual void setPageContainerId(std::optional<platform::Uuid> id) = 0;
};

class DistantAssetActivityListenerImpl final : public DistantAssetActivityListener,
                                               public DistantAssetPerformanceTracker {
 public:
  DistantAssetActivityListenerImpl(std::shared_ptr<PerformanceTracker> performanceTracker, std::string installationId,
                                   std::string appVersion, std::string sdkVersion);

  void setConfigurationId(std::optional<DynamicConfigurationId> id) override;
  void setPageContainerId(std::optional<platform::Uuid> id) override;
  std::optional<DynamicConfigurationId> configurationId() const;
  std::optional<platform::Uuid> pageContainerId() const;

  void onAssetLoadAttemptForURL(const platform::net::URL& url, const AssetLoadInfo& info) override;
  void onAssetLoadFailureForURL(const platform::net::URL& url, double elapsedTime, DynamicViewErrorRef error,
                                const AssetLoadInfo& info) override;
  void onAssetLoadSuccessForURL(const platform::net::URL& url, double elapsedTime, const AssetLoadInfo& info,
                                AssetLoadSuccessDataSource dataSource) override;

  /// "local" for the cache, "remote" for the network.
  static std::string_view jsonValue(AssetLoadSuccessDataSource dataSource);

 private:
  /// The fields of an event for `url`, or none (logged) when `info` or the identifiers are broken.
  std::optional<DistantAssetsTrackingFields> fieldsFor(const platform::net::URL& url, const AssetLoadInfo& info,
                                                       std::string_view callback) const;

  std::shared_ptr<PerformanceTracker> performanceTracker_;
  std::string installationId_;
  std::string appVersion_;
  std::string sdkVersion_;
  mutable std::mutex mutex_;
  std::optional<platform::Uuid> pageContainerId_;
  std::optional<DynamicConfigurationId> configurationId_;
};

}  // namespace orvik
