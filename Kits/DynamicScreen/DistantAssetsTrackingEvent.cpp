/*
 * Builds the JSON of asset-load and web-page-load events. An asset event writes the shared fields
 * once in the base class and asks its subclass for the event type and an optional details text.
 * That text is serialized first and then stored as a string, so a reader has to parse it a second
 * time. A web-page event is flatter: its details text is made separately and must be put into the
 * event before it is written.
 */
#include <DynamicScreen/DistantAssetsTrackingEvent.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace orvik {

// The cast drops the fraction and does not round: 1.2345 seconds gives 1234, and 0.0009 gives 0.
std::int64_t elapsedMilliseconds(double seconds) { return static_cast<std::int64_t>(seconds * 1000.0); }

nlohmann::ordered_json DistantAssetsTrackingEvent::toJSON() const {
  nlohmann::ordered_json json;
  json["formatVersion"] = kFormatVersion;
  json["installationId"] = fields_.installationId;
  json["url"] = fields_.url;
  json["ds_sdk_version"] = fields_.dynamicScreenSDKVersion;
  json["applicationVersion"] = fields_.applicationVersion;
  json["loaderImplementationName"] = fields_.loaderImplementationName;
  json["loaderImplementationVersion"] = fields_.loaderImplementationVersion;
  json["attemptId"] = fields_.attemptId;
  json["pageContainerUuid"] = fields_.pageContainerUuid;
  json["dynamicConfigurationId"] = fields_.dynamicConfigurationId;
  json["eventType"] = eventType();
  // A started event keeps the base class's empty details, so its JSON has no "details" key at all,
  // not a null one.
  if (auto text = details()) json["details"] = *text;
  return json;
}

std::optional<std::string> DistantAssetsTrackingSuccessEvent::details() const {
  nlohmann::ordered_json json;
  json["elapsed_time"] = elapsedTime_;
  json["data_source"] = dataSource_;
  return platform::json::write(json);
}

std::optional<std::string> DistantAssetsTrackingFailEvent::details() const {
  nlohmann::ordered_json json;
  json["error_reason"] = errorReason_;
  json["elapsed_time"] = elapsedTime_;
  return platform::json::write(json);
}

std::string_view WebViewEvent::name(EventType type) {
  switch (type) {
    case EventType::startLoading:
      return "ds3_wpl_page_load_started";
    case EventType::loadingFailed:
      return "ds3_wpl_page_load_failed";
    case EventType::loadingSucceeded:
      return "ds3_wpl_page_load_finished";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

std::string WebViewEvent::Details::jsonText() const {
  nlohmann::ordered_json json;
  // An absent time or error leaves its key out, so readers must not expect either one.
  if (elapsedTimeMs) json["elapsed_ms_since_started"] = *elapsedTimeMs;
  json["web_page_url"] = webUrl;
  if (errorReason) json["error_message"] = *errorReason;
  json["page_container_uuid"] = pageContainerUuid;
  return platform::json::write(json);
}

nlohmann::ordered_json WebViewEvent::toJSON() const {
  nlohmann::ordered_json json;
  json["eventType"] = name(eventType);
  json["formatVersion"] = formatVersion;
  json["installationId"] = installationId;
  json["ds_sdk_version"] = dynamicScreenSDKVersion;
  json["applicationVersion"] = applicationVersion;
  json["attemptId"] = attemptId;
  json["dynamicConfigurationId"] = dynamicConfigurationId;
  json["localTime"] = localTime;
  // Copied as it stands; nothing here fills it from `Details`, so an event whose text was not set
  // sends an empty string.
  json["details"] = details;
  return json;
}

}  // namespace orvik
