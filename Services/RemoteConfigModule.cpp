/*
 * Answers a POST with the catalog file id found in the content folder's manifest. answer checks
 * the headers, then the body, then the key, so the first check that fails decides the status, and
 * the manifest is read only for a request that passed them all. catalogFileId reads it anew on
 * each call, so an edited manifest counts from the next request on.
 */
#include <Services/RemoteConfigModule.h>

#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/StorageError.h>
#include <Services/JsonInput.h>

#include <nlohmann/json.hpp>

namespace dotwell::services {

void RemoteConfigModule::registerRoutes(Router& router) {
  router.post(kPath, [this](const Request& request) { return answer(request); });
}

std::string RemoteConfigModule::catalogFileId() const {
  std::optional<std::string> text;
  try {
    text = platform::readFile(contentDir_ / kManifestFile, kMaxManifestBytes);
  } catch (const platform::StorageError&) {
    throw HttpError(500, "content manifest.json cannot be read");
  }
  if (!text) throw HttpError(503, "no catalog configured: the content folder has no manifest.json");
  const auto manifest = platform::json::tryParse(*text);
  if (!manifest || !manifest->is_object()) throw HttpError(500, "content manifest.json is not a JSON object");
  const auto it = manifest->find("catalog_file_id");
  // The order matters: the iterator may be dereferenced only after the end check, and get_ref
  // throws for a value of another type, so is_string comes before it.
  if (it == manifest->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw HttpError(500, "content manifest.json has no \"catalog_file_id\" string");
  }
  return it->get<std::string>();
}

Response RemoteConfigModule::answer(const Request& request) const {
  request.requireJsonContentType();
  if (request.requireHeader("X-Device-Type") != "ios") throw HttpError(400, "X-Device-Type must be \"ios\"");
  // Called for its check alone: a missing or empty header throws 400, and the value is dropped.
  request.requireHeader("X-App-Version");

  const nlohmann::json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, {"installation_id", "remote_key"}, "body");
  requireText(body, "installation_id", "body");
  const std::string key = requireText(body, "remote_key", "body");
  if (key != "catalog") throw HttpError(404, "unknown remote key");
  return Response::json({{"value", catalogFileId()}});
}

}  // namespace dotwell::services
