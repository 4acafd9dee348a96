/*
 * Stores files in two steps: a signed-in user declares a file and gets an upload URL, then the
 * bytes arrive at that URL without a token. createFile counts the declared size and leaves a
 * pending entry, which storeBytes matches by id and key before writing the file. Once the file is
 * on disk, downloadUrl hands out its address and serveBytes answers it. The byte counts are in the
 * state store but pending entries only in memory, so an upload not finished before a restart must
 * be declared again.
 */
#include <Services/MurraFilesModule.h>

#include <Services/SafeFiles.h>
#include <Services/StateStore.h>

#include <Platform/Core/Uuid.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace dotwell::services {

namespace {

/// Only ids this module made (lower-case UUIDs) ever become file names.
bool isFileId(const std::string& id) {
  // Comparing with the lower-case form leaves one spelling per file and keeps slashes and dots out
  // of the name.
  const auto uuid = platform::Uuid::parse(id);
  return uuid && uuid->lowercased() == id;
}

/// "http://localhost:<port of this request>": the storage host.
std::optional<std::string> storageBase(const Request& request) {
  const std::string host = request.header("Host").value_or("");
  const auto colon = host.rfind(':');
  if (colon == std::string::npos || colon + 1 == host.size()) return std::nullopt;
  const std::string port = host.substr(colon + 1);
  for (const unsigned char c : port) {
    if (!std::isdigit(c)) return std::nullopt;
  }
  return "http://localhost:" + port + "/murra-storage/";
}

std::optional<std::string> queryValue(const Request& request, const std::string& name) {
  // The first match wins when a name is repeated.
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

}  // namespace

MurraFilesModule::MurraFilesModule(StateStore& state, BearerUserLookup users)
    : state_(state), stateFolder_(state.folder()), folder_(state.folder() / kFolder), users_(std::move(users)) {}

std::filesystem::path MurraFilesModule::fileOf(const std::string& id) const { return folder_ / id; }

void MurraFilesModule::registerRoutes(Router& router) {
  router.post("/murra-files/file", [this](const Request& r) { return createFile(r); });
  router.get("/murra-files/file/:id", [this](const Request& r) { return downloadUrl(r); });
  // The limit equals the largest size createFile accepts, so a declared file is not too big for
  // its own upload.
  router.put(
      "/murra-storage/:id", [this](const Request& r) { return storeBytes(r); }, BodyLimits::raw(kMaxFileBytes));
  router.get("/murra-storage/:id", [this](const Request& r) { return serveBytes(r); });
}

// The caller must already hold mutex_; std::mutex is not recursive, so it must not be locked again
// in here.
bool MurraFilesModule::countBytes(const std::string& user, const Request& request, std::int64_t bytes) {
  const std::string userKey = "user/" + user;
  const std::string clientKey = "client/" + request.remoteAddress;
  const auto used = [&](const std::string& key) {
    // A key with no count yet, or with a value that is not an integer, starts from 0.
    const auto kept = state_.member(kBytesFile, key);
    return kept && kept->is_number_integer() ? kept->get<std::int64_t>() : std::int64_t{0};
  };
  // Under the module's lock, which every change of the counts takes: read, checked and written
  // without another request's count between.
  const std::int64_t byUser = used(userKey) + bytes;
  const std::int64_t byClient = used(clientKey) + bytes;
  // Reaching a bound exactly is allowed. A user at 250 MiB who declares 16 MiB would reach 266,
  // over the 256 MiB bound, so neither count is written.
  if (byUser > kMaxBytesPerUser || byClient > kMaxBytesPerClient) return false;
  state_.writeMembers(kBytesFile, {{userKey, nlohmann::json(byUser)}, {clientKey, nlohmann::json(byClient)}});
  return true;
}

Response MurraFilesModule::createFile(const Request& request) {
  const auto user = bearerUserOf(request, users_);
  if (!user) return Response::failure(401, "unauthorized", "a valid bearer token is required");
  nlohmann::json body;
  try {
    // Caught here so that a body that cannot be parsed is answered in the same message and kind
    // shape as the other failures.
    body = request.jsonBody();
  } catch (const HttpError& e) {
    return Response::failure(e.status(), "bad_request", e.what());
  }
  if (!body.is_object()) return Response::failure(400, "bad_request", "body must be a JSON object");
  const auto mime = body.find("mime_type");
  const auto name = body.find("name");
  const auto size = body.find("size");
  const auto expire = body.find("expire_in");
  if (mime == body.end() || !mime->is_string() || name == body.end() || !name->is_string() || size == body.end() ||
      !size->is_number_integer() || expire == body.end() || !expire->is_number_integer()) {
    return Response::failure(400, "bad_request",
                             "mime_type, name (strings), size and expire_in (integers) are required");
  }
  const auto bytes = size->get<std::int64_t>();
  // Zero is a valid size. The upper bound also keeps the additions in countBytes small.
  if (bytes < 0 || bytes > static_cast<std::int64_t>(kMaxFileBytes))
    return Response::failure(413, "too_large", "size out of range");
  const auto base = storageBase(request);
  if (!base) return Response::failure(400, "bad_request", "missing Host header");

  // The id and the key are separate random values because the id appears again in the download
  // URL; knowing it does not allow an upload.
  const std::string id = platform::Uuid::random().lowercased();
  const std::string key = platform::Uuid::random().lowercased();
  {
    std::lock_guard lock(mutex_);
    try {
      // A declared size of 100 counts as 4096, one of 5000 as 5000. The pending entry keeps the
      // declared size, which the upload must match, and is made only after the count has been
      // accepted.
      if (!countBytes(*user, request, std::max(bytes, kMinCountedBytes))) {
        return Response::failure(413, "too_large", "the files of this user or client would take too many bytes");
      }
    } catch (const StateError& e) {
      return Response::failure(e.status(), e.status() == 507 ? "insufficient_storage" : "storage_failed", e.what());
    }
    pending_[id] = Pending{bytes, key};
  }
  return Response::json({{"id", id}, {"upload_url", *base + id + "?upload_key=" + key}});
}

Response MurraFilesModule::downloadUrl(const Request& request) {
  if (!bearerUserOf(request, users_)) return Response::failure(401, "unauthorized", "a valid bearer token is required");
  const std::string& id = request.param("id");
  std::error_code ec;
  // symlink_status does not follow links, so a symbolic link is not taken for a stored file. With
  // the error code a missing file yields a status instead of an exception, so a declared file not
  // yet uploaded is a 404.
  if (!isFileId(id) || !std::filesystem::is_regular_file(std::filesystem::symlink_status(fileOf(id), ec))) {
    return Response::failure(404, "not_found", "no such file");
  }
  const auto base = storageBase(request);
  if (!base) return Response::failure(400, "bad_request", "missing Host header");
  return Response::json({{"download_url", *base + id}});
}

Response MurraFilesModule::storeBytes(const Request& request) {
  if (request.header("Authorization"))
    return Response::failure(400, "unexpected_credentials", "the storage host takes no token");
  const std::string& id = request.param("id");
  if (!isFileId(id)) return Response::failure(404, "not_found", "no such upload");
  Pending pending;
  {
    std::lock_guard lock(mutex_);
    const auto it = pending_.find(id);
    // A missing upload_key is an empty optional, which equals no string, so it is refused like a
    // wrong one. An unknown id gets the same answer.
    if (it == pending_.end() || queryValue(request, "upload_key") != it->second.uploadKey) {
      return Response::failure(403, "forbidden", "unknown upload or wrong key");
    }
    // Copied so that the lock is not held during the disk write.
    pending = it->second;
  }
  // Returning here leaves the pending entry in place, so the client can send the right bytes with
  // the same key.
  if (static_cast<std::int64_t>(request.body.size()) != pending.size) {
    return Response::failure(400, "size_mismatch", "the body does not have the declared size");
  }
  // The entry is erased only after the write has succeeded; a failed write can be tried again with
  // the same URL.
  try {
    makePrivateFolder(folder_);
    writeBeneathAtomically(folder_, id, request.body);
  } catch (const std::exception& e) {
    return Response::failure(500, "storage_failed", e.what());
  }
  {
    std::lock_guard lock(mutex_);
    pending_.erase(id);  // the key is good for one upload
  }
  return Response::json(nlohmann::json::object());
}

Response MurraFilesModule::serveBytes(const Request& request) {
  if (request.header("Authorization"))
    return Response::failure(400, "unexpected_credentials", "the storage host takes no token");
  const std::string& id = request.param("id");
  // Must come before the path is built, since the id becomes its last part.
  if (!isFileId(id)) return Response::failure(404, "not_found", "no such file");
  const auto bytes = readBeneath(stateFolder_, std::filesystem::path(kFolder) / id, kMaxFileBytes);
  if (!bytes) return Response::failure(404, "not_found", "no such file");
  // The declared mime_type is not kept with the file, so the bytes go out under a generic type.
  return Response::bytes(*bytes, "application/octet-stream");
}

}  // namespace dotwell::services
