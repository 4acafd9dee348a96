#pragma once
// Web-page load tracking of a screen: the renderer's load reports, forwarded by the presenter,
// become web-page performance events for the screen's tracker; and the screen's event sender and
// page container for the web page's close and retry reports.
//
// Main run loop (the presenter forwards from there). A report that comes before the presenter
// has set the configuration and page container is logged and dropped.
#include <DynamicScreen/DistantAssetsTrackingEvent.h>
#include <DynamicScreen/DynamicScreenHost.h>

#include <DynamicScreenCore/DynamicConfiguration.h>
#include <DynamicView/DynamicViewError.h>
#include <Platform/Net/URL.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik {

class WebViewPerformanceTracker {
 public:
  virtual ~WebViewPerformanceTracker() = default;
  virtual void setConfigurationId(std::optional<DynamicConfigurationId> id) = 0;
  virtual void setPageContainerId(std::optional<platform::Uuid> id) = 0;
  virtual void onWebPageLoadStarted(const platform::net::URL& url, const std::string& attemptId) = 0;
  virtual void onWebPageLoadFailed(const platform::net::URL& url, const std::string& attemptId, double elapsedTime,
                                   DynamicViewErrorRef error) = 0;
  virtual void onWebPageLoadFinished(const platform::net::URL& url, const std::string& attemptId,
                                     double elapsedTime) = 0;
};

class WebViewOperationEventSender {
 public:
  virtual ~WebViewOperationEventSender() = default;
  virtual std::optional<platform::Uuid> pageContainerId() const = 0;
  virtual const std::shared_ptr<DynamicScreenEventDelegate>& eventSender() const = 0;
};

class WebViewActivityListenerImpl final : public WebViewPerformanceTracker, public WebViewOperationEventSender {
 public:
  WebViewActivityListenerImpl(std::shared_ptr<PerformanceTracker> performanceTracker, std::string installationId,
                              std::string appVersion, std::string sdkVersion,
                              std::shared_ptr<DynamicScreenEventDelegate> eventSender);

  void setConfigurationId(std::optional<DynamicConfigurationId> id) override { configurationId_ = id; }
  void setPageContainerId(std::optional<platform::Uuid> id) override { pageContainerId_ = id; }
  std::optional<platform::Uuid> pageContainerId() const override { return pageContainerId_; }
  const std::optional<DynamicConfigurationId>& configurationId() const { return configurationId_; }
  const std::shared_ptr<DynamicScreenEventDelegate>& eventSender() const override { return eventSender_; }

  void onWebPageLoadStarted(const platform::net::URL& url, const std::string& attemptId) override;
  void onWebPageLoadFailed(const platform::net::URL& url, const std::string& attemptId, double elapsedTime,
                           DynamicViewErrorRef error) override;
  void onWebPageLoadFinished(const platform::net::URL& url, const std::string& attemptId, double elapsedTime) override;

 private:
  void track(WebViewEvent::EventType type, const platform::net::URL& url, const std::string& attemptId,
             std::optional<std::int64_t> elapsedMs, std::optional<std::string> errorReason);

  std::shared_ptr<PerformanceTracker> performanceTracker_;
  std::string installationId_;
  std::string appVersion_;
  std::string sdkVersion_;
  std::optional<platform::Uuid> pageContainerId_;
  std::optional<DynamicConfigurationId> configurationId_;
  std::shared_ptr<DynamicScreenEventDelegate> eventSender_;
};

}  // namespace orvik
