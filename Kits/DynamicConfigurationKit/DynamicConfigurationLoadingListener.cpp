/*
 * Turns the callbacks of a loading attempt into tracking events and defines the JSON those events
 * serialise to. Each callback takes a fresh manifest and clock reading, builds the matching event
 * subclass and hands it to the tracker as a shared pointer. On serialisation the base class writes
 * the common members and the manifest's details, then lets the subclass append its own through
 * addDetails(). The caller's attempt id goes into the event unchanged, so a start can be matched
 * with its outcome when both calls pass the same id.
 */
#include <DynamicConfigurationKit/DynamicConfigurationLoadingListener.h>

#include <Platform/Core/Json.h>

#include <chrono>

namespace orvik {

using Event = DynamicConfigurationPerformanceTrackingEvent;

std::string_view toString(Event::EventType type) {
  switch (type) {
    case Event::EventType::start:
      return "ds3_configuration_loading_started";
    case Event::EventType::fail:
      return "ds3_configuration_loading_failed";
    case Event::EventType::success:
      return "ds3_configuration_loading_succeeded";
  }
  // Reached only by a value outside the enumerators, which is then reported as a failure. With no
  // default case, compilers can warn when a new enumerator is left unhandled.
  return "ds3_configuration_loading_failed";
}

std::string_view toString(Event::ErrorType type) {
  switch (type) {
    case Event::ErrorType::fetchFailed:
      return "fetchFailed";
    case Event::ErrorType::decodingFailed:
      return "decodingFailed";
    case Event::ErrorType::invalidConfiguration:
      return "invalidConfiguration";
  }
  // An out-of-range value gets the same class that eventErrorType() gives to errors it does not
  // list.
  return "fetchFailed";
}

Event::ErrorType eventErrorType(const DynamicScreenError& error) {
  using T = DynamicScreenError::ErrorType;
  switch (error.errorType()) {
    case T::inconsistentJSON:
      return Event::ErrorType::decodingFailed;
    case T::unsupportedPageContainerType:
    case T::invalidConfiguration:
    case T::wrongPageContainerType:
    case T::missingPageContainer:
      return Event::ErrorType::invalidConfiguration;
    // Whatever is not listed above counts as a fetch failure, so a new error type lands here
    // without notice until it gets its own case.
    default:
      return Event::ErrorType::fetchFailed;
  }
}

Event::DynamicConfigurationPerformanceTrackingEvent(platform::Uuid attemptId, std::int64_t localTime,
                                                    std::string applicationVersion, std::string dynamicScreenSDKVersion,
                                                    std::string installationId, EventType eventType, Details details)
    : attemptId_(attemptId),
      localTime_(localTime),
      applicationVersion_(std::move(applicationVersion)),
      dynamicScreenSDKVersion_(std::move(dynamicScreenSDKVersion)),
      installationId_(std::move(installationId)),
      eventType_(eventType),
      details_(std::move(details)) {}

nlohmann::ordered_json Event::toJSON() const {
  // ordered_json keeps insertion order, so the order of the assignments below is the order of the
  // members in the output.
  nlohmann::ordered_json json;
  json["formatVersion"] = formatVersion_;
  json["installationId"] = installationId_;
  json["ds_sdk_version"] = dynamicScreenSDKVersion_;
  json["applicationVersion"] = applicationVersion_;
  json["localTime"] = localTime_;
  json["attemptId"] = attemptId_.lowercased();
  json["eventType"] = toString(eventType_);
  // Written with their snake-case names directly: the placement keys inside are data and must
  // not be converted.
  nlohmann::ordered_json details;
  details["placement_key_to_requirements"] = details_.placementKeyToRequirements;
  details["capabilities"] = details_.capabilities;
  details["locale"] = details_.locale;
  details["qualifier_screen_size_category"] = details_.qualifierScreenSizeCategory;
  addDetails(details);
  // The details are nested as text, not as an object, so a reader has to parse this value a second
  // time. The hook must run before this line: a member added to `details` later would not reach
  // the output.
  json["details"] = platform::json::write(details);
  return json;
}

// Empty instead of pure virtual, so the start event, which has nothing to add, needs no override.
void Event::addDetails(nlohmann::ordered_json&) const {}

DynamicConfigurationPerformanceTrackingStartEvent::DynamicConfigurationPerformanceTrackingStartEvent(
    platform::Uuid attemptId, std::int64_t localTime, std::string applicationVersion,
    std::string dynamicScreenSDKVersion, std::string installationId, Details details)
    : Event(attemptId, localTime, std::move(applicationVersion), std::move(dynamicScreenSDKVersion),
            std::move(installationId), EventType::start, std::move(details)) {}

DynamicConfigurationPerformanceTrackingSuccessEvent::DynamicConfigurationPerformanceTrackingSuccessEvent(
    platform::Uuid attemptId, std::int64_t localTime, std::string applicationVersion,
    std::string dynamicScreenSDKVersion, std::string installationId, Details details, double elapsedTime)
    : Event(attemptId, localTime, std::move(applicationVersion), std::move(dynamicScreenSDKVersion),
            std::move(installationId), EventType::success, std::move(details)),
      elapsedTime_(elapsedTime) {}

void DynamicConfigurationPerformanceTrackingSuccessEvent::addDetails(nlohmann::ordered_json& details) const {
  details["elapsed_time"] = elapsedTime_;
}

DynamicConfigurationPerformanceTrackingFailEvent::DynamicConfigurationPerformanceTrackingFailEvent(
    platform::Uuid attemptId, std::int64_t localTime, std::string applicationVersion,
    std::string dynamicScreenSDKVersion, std::string installationId, Details details, double elapsedTime,
    ErrorType errorType, std::string errorReason)
    : Event(attemptId, localTime, std::move(applicationVersion), std::move(dynamicScreenSDKVersion),
            std::move(installationId), EventType::fail, std::move(details)),
      elapsedTime_(elapsedTime),
      errorType_(errorType),
      errorReason_(std::move(errorReason)) {}

void DynamicConfigurationPerformanceTrackingFailEvent::addDetails(nlohmann::ordered_json& details) const {
  details["elapsed_time"] = elapsedTime_;
  details["error_type"] = toString(errorType_);
  details["error_reason"] = errorReason_;
}

DynamicConfigurationLoadingListenerImpl::DynamicConfigurationLoadingListenerImpl(
    std::string installationId, std::string appVersion, std::string sdkVersion,
    std::shared_ptr<PerformanceTracker> performanceTracker,
    std::shared_ptr<const AppManifestProvider> appManifestProvider, platform::Clock& clock)
    : installationId_(std::move(installationId)),
      appVersion_(std::move(appVersion)),
      sdkVersion_(std::move(sdkVersion)),
      performanceTracker_(std::move(performanceTracker)),
      appManifestProvider_(std::move(appManifestProvider)),
      clock_(clock) {}

Event::Details DynamicConfigurationLoadingListenerImpl::currentDetails() const {
  // With InMemoryAppManifestProvider this also runs the survey-answers closure on the calling
  // thread, although the details carry no answers.
  const AppManifest manifest = appManifestProvider_->appManifest();
  // The braces fill Details by position, so this order must follow its declaration. The last two
  // members are both strings, and swapping them could go unnoticed by the compiler.
  return {manifest.placementKeyToRequirements, manifest.capabilities, manifest.locale,
          std::string(toString(manifest.qualifierScreenSizeCategory))};
}

std::int64_t DynamicConfigurationLoadingListenerImpl::localTime() const {
  // duration_cast truncates, so a reading 1999.6 ms after the clock's epoch gives 1999.
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now().time_since_epoch()).count();
}

void DynamicConfigurationLoadingListenerImpl::loadingStarted(const platform::Uuid& attemptId) {
  performanceTracker_->track(std::make_shared<DynamicConfigurationPerformanceTrackingStartEvent>(
      attemptId, localTime(), appVersion_, sdkVersion_, installationId_, currentDetails()));
}

void DynamicConfigurationLoadingListenerImpl::loadingFailed(const platform::Uuid& attemptId,
                                                            const DynamicScreenError& error, double elapsedTime) {
  // The error's own reason is preferred as the more specific text; without one the general
  // description stands in, so "error_reason" does not depend on a reason being set.
  std::string reason = error.reason() ? *error.reason() : error.errorDescription();
  performanceTracker_->track(std::make_shared<DynamicConfigurationPerformanceTrackingFailEvent>(
      attemptId, localTime(), appVersion_, sdkVersion_, installationId_, currentDetails(), elapsedTime,
      eventErrorType(error), std::move(reason)));
}

void DynamicConfigurationLoadingListenerImpl::loadingSucceeded(const platform::Uuid& attemptId, double elapsedTime) {
  // The details are read anew here, not remembered from the start event, so the two events of one
  // attempt can differ, for example when the locale changed in between.
  performanceTracker_->track(std::make_shared<DynamicConfigurationPerformanceTrackingSuccessEvent>(
      attemptId, localTime(), appVersion_, sdkVersion_, installationId_, currentDetails(), elapsedTime));
}

}  // namespace orvik
