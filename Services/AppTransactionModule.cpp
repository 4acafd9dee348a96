/*
 * Takes an app-transaction post, checks its shape strictly and records the whole body with its
 * arrival time. The size is checked first, then the top-level members, then the device description
 * through checkDeviceInfo; the app transaction itself need only be an object. Nothing is stored
 * unless every check passes.
 */
#include <Services/AppTransactionModule.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>

#include <Services/JsonInput.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace dotwell::services {

namespace {

void checkDeviceInfo(const nlohmann::json& info) {
  constexpr std::string_view kWhat = "device_info";
  requireObject(info, kWhat);
  // This loop demands each listed field and the one below refuses unlisted ones. Together they fix
  // the exact set of members, with "country" as the sole optional one, so a new field must be
  // added to kDeviceInfoFields before clients may send it.
  for (std::string_view field : AppTransactionModule::kDeviceInfoFields) requireText(info, field, kWhat);
  // "country" is left out when the locale has none; a null in its place is a client fault.
  if (info.contains("country")) requireText(info, "country", kWhat);
  for (const auto& [key, value] : info.items()) {
    const auto& fields = AppTransactionModule::kDeviceInfoFields;
    if (key != "country" && std::find(fields.begin(), fields.end(), key) == fields.end()) {
      throw HttpError(400, "device_info has an unexpected member \"" + key + "\"");
    }
  }
}

}  // namespace

void AppTransactionModule::registerRoutes(Router& router) {
  router.post(kPath, [this](const Request& request) { return receive(request); });
}

Response AppTransactionModule::receive(const Request& request) {
  // Measured on the raw bytes before parsing, so an oversized body costs no parse.
  if (request.body.size() > kMaxBodyBytes) {
    throw HttpError(413, "app-transaction body larger than " + std::to_string(kMaxBodyBytes) + " bytes");
  }
  // Not const, because the body is moved into the record at the end.
  nlohmann::json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, {"app_key", "installation_id", "device_info", "app_transaction"}, "body");
  requireText(body, "app_key", "body");
  requireText(body, "installation_id", "body");
  // The test must precede body["device_info"]: on a non-const object, operator[] inserts a null
  // for an absent key. The same holds for app_transaction below.
  if (!body.contains("device_info")) throw HttpError(400, "body.device_info is missing");
  checkDeviceInfo(body["device_info"]);
  if (!body.contains("app_transaction")) throw HttpError(400, "body.app_transaction is missing");
  requireObject(body["app_transaction"], "app_transaction");

  // The body is moved here, so nothing after this call may read it.
  state_.appendRecord(kRecordsFile,
                      {
                          {"received_at", platform::formatISO8601(platform::Clock::shared().now())},
                          {"body", std::move(body)},
                      },
                      kMaxRecords);
  return Response::json({{"status", "ok"}});
}

}  // namespace dotwell::services
