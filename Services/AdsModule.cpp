/*
 * Answers ad requests and consent queries from a script document in the state store, hands out PNG
 * files from the content folder, and records tracking events. For an ad, the count of the unit's
 * earlier requests picks its script entry, adsAnswerFor turns that entry into a response, and the
 * request is recorded with the status it got. The checks here answer a bad request with 400 or
 * 413, and a script value they refuse with 500. Handlers change no member of the module; what they
 * record goes through state_.
 */
#include <Services/AdsModule.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>

#include <Services/JsonInput.h>
#include <Services/SafeFiles.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace dotwell::services {
namespace {

constexpr std::size_t kMaxAdUnitBytes = 256;
constexpr std::size_t kMaxCustomDataBytes = 4096;
constexpr std::size_t kMaxCreativeNameBytes = 128;
// Upper bound for both the scripted ad latency and the scripted consent delay.
constexpr double kMaxLatencyMs = 60'000;

// The last return covers "interstitial" and "app_open"; serve has refused unknown formats before
// this is reached.
const char* adsDefaultCreative(std::string_view format) {
  if (format == "banner" || format == "leaderboard") return "banner.png";
  if (format == "rewarded") return "rewarded.png";
  if (format == "native") return "native.png";
  return "interstitial.png";
}

/// A creative's file name: letters, digits, '-', '_' and '.', not starting with '.', ending ".png".
bool isAdsCreativeName(std::string_view name) {
  // The empty test has to come first, because front() on an empty view is undefined.
  if (name.empty() || name.size() > kMaxCreativeNameBytes || name.front() == '.' || !name.ends_with(".png"))
    return false;
  // Explicit ASCII ranges keep the result independent of the locale. No slash or backslash passes,
  // so an accepted name is a single path component.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

// Reads an optional script number within 0 to max, both ends allowed. An absent or null member
// gives the fallback, which is not range-checked. The failure is a 500, not a 400, because the
// script is the server's own state and the client did nothing wrong.
double adsScriptNumber(const nlohmann::json& outcome, const char* key, double fallback, double max) {
  auto it = outcome.find(key);
  if (it == outcome.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw HttpError(500, std::string("ads_script.json: ") + key + " is not a number");
  const double value = it->get<double>();
  if (!std::isfinite(value) || value < 0 || value > max)
    throw HttpError(500, std::string("ads_script.json: ") + key + " is out of range");
  return value;
}

std::string adsScriptText(const nlohmann::json& outcome, const char* key, std::string fallback) {
  auto it = outcome.find(key);
  if (it == outcome.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw HttpError(500, std::string("ads_script.json: ") + key + " is not a string");
  return it->get<std::string>();
}

/// The answer for one request of a unit given its scripted outcome.
Response adsAnswerFor(const nlohmann::json& outcome, std::string_view format) {
  if (!outcome.is_object()) throw HttpError(500, "ads_script.json: an outcome is not an object");
  const std::string kind = adsScriptText(outcome, "outcome", "fill");
  // No-fill is settled before any other member is read, so a bad creative or revenue beside it
  // goes unnoticed.
  if (kind == "no_fill") return Response::bytes("", "application/json", 204);
  if (kind == "error") {
    // The cast drops a fraction before the lower bound is tested, so 399.9 becomes 399 and is
    // refused. Without that bound a scripted error could go out with a success status.
    const int status = static_cast<int>(adsScriptNumber(outcome, "status", 500, 599));
    if (status < 400) throw HttpError(500, "ads_script.json: an error status must be 400 or more");
    // The code in the body follows the HTTP status unless scripted: {"outcome": "error", "status":
    // 429} answers 429 with code 429. Unlike the members read through the helpers, a null code is
    // refused, not defaulted.
    std::int64_t code = status;
    if (auto it = outcome.find("code"); it != outcome.end()) {
      if (!it->is_number_integer()) throw HttpError(500, "ads_script.json: code is not an integer");
      code = it->get<std::int64_t>();
    }
    return Response::json(
        {{"error", {{"code", code}, {"message", adsScriptText(outcome, "message", "ad server error")}}}}, status);
  }
  if (kind != "fill") throw HttpError(500, "ads_script.json: unknown outcome " + kind);
  const std::string creative = adsScriptText(outcome, "creative", adsDefaultCreative(format));
  // The name becomes part of a URL that comes back to creative(), which applies the same rule;
  // checking here reports a bad script at once instead of at the image download.
  if (!isAdsCreativeName(creative)) throw HttpError(500, "ads_script.json: bad creative name");
  // The creative path must keep the prefix of the route in registerRoutes. An empty outcome object
  // yields a complete ad from these defaults.
  nlohmann::json answer = {
      {"network_name", adsScriptText(outcome, "network_name", "LocalNetwork")},
      {"revenue", adsScriptNumber(outcome, "revenue", 0.0015, 1e6)},
      {"revenue_precision", adsScriptText(outcome, "revenue_precision", "exact")},
      {"creative", "/ads/creatives/" + creative},
      {"latency_ms", adsScriptNumber(outcome, "latency_ms", 120, kMaxLatencyMs)},
      {"reward_seconds", adsScriptNumber(outcome, "reward_seconds", 5, 600)},
  };
  // These members appear in the answer only when scripted. A null counts as scripted: it gives 0
  // for a size and an empty text for a headline or placement.
  for (const char* key : {"width", "height"})
    if (outcome.contains(key)) answer[key] = adsScriptNumber(outcome, key, 0, 4096);
  for (const char* key : {"headline", "placement"})
    if (outcome.contains(key)) answer[key] = adsScriptText(outcome, key, "");
  // Copied as they stand, without a type check, so a script can send any JSON shape to the client.
  for (const char* key : {"waterfall", "display_error"})
    if (auto it = outcome.find(key); it != outcome.end()) answer[key] = *it;
  // Runs after the copy above so that a scripted waterfall wins, even a null one. The single
  // default entry repeats the network name and latency already in the answer, which keeps the two
  // consistent.
  if (!answer.contains("waterfall"))
    answer["waterfall"] = nlohmann::json::array({{{"network", answer["network_name"]},
                                                  {"adapter_class_name", "LocalNetworkAdapter"},
                                                  {"adapter_version", "1.0.0"},
                                                  {"sdk_version", "1.0.0"},
                                                  {"ad_load_state", 2},
                                                  {"latency_ms", answer["latency_ms"]},
                                                  {"credentials", {{"placement_id", "local"}}}}});
  return Response::json(answer);
}

}  // namespace

AdsModule::AdsModule(StateStore& state, std::filesystem::path contentDir)
    : state_(state), contentDir_(std::move(contentDir)) {
  // serve counts by this member and writes it into every request record; the three uses have to
  // name the same member for the count to select a list entry correctly.
  state_.addIndex(kRequestsFile, {"ad_unit_id"}, true);
}

void AdsModule::registerRoutes(Router& router) {
  // The handlers capture this, so the module must outlive the router's use of them.
  router.post("/ads/serve", [this](const Request& request) { return serve(request); });
  router.get("/ads/creatives/:file", [this](const Request& request) { return creative(request); });
  router.post("/consent/info", [this](const Request& request) { return consentInfo(request); });
  router.post("/ads-tracking/mediation/:mediation/app/:app/device-type/:device/events",
              [this](const Request& request) { return track(request); });
}

Response AdsModule::serve(const Request& request) {
  const nlohmann::json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, {"ad_unit_id", "format", "user_id", "custom_data"}, "body");
  const std::string adUnitId = requireText(body, "ad_unit_id", "body", kMaxAdUnitBytes);
  const std::string format = requireText(body, "format", "body", 32);
  static const std::string_view kFormats[] = {"banner",   "leaderboard", "interstitial",
                                              "rewarded", "app_open",    "native"};
  if (std::find(std::begin(kFormats), std::end(kFormats), format) == std::end(kFormats))
    throw HttpError(400, "body.format is not an ad format");
  // A null user_id is refused like any other non-string. The value is only checked: it affects
  // neither the answer nor the record.
  if (body.contains("user_id") && !body["user_id"].is_string()) throw HttpError(400, "body.user_id must be a string");
  if (body.contains("custom_data") &&
      (!body["custom_data"].is_string() || body["custom_data"].get<std::string>().size() > kMaxCustomDataBytes))
    throw HttpError(400, "body.custom_data must be a string of at most 4096 bytes");

  // Read before the transaction starts, so the callback below works on this one copy of the
  // script.
  std::optional<nlohmann::json> script = state_.read(kScriptFile);
  if (script && !script->is_object()) throw HttpError(500, "ads_script.json is not an object");

  // Counting this unit's earlier requests and recording this one is one transaction, so two
  // requests at once never play the same entry of a scripted list; the count is read from the
  // counted index, and the request is one row appended.
  std::optional<Response> answer;
  // The callback fills answer by reference, and answer is dereferenced after this call, so the
  // callback must have run by the time the call returns.
  state_.appendRecordCounted(
      kRequestsFile, {{"ad_unit_id", adUnitId}},
      [&](std::size_t earlier) {
        nlohmann::json outcome = nlohmann::json::object();
        if (script) {
          const auto units = script->find("units");
          // A unit without an entry falls to "default", and without that to the empty outcome,
          // which is a fill. The default must be a single outcome: a list there is refused by
          // adsAnswerFor as a non-object.
          if (units != script->end() && units->is_object() && units->contains(adUnitId)) {
            const auto& entry = units->at(adUnitId);
            if (entry.is_array()) {
              if (entry.empty()) throw HttpError(500, "ads_script.json: an empty outcome list");
              // With three entries, 0, 1 and 2 earlier requests pick entries 0, 1 and 2, and 7
              // earlier requests pick entry 2 again. The empty-list check above keeps size() - 1
              // from wrapping around.
              outcome = entry.at(std::min(earlier, entry.size() - 1));
            } else {
              outcome = entry;
            }
          } else if (auto fallback = script->find("default"); fallback != script->end()) {
            outcome = *fallback;
          }
        }
        // Must precede the record, which stores the answer's status, for example 204 for a
        // no-fill. If the script is faulty this throws, and the callback returns no record.
        answer = adsAnswerFor(outcome, format);
        nlohmann::json record = {{"ad_unit_id", adUnitId},
                                 {"format", format},
                                 {"status", answer->status},
                                 {"received_at", platform::formatISO8601(platform::Clock::shared().now())}};
        if (body.contains("custom_data")) record["custom_data"] = body["custom_data"];
        return record;
      },
      kMaxRecords);
  return std::move(*answer);
}

Response AdsModule::creative(const Request& request) const {
  const std::string& file = request.param("file");
  if (!isAdsCreativeName(file)) throw HttpError(400, "invalid creative name");
  // The name is checked by its characters first and then as a path under "ads"; both refusals give
  // the same message.
  const auto path = platform::confined(contentDir_ / "ads", file);
  if (!path) throw HttpError(400, "invalid creative name");
  std::optional<std::string> bytes;
  try {
    bytes = readBeneath(contentDir_ / "ads", path->lexically_relative(contentDir_ / "ads"), kMaxCreativeBytes);
  } catch (const std::exception&) {
    // The fixed message replaces the exception's text, so file-system details do not reach the
    // client. A missing file is a separate case, answered 404 below.
    throw HttpError(500, "creative cannot be read");
  }
  if (!bytes) return Response::error(404, "no such creative");
  return Response::bytes(std::move(*bytes), "image/png");
}

Response AdsModule::consentInfo(const Request& request) const {
  // A post without a body counts as an empty object, since the one member it may carry is
  // optional.
  const nlohmann::json body = request.body.empty() ? nlohmann::json::object() : request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, {"under_age"}, "body");
  // A null member is an absent one; anything else but a boolean is refused.
  if (const auto underAge = body.find("under_age");
      underAge != body.end() && !underAge->is_null() && !underAge->is_boolean())
    throw HttpError(400, "body.under_age must be a boolean");
  nlohmann::json consent = nlohmann::json::object();
  // Unlike serve, a script that is not an object is treated here as having no consent section, and
  // the defaults apply.
  if (const auto script = state_.read(kScriptFile); script && script->is_object() && script->contains("consent"))
    consent = script->at("consent");
  if (!consent.is_object()) throw HttpError(500, "ads_script.json: consent is not an object");
  // A scripted error wins over the other consent members, which are then not even checked. A null
  // error means no failure.
  if (auto error = consent.find("error"); error != consent.end() && !error->is_null()) {
    if (!error->is_object()) throw HttpError(500, "ads_script.json: consent.error is not an object");
    return Response::json(
        {{"error", {{"code", error->value("code", 2)}, {"message", error->value("message", "consent error")}}}}, 503);
  }
  // Absent means true, but null is refused, whereas a null status or delay_ms takes its default.
  const auto gdpr = consent.find("gdpr_applies");
  if (gdpr != consent.end() && !gdpr->is_boolean())
    throw HttpError(500, "ads_script.json: consent.gdpr_applies is not a boolean");
  const std::string status = adsScriptText(consent, "status", "required");
  if (status != "required" && status != "not_required" && status != "obtained")
    throw HttpError(500, "ads_script.json: consent.status is unknown");
  return Response::json({{"gdpr_applies", gdpr == consent.end() ? true : gdpr->get<bool>()},
                         {"status", status},
                         {"delay_ms", adsScriptNumber(consent, "delay_ms", 0, kMaxLatencyMs)}});
}

Response AdsModule::track(const Request& request) {
  if (request.param("device") != "ios") throw HttpError(400, "device type must be ios");
  const nlohmann::json body = request.jsonBody();
  if (!body.is_array()) throw HttpError(400, "body must be an array of events");
  if (body.size() > kMaxTrackingBatch) throw HttpError(413, "too many events");
  std::vector<nlohmann::json> records;
  records.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (!body[i].is_object()) throw HttpError(400, "every event must be an object");
    nlohmann::json record = body[i];
    // The ids from the path overwrite members of the same name in the event, so a stored record
    // always carries the ids of the URL it was posted to.
    record["mediation_id"] = request.param("mediation");
    record["app_id"] = request.param("app");
    // The record as stored, ids included; the whole batch is refused before any is kept.
    requireStoredSize(record, kMaxEventBytes, "event " + std::to_string(i));
    records.push_back(std::move(record));
  }
  // Reached only once the whole batch has passed. An empty array passes too and is answered with a
  // received count of 0.
  state_.appendRecords(kTrackingFile, records, kMaxRecords);
  return Response::json({{"status", "ok"}, {"received", body.size()}});
}

}  // namespace dotwell::services
