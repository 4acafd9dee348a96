/*
 * Turns the renderer's page-load reports into performance events. The three load callbacks differ
 * in event type and in whether they carry an elapsed time and an error text; all of them go
 * through track, which adds the installation, version and page identity and hands the event to the
 * tracker. Both identifiers must be set first, because an early report is not kept for later.
 */
#include <DynamicScreen/WebViewActivityListenerImpl.h>

#include <DynamicScreen/DynamicScreenLogger.h>

#include <Platform/Core/Clock.h>

namespace orvik {

WebViewActivityListenerImpl::WebViewActivityListenerImpl(std::shared_ptr<PerformanceTracker> performanceTracker,
                                                         std::string installationId, std::string appVersion,
                                                         std::string sdkVersion,
                                                         std::shared_ptr<DynamicScreenEventDelegate> eventSender)
    : performanceTracker_(std::move(performanceTracker)),
      installationId_(std::move(installationId)),
      appVersion_(std::move(appVersion)),
      sdkVersion_(std::move(sdkVersion)),
      eventSender_(std::move(eventSender)) {}

void WebViewActivityListenerImpl::track(WebViewEvent::EventType type, const platform::net::URL& url,
                                        const std::string& attemptId, std::optional<std::int64_t> elapsedMs,
                                        std::optional<std::string> errorReason) {
  // Both optionals are dereferenced below, so one missing identifier is enough to stop here.
  if (!pageContainerId_ || !configurationId_) {
    DynamicScreenLogger::log(
        LogLevel::error,
        std::string(WebViewEvent::name(type)) + ": page container or configuration not set, report dropped", nullptr,
        "track", "DynamicScreen/WebViewActivityListenerImpl", __LINE__);
    return;
  }
  auto event = std::make_shared<WebViewEvent>();
  event->eventType = type;
  event->formatVersion = 1;
  event->installationId = installationId_;
  event->dynamicScreenSDKVersion = sdkVersion_;
  event->applicationVersion = appVersion_;
  event->attemptId = attemptId;
  // Identifiers go out in lower case: AAAAAAAA-0000 and so on is sent as aaaaaaaa-0000.
  event->pageContainerUuid = pageContainerId_->lowercased();
  event->dynamicConfigurationId = configurationId_->rawValue.lowercased();
  // Stamped when the report arrives, so for a finished load this is the end time, not the start.
  event->localTime =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now().time_since_epoch()).count();
  // Stored as JSON text inside the event, not as a nested object. The container identifier is read
  // back from the event, so both places hold the same lowered form.
  event->details =
      WebViewEvent::Details{
          .webUrl = url.string(),
          .elapsedTimeMs = elapsedMs,
          .errorReason = std::move(errorReason),
          .pageContainerUuid = event->pageContainerUuid,
      }
          .jsonText();
  performanceTracker_->track(std::move(event));
}

void WebViewActivityListenerImpl::onWebPageLoadStarted(const platform::net::URL& url, const std::string& attemptId) {
  track(WebViewEvent::EventType::startLoading, url, attemptId, std::nullopt, std::nullopt);
}

void WebViewActivityListenerImpl::onWebPageLoadFailed(const platform::net::URL& url, const std::string& attemptId,
                                                      double elapsedTime, DynamicViewErrorRef error) {
  // A null error still yields a reason, so a failure event is never without one. An elapsed time
  // of 2.5 seconds becomes 2500.
  track(WebViewEvent::EventType::loadingFailed, url, attemptId, elapsedMilliseconds(elapsedTime),
        error ? describeError(error) : std::string("unknown"));
}

void WebViewActivityListenerImpl::onWebPageLoadFinished(const platform::net::URL& url, const std::string& attemptId,
                                                        double elapsedTime) {
  track(WebViewEvent::EventType::loadingSucceeded, url, attemptId, elapsedMilliseconds(elapsedTime), std::nullopt);
}

}  // namespace orvik
