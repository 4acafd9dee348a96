#include <OrvikPublishingSDK/OrvikEventPayload.h>

#include <AnalyticsKit/Event.h>

#include <Platform/Core/JsonAppend.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <mutex>

namespace orvik {

class OrvikEventPayload::SupplementaryFields {
 public:
  explicit SupplementaryFields(std::string text) : text_(std::move(text)) {}

  const nlohmann::json* get() {
    std::call_once(parsed_, [this] {
      auto parsed = nlohmann::json::parse(text_, nullptr, /*allow_exceptions=*/false);
      if (parsed.is_object()) object_ = std::make_unique<const nlohmann::json>(std::move(parsed));
      std::string().swap(text_);
    });
    return object_.get();
  }

 private:
  std::string text_;
  std::once_flag parsed_;
  std::unique_ptr<const nlohmann::json> object_;
};

OrvikEventPayload::OrvikEventPayload(const analytics::Event& event,
                                     std::shared_ptr<SupplementaryFields> supplementaryFields)
    : eventType_(event.eventType),
      value_(event.value),
      localEventIndex_(static_cast<std::int32_t>(std::clamp<std::int64_t>(
          event.localEventIndex, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))),
      localTsMillis_(event.localTsMillis),
      online_(event.online),
      vendorId_(event.vendorId.value_or(std::string())),
      osVersion_(event.osVersion),
      supplementaryFields_(std::move(supplementaryFields)) {}

OrvikEventPayload::OrvikEventPayload(const analytics::Event& event)
    : OrvikEventPayload(event, supplementaryFieldsOf(event)) {}

std::shared_ptr<OrvikEventPayload::SupplementaryFields> OrvikEventPayload::supplementaryFieldsOf(
    const analytics::Event& event) {
  if (!event.supplementaryFields) return nullptr;
  return std::make_shared<SupplementaryFields>(*event.supplementaryFields);
}

const nlohmann::json* OrvikEventPayload::supplementaryFields() const {
  return supplementaryFields_ ? supplementaryFields_->get() : nullptr;
}

OrvikEventPayload::~OrvikEventPayload() = default;

std::optional<std::string> activityReportValue(std::string_view kind, std::string_view content) {
  // Written straight into one text so the member order is fixed (kind first); "/" stays as it is.
  static constexpr std::string_view kKindMember = R"({"activity_report_kind":)";
  static constexpr std::string_view kContentMember = R"(,"activity_report_content":)";
  const platform::json::WriteOptions options{.prettyPrinted = false, .sortedKeys = false, .escapeSlashes = false};
  try {
    std::string text;
    text.reserve(kKindMember.size() + kContentMember.size() + kind.size() + content.size() + 8);
    text += kKindMember;
    platform::json::appendString(text, kind, options);
    text += kContentMember;
    platform::json::appendString(text, content, options);
    text += '}';
    return text;
  } catch (const platform::json::JsonError&) {
    return std::nullopt;  // not UTF-8
  }
}

}  // namespace orvik
