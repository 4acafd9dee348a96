/*
 * Turns an event into its stored, sent and log forms and reads the stored one back. to_json and
 * from_json are the pair behind the event file and must agree on keys and types, while the form
 * jsonDictionary builds is not read back here. formatScreenDensity turns a scale into the text
 * events carry.
 */
#include <AnalyticsKit/Event.h>
#include <Platform/Core/Json.h>
#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace orvik::analytics {

namespace json = platform::json;

nlohmann::json Event::jsonDictionary() const {
  // Each inner pair begins with a string, which makes nlohmann build an object here and not an
  // array.
  nlohmann::json sent = {
      {"event_type", eventType},
      {"value", value},
      {"local_event_index", localEventIndex},
      {"local_ts_millis", localTsMillis},
      {"online", online},
      {"vendor_id", vendorId ? nlohmann::json(*vendorId) : nlohmann::json(nullptr)},
      {"os_version", osVersion},
      {"os_name", osName},
      {"screen_density", screenDensity},
      {"emitting_app_version", emittingAppVersion},
  };
  if (supplementaryFields) {
    // The kit writes only object texts here; anything else in a stored file adds nothing.
    auto extra = json::tryParse(*supplementaryFields);
    if (extra && extra->is_object()) {
      for (auto it = extra->begin(); it != extra->end(); ++it) {
        // A null vendor_id still counts as present, so a supplementary one never replaces it.
        // Extras {"event_type": "x", "a": 1} add only "a".
        if (!sent.contains(it.key())) sent[it.key()] = it.value();
      }
    }
  }
  return sent;
}

std::string Event::description() const {
  auto opt = [](const std::optional<std::string>& v) { return v ? *v : std::string("nil"); };
  return fmt::format(
      "eventType: {}\nvalue: {}\nlocalEventIndex: {}\nlocalTsMillis: {}\nonline: {}\nvendorId: {}\nosVersion: {}\n"
      "osName: {}\nscreenDensity: {}\nemittingAppVersion: {}\nsupplementaryFields: {}",
      eventType, value, localEventIndex, localTsMillis, online ? "true" : "false", opt(vendorId), osVersion, osName,
      screenDensity, emittingAppVersion, opt(supplementaryFields));
}

void to_json(nlohmann::json& out, const Event& event) {
  out = nlohmann::json::object();
  out["eventType"] = event.eventType;
  out["value"] = event.value;
  out["localEventIndex"] = event.localEventIndex;
  out["localTsMillis"] = event.localTsMillis;
  out["online"] = event.online;
  if (event.vendorId) out["vendorId"] = *event.vendorId;
  out["osVersion"] = event.osVersion;
  out["osName"] = event.osName;
  out["screenDensity"] = event.screenDensity;
  out["emittingAppVersion"] = event.emittingAppVersion;
  if (event.supplementaryFields) out["supplementaryFields"] = *event.supplementaryFields;
}

// Fills the fields in turn, so a throw midway leaves the event partly filled.
void from_json(const nlohmann::json& in, Event& event) {
  if (!in.is_object()) throw json::JsonError("an event must be a JSON object");
  event.eventType = json::requireString(in, "eventType");
  event.value = json::requireString(in, "value");
  event.localEventIndex = json::requireInt(in, "localEventIndex");
  event.localTsMillis = json::requireInt(in, "localTsMillis");
  event.online = json::requireBool(in, "online");
  event.vendorId = json::optionalString(in, "vendorId");
  event.osVersion = json::requireString(in, "osVersion");
  event.osName = json::requireString(in, "osName");
  event.screenDensity = json::requireString(in, "screenDensity");
  event.emittingAppVersion = json::requireString(in, "emittingAppVersion");
  event.supplementaryFields = json::optionalString(in, "supplementaryFields");
}

// Rounds to two digits first and trims afterwards: 3 goes "3.00", "3.", "3", and 2.608 gives
// "2.61". Infinite and NaN scales give "0".
std::string formatScreenDensity(double scale) {
  if (!std::isfinite(scale)) return "0";
  std::string text = fmt::format("{:.2f}", scale);
  // Decimal style with at most two and at least zero fraction digits: trailing zeros go.
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The point ended the loop above, so zeros before it stay: 10 goes "10.00", "10.", "10".
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 is formatted as "-0.00" and trimmed to "-0" by now.
  if (text == "-0") text = "0";
  return text;
}

}  // namespace orvik::analytics
