#include <Services/DynamicScreenModule.h>

#include <Platform/Storage/Container.h>

#include <Platform/Core/Clock.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/ZipArchive.h>
#include <Services/EventBatch.h>
#include <Services/JsonInput.h>
#include <Services/Request.h>
#include <Services/Response.h>
#include <Services/Router.h>
#include <Services/SafeFiles.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace dotwell::services {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxZipSourceBytes = 64 * 1024 * 1024;

void requireAppToken(const Request& request) {
  const auto token = request.header("X-APP-TOKEN");
  if (!token || token->empty()) throw HttpError(401, "the X-APP-TOKEN header is required");
}

bool screenTextList(const nlohmann::json& value) {
  return value.is_array() && std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_string(); });
}

bool screenListMap(const nlohmann::json& value) {
  return value.is_object() && std::all_of(value.begin(), value.end(), [](const auto& v) { return screenTextList(v); });
}

// The app manifest's eight members, with their types.
void checkManifest(const nlohmann::json& manifest) {
  if (!manifest.is_object()) throw HttpError(400, "body must be an app manifest object");
  const auto require = [&](const char* key, bool ok) {
    if (!manifest.contains(key)) throw HttpError(400, std::string("body.") + key + " is missing");
    if (!ok) throw HttpError(400, std::string("body.") + key + " has the wrong type");
  };
  require("placement_key_to_requirements",
          screenListMap(manifest.value("placement_key_to_requirements", nlohmann::json())));
  for (const char* key :
       {"app_version", "ds_sdk_version", "installation_id", "locale", "qualifier_screen_size_category"}) {
    require(key, manifest.contains(key) && manifest[key].is_string());
  }
  require("capabilities", screenTextList(manifest.value("capabilities", nlohmann::json())));
  require("survey_answers", screenListMap(manifest.value("survey_answers", nlohmann::json())));
}

// "http://127.0.0.1:<port>" from the request's Host header (the port's digits only).
std::string screenBaseUrl(const Request& request) {
  const std::string host = request.header("Host").value_or("");
  const auto colon = host.rfind(':');
  const std::string port = colon == std::string::npos ? "" : host.substr(colon + 1);
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit)) {
    throw HttpError(400, "a Host header with the server's port is required");
  }
  return "http://127.0.0.1:" + port;
}

void recordEvents(StateStore& state, const char* file, const Request& request) {
  requireAppToken(request);
  const auto events = EventBatch::read(request, "", [](const nlohmann::json& body) -> const nlohmann::json& {
    if (!body.is_array()) throw HttpError(400, "body must be a JSON array of events");
    return body;
  });
  // Each event is checked before any is stored: a refused batch leaves nothing behind.
  for (std::size_t i = 0; i < events.size(); ++i)
    requireStoredLength(events.text(i), kMaxEventBytes, "event " + std::to_string(i));
  const auto at =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now().time_since_epoch()).count();
  state.appendWrappedTexts(file, {{"received_at", at}}, "event", events.texts(), DynamicScreenModule::kMaxRecords);
}

}  // namespace

DynamicScreenModule::DynamicScreenModule(StateStore& state, fs::path screensDir)
    : state_(state), screensDir_(std::move(screensDir)) {}

std::string DynamicScreenModule::onboardingZip(const std::string& baseUrl) {
  std::lock_guard lock(mutex_);
  if (auto found = zips_.find(baseUrl); found != zips_.end()) return found->second;
  const fs::path source = screensDir_ / "onboarding";
  std::error_code ec;
  // Links are never followed out of the screens folder: a linked configuration folder is none,
  // and a linked file or folder inside it is left out of the archive.
  if (fs::is_symlink(source, ec) || !fs::is_directory(source, ec))
    throw HttpError(503, "no onboarding configuration is installed");

  // The walk names the files; each is then opened once beneath the screens folder without
  // following any link (a file swapped for a link after the walk is left out, as the walk leaves
  // links out) and read from that descriptor, and its entry is named by the walked path.
  std::vector<std::pair<std::string, std::string>> files;  // entry name, bytes
  std::uint64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source, ec)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    const fs::path walked = entry.path().lexically_relative(source);
    if (walked.empty() || *walked.begin() == "..") continue;
    bool tooLarge = false;
    auto bytes = readBeneath(screensDir_, fs::path("onboarding") / walked, kMaxZipSourceBytes, &tooLarge);
    if (tooLarge) throw HttpError(500, "the onboarding configuration is too large");
    if (!bytes) continue;
    total += bytes->size();
    if (total > kMaxZipSourceBytes) throw HttpError(500, "the onboarding configuration is too large");
    files.emplace_back(walked.generic_string(), std::move(*bytes));
  }
  std::sort(files.begin(), files.end());

  // Written to a private temporary file, read back whole, and removed.
  std::string path = (fs::temp_directory_path() / "dotwell-onboarding-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  if (fd < 0) throw HttpError(500, "cannot make the onboarding archive");
  ::close(fd);
  struct Remove {
    const std::string& path;
    ~Remove() { ::unlink(path.c_str()); }
  } remove{path};
  {
    platform::ZipWriter zip(path);
    for (auto& [name, bytes] : files) {
      if (fs::path(name).extension() == ".json") {
        for (std::size_t at = 0; (at = bytes.find("${SERVICES}", at)) != std::string::npos; at += baseUrl.size()) {
          bytes.replace(at, 11, baseUrl);
        }
      }
      zip.add(name, bytes);
    }
    zip.finish();
  }
  // A client names the port in its Host header, so the archives are kept for a few ports only.
  if (zips_.size() >= kMaxCachedZips) zips_.clear();
  return zips_[baseUrl] = platform::readFile(path, kMaxZipSourceBytes).value_or("");
}

void DynamicScreenModule::registerRoutes(Router& router) {
  router.post("/dynamic-screen/dynamic-configuration", [this](const Request& request) {
    requireAppToken(request);
    const nlohmann::json manifest = request.jsonBody();
    checkManifest(manifest);
    requireStoredSize(manifest, kMaxManifestBytes, "the app manifest");
    const std::string zip = onboardingZip(screenBaseUrl(request));
    state_.appendRecord(kRequestsFile, manifest, kMaxRecords);
    return Response::bytes(zip, "application/zip");
  });
  // The onboarding pages' pictures, as the configuration's image URLs name them.
  router.get("/dynamic-screen/assets/:name", [this](const Request& request) {
    const std::string& name = request.param("name");
    const auto file = platform::confined(screensDir_ / "onboarding", name);
    if (!file || !name.ends_with(".png")) return Response::failure(404, "not_found", "no such asset");
    const auto bytes = readBeneath(screensDir_ / "onboarding", name, kMaxZipSourceBytes);
    if (!bytes) return Response::failure(404, "not_found", "no such asset");
    return Response::bytes(*bytes, "image/png");
  });
  for (const auto& [path, file] : {std::pair{"/dynamic-screen/performance-tracking", kScreenEventsFile},
                                   std::pair{"/asset-events/event", kAssetEventsFile}}) {
    router.post(
        path,
        [this, file = file](const Request& request) {
          recordEvents(state_, file, request);
          return Response::bytes("", "application/json", 204);
        },
        BodyLimits::upTo(kMaxEventBatchBytes));
  }
  const auto ping = [this](const Request& request, const std::string& kind) {
    nlohmann::json record = {{"kind", kind}};
    for (const auto& [header, key] :
         {std::pair{"X-Installation-ID", "installation_id"}, std::pair{"X-Server-App-Key", "app_key"},
          std::pair{"X-Device-Type", "device_type"}, std::pair{"X-App-Version", "app_version"},
          std::pair{"X-Sdk-Version", "sdk_version"}}) {
      record[key] = request.requireHeader(header);
    }
    state_.appendRecord(kPingsFile, record, kMaxRecords);
    return Response::bytes("", "application/json", 204);
  };
  router.post("/sessions/ping", [ping](const Request& request) { return ping(request, "foreground"); });
  router.post("/sessions/ping/:kind", [ping](const Request& request) { return ping(request, request.param("kind")); });
}

}  // namespace dotwell::services
