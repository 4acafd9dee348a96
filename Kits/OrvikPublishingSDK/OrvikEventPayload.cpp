#include <OrvikPublishingSDK/OrvikEventPayload.h>

#include <AnalyticsKit/Event.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace orvik {

OrvikEventPayload::OrvikEventPayload(const analytics::Event& event, const nlohmann::json* parsedSupplementaryFields)
    : eventType_(event.eventType),
      value_(event.value),
      localEventIndex_(static_cast<std::int32_t>(
          std::clamp<std::int64_t>(event.localEventIndex, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max()))),
      localTsMillis_(event.localTsMillis),
      online_(event.online),
      vendorId_(event.vendorId.value_or(std::string())),
      osVersion_(event.osVersion) {
  if (parsedSupplementaryFields) supplementaryFields_ = std::make_unique<nlohmann::json>(*parsedSupplementaryFields);
}

OrvikEventPayload::OrvikEventPayload(const analytics::Event& event)
    : OrvikEventPayload(event, parseSupplementaryFields(event).get()) {}

std::unique_ptr<nlohmann::json> OrvikEventPayload::parseSupplementaryFields(const analytics::Event& event) {
  if (!event.supplementaryFields) return nullptr;
  auto parsed = nlohmann::json::parse(*event.supplementaryFields, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return nullptr;
  return std::make_unique<nlohmann::json>(std::move(parsed));
}

OrvikEventPayload::~OrvikEventPayload() = default;

std::optional<std::string> activityReportValue(std::string_view kind, std::string_view content) {
  // Written by hand so the member order is fixed (kind first); the escaping is nlohmann's.
  try {
    std::string text = R"({"activity_report_kind":)";
    text += nlohmann::json(kind).dump();
    text += R"(,"activity_report_content":)";
    text += nlohmann::json(content).dump();
    text += '}';
    return text;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // not UTF-8
  }
}

}  // namespace orvik
