/*
 * Checks an attribution-token post and records it with a digest in place of the token. Every
 * member is validated before the hash is taken, and the token's text goes no further than this
 * function's local values.
 */
#include <Services/AttributionTokenModule.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/Sha256.h>

#include <Services/JsonInput.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>

namespace dotwell::services {

void AttributionTokenModule::registerRoutes(Router& router) {
  router.post(kPath, [this](const Request& request) { return receive(request); });
}

Response AttributionTokenModule::receive(const Request& request) {
  request.requireJsonContentType();
  const nlohmann::json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, {"token", "device_type", "app_key", "installation_id"}, "body");
  // The length cap applies before hashing, which bounds the work a single post can cause.
  const std::string token = requireText(body, "token", "body", kMaxTokenLength);
  const std::string deviceType = requireText(body, "device_type", "body");
  if (deviceType != "ios") throw HttpError(400, "body.device_type must be \"ios\"");
  const std::string appKey = requireText(body, "app_key", "body");
  const std::string installationId = requireText(body, "installation_id", "body");

  // Equal tokens give equal digests, so repeated posts of one token can be matched in the records
  // without its text.
  const auto digest = platform::sha256(token);
  // Appends without looking for an earlier record, so posting the same token twice leaves two
  // rows. The stored length is the token's size in bytes.
  state_.appendRecord(kRecordsFile,
                      {
                          {"token_sha256", platform::hex(digest)},
                          {"token_length", token.size()},
                          {"device_type", deviceType},
                          {"app_key", appKey},
                          {"installation_id", installationId},
                          {"received_at", platform::formatISO8601(platform::Clock::shared().now())},
                      },
                      kMaxRecords);
  return Response::json({{"status", "ok"}});
}

}  // namespace dotwell::services
