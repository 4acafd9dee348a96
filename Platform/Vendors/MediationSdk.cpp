/*
 * Turns ad requests into ads or errors and keeps the SDK's process-wide state. Over HTTP, a load
 * posts the request, decodes the JSON answer, then fetches the creative it names; an ad results
 * only when all three steps succeed. The scripted server replies from queues kept per ad unit
 * instead. The shared SDK object hands out one ad server, built on first use unless the
 * configuration supplies one, and finishes initialisation later through the shared clock.
 */
#include <Platform/Vendors/MediationSdk.h>

#include <Platform/Vendors/MediationDebugger.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/Vendors/VendorsLog.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::vendors::mediation {
namespace {

// A limit beside the byte limit, since a small compressed PNG can unpack into a very large image.
constexpr std::size_t kMaxCreativePixels = 4096u * 4096u;
constexpr double kMaxServerLatencySeconds = 60;

// A function-local static is built on first use, so it does not depend on the order in which other
// globals are set up.
std::unique_ptr<MediationSdk>& mediationSdkSlot() {
  static std::unique_ptr<MediationSdk> slot;
  return slot;
}

// Works in the field's own unit, and callers reading milliseconds divide afterwards. A latency_ms
// of 90000 is cut to 60000 and becomes 60 seconds. Negative or non-finite values throw, while a
// missing one gives the fallback.
double mediationBoundedSeconds(const nlohmann::json& object, std::string_view key, double fallback) {
  const auto value = platform::json::optionalReal(object, key);
  if (!value) return fallback;
  if (!std::isfinite(*value) || *value < 0) throw std::runtime_error(std::string(key) + " is not a duration");
  return std::min(*value, kMaxServerLatencySeconds * 1000);
}

AdError decodeMediationError(const nlohmann::json& object) {
  if (!object.is_object()) throw std::runtime_error("error is not an object");
  return AdError{platform::json::requireInt(object, "code"), platform::json::requireString(object, "message")};
}

// Only "network" is required. Any throw here rejects the whole ad answer, not just this waterfall
// entry.
NetworkResponse decodeMediationNetworkResponse(const nlohmann::json& item) {
  if (!item.is_object()) throw std::runtime_error("waterfall entry is not an object");
  NetworkResponse response;
  response.mediatedNetwork.name = platform::json::requireString(item, "network");
  response.mediatedNetwork.adapterClassName = platform::json::optionalString(item, "adapter_class_name").value_or("");
  response.mediatedNetwork.adapterVersion = platform::json::optionalString(item, "adapter_version").value_or("");
  response.mediatedNetwork.sdkVersion = platform::json::optionalString(item, "sdk_version").value_or("");
  response.adLoadState = static_cast<int>(platform::json::optionalInt(item, "ad_load_state").value_or(0));
  response.latencySeconds = mediationBoundedSeconds(item, "latency_ms", 0) / 1000;
  // An explicit null counts as absent, as it does for "error" below. One value that is not a
  // string makes the entry invalid.
  if (auto it = item.find("credentials"); it != item.end() && !it->is_null()) {
    if (!it->is_object()) throw std::runtime_error("credentials is not an object");
    for (const auto& [key, value] : it->items()) {
      if (!value.is_string()) throw std::runtime_error("credential " + key + " is not a string");
      response.credentials[key] = value.get<std::string>();
    }
  }
  if (auto it = item.find("error"); it != item.end() && !it->is_null()) response.error = decodeMediationError(*it);
  return response;
}

}  // namespace

std::string_view formatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::banner:
      return "BANNER";
    case AdFormat::leaderboard:
      return "LEADER";
    case AdFormat::interstitial:
      return "INTER";
    case AdFormat::rewarded:
      return "REWARDED";
    case AdFormat::appOpen:
      return "APPOPEN";
    case AdFormat::native:
      return "NATIVE";
  }
  // Reached only by a value outside the enumerators. With no default case above, compilers can
  // warn when a new format is left out.
  return "";
}

// These strings are part of the request to the server, so they are kept apart from the display
// labels: appOpen is "app_open" here but "APPOPEN" there.
std::string_view serverName(AdFormat format) {
  switch (format) {
    case AdFormat::banner:
      return "banner";
    case AdFormat::leaderboard:
      return "leaderboard";
    case AdFormat::interstitial:
      return "interstitial";
    case AdFormat::rewarded:
      return "rewarded";
    case AdFormat::appOpen:
      return "app_open";
    case AdFormat::native:
      return "native";
  }
  return "";
}

AdSize standardSize(AdFormat format) {
  switch (format) {
    case AdFormat::banner:
      return {320, 50};
    case AdFormat::leaderboard:
      return {728, 90};
    default:
      return {};
  }
}

// The height is a share of the width, rounded and then clamped. A banner 320 wide gives 48, raised
// to 50; 400 gives 60; 768 gives 115, cut to 90. A leaderboard 1000 wide gives 110. Other formats
// get 0 × 0.
AdSize adaptiveSize(AdFormat format, double width) {
  switch (format) {
    case AdFormat::banner:
      return {width, std::clamp(std::round(width * 0.15), 50.0, 90.0)};
    case AdFormat::leaderboard:
      return {width, std::clamp(std::round(width * 0.11), 90.0, 120.0)};
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------------
// The HTTP ad server.

HttpAdServer::HttpAdServer(std::string baseUrl, platform::net::HTTPClient* client)
    : baseUrl_(std::move(baseUrl)), client_(client) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

// Does no networking, so it can be run on a body alone. The ad unit and format are taken from the
// request, not from the answer, and the ad's id stays 0 here. Missing required fields throw, and
// serve turns that into a bad-answer error.
std::pair<Ad, std::string> HttpAdServer::decodeAnswer(std::string_view body, const AdRequest& request) {
  const nlohmann::json answer = platform::json::parse(body, kMaxAnswerBytes);
  if (!answer.is_object()) throw std::runtime_error("the answer is not an object");
  Ad ad;
  ad.adUnitId = request.adUnitId;
  ad.format = request.format;
  ad.networkName = platform::json::requireString(answer, "network_name");
  ad.placement = platform::json::optionalString(answer, "placement");
  ad.revenue = platform::json::requireReal(answer, "revenue");
  if (!std::isfinite(ad.revenue) || ad.revenue < 0) throw std::runtime_error("revenue is not a non-negative number");
  ad.revenuePrecision = platform::json::optionalString(answer, "revenue_precision").value_or("exact");
  ad.headline = platform::json::optionalString(answer, "headline").value_or("");
  ad.rewardSeconds = mediationBoundedSeconds(answer, "reward_seconds", 5);
  ad.waterfall.latencySeconds = mediationBoundedSeconds(answer, "latency_ms", 0) / 1000;
  if (auto it = answer.find("waterfall"); it != answer.end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error("waterfall is not an array");
    for (const auto& item : *it) ad.waterfall.networkResponses.push_back(decodeMediationNetworkResponse(item));
  }
  if (auto it = answer.find("display_error"); it != answer.end() && !it->is_null())
    ad.displayError = decodeMediationError(*it);
  const auto width = platform::json::optionalReal(answer, "width");
  const auto height = platform::json::optionalReal(answer, "height");
  // Both sides must be given. A banner answer with a width of 300 and no height falls back to 320
  // × 50.
  if (width && height) {
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(*width > 0 && *width <= 4096 && *height > 0 && *height <= 4096))
      throw std::runtime_error("the ad size is out of range");
    ad.size = {*width, *height};
  } else {
    ad.size = standardSize(request.format);
  }
  return {std::move(ad), platform::json::requireString(answer, "creative")};
}

// The request is taken by value so that it lives in the coroutine's frame and is still valid after
// each suspension. Every early co_return carries an AdError; the one at the end carries the ad.
platform::Task<AdServerResult> HttpAdServer::serve(AdRequest request) {
  auto& client = client_ ? *client_ : platform::net::HTTPClient::shared();
  // The constructor strips trailing slashes from the base, so the join yields exactly one.
  const auto serveUrl = platform::net::URL::parse(baseUrl_ + "/ads/serve");
  if (!serveUrl) co_return AdError{kBadAnswerCode, "The ad server address is not a URL"};

  nlohmann::json body = {{"ad_unit_id", request.adUnitId},
                         {"format", std::string(serverName(request.format))},
                         {"user_id", request.userId}};
  // Left out entirely when the request has none, rather than sent as null.
  if (request.customData) body["custom_data"] = *request.customData;
  platform::net::URLRequest post(*serveUrl, "POST");
  post.headers.set("Content-Type", "application/json");
  post.body = body.dump();
  post.timeoutInterval = std::chrono::seconds(10);

  // Declared outside the try block because the creative step below needs both halves.
  std::pair<Ad, std::string> decoded;
  try {
    auto exchange = client.data(std::move(post));
    const auto response = co_await std::move(exchange);
    // Must come before the general status check, which would otherwise report no fill as a server
    // failure with a different message.
    if (response.statusCode() == 204) co_return AdError{kNoFillCode, "No Fill"};
    if (response.statusCode() != 200) {
      // A failure body may carry its own error object, which is preferred over the bare status. A
      // 503 without usable JSON becomes code 503 with "The ad server answered 503".
      if (auto answer = platform::json::tryParse(response.body, kMaxAnswerBytes);
          answer && answer->is_object() && answer->contains("error")) {
        // A malformed error object is swallowed on purpose, so the status-based error below is
        // returned instead of a bad-answer one.
        try {
          co_return decodeMediationError(answer->at("error"));
        } catch (const std::exception&) {
        }
      }
      co_return AdError{response.statusCode(), "The ad server answered " + std::to_string(response.statusCode())};
    }
    decoded = decodeAnswer(response.body, request);
  } catch (const platform::net::URLError& error) {
    co_return AdError{kNetworkErrorCode, error.what()};
  } catch (const std::exception& error) {
    // Cancellation is passed on as an exception; turning it into an AdError would make a cancelled
    // load look like a malformed answer.
    if (platform::isCancellation(error)) throw;
    co_return AdError{kBadAnswerCode, std::string("Malformed ad server answer: ") + error.what()};
  }

  // Creatives come only from the ad server's own host.
  const auto creativeUrl = serveUrl->resolve(decoded.second);
  // A relative reference resolves against the serve address, so "/img/a.png" stays on the same
  // origin. An absolute one must match in scheme, host and port, and this is checked before any
  // request for it is sent.
  if (!creativeUrl || creativeUrl->scheme() != serveUrl->scheme() || creativeUrl->host() != serveUrl->host() ||
      creativeUrl->effectivePort() != serveUrl->effectivePort())
    co_return AdError{kBadAnswerCode, "The creative is not on the ad server's host"};
  try {
    platform::net::URLRequest get(*creativeUrl);
    get.timeoutInterval = std::chrono::seconds(10);
    auto fetch = client.data(std::move(get));
    const auto response = co_await std::move(fetch);
    if (response.statusCode() != 200)
      co_return AdError{response.statusCode(),
                        "The creative could not be fetched (" + std::to_string(response.statusCode()) + ")"};
    // Checked before decoding, so an oversized body never reaches the PNG decoder. Exactly 4 MiB
    // still passes.
    if (response.body.size() > kMaxCreativeBytes) co_return AdError{kBadAnswerCode, "The creative is too large"};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
    auto bitmap = platform::ui::Bitmap::decodePNG({bytes, response.body.size()}, kMaxCreativePixels);
    if (!bitmap) co_return AdError{kBadAnswerCode, "The creative is not a PNG image"};
    // Held as shared and const, so copies of the ad refer to one bitmap instead of duplicating its
    // pixels.
    decoded.first.creative = std::make_shared<const platform::ui::Bitmap>(std::move(*bitmap));
  } catch (const platform::net::URLError& error) {
    co_return AdError{kNetworkErrorCode, error.what()};
  }
  co_return std::move(decoded.first);
}

// ---------------------------------------------------------------------------------------------
// The scripted ad server.

void ScriptedAdServer::script(const std::string& adUnitId, std::vector<AdServerResult> results) {
  // Replaces whatever was still queued for this unit. An empty list leaves an empty queue, which
  // serve treats like no script.
  auto& queue = scripts_[adUnitId];
  queue.assign(results.begin(), results.end());
}

platform::Task<AdServerResult> ScriptedAdServer::serve(AdRequest request) {
  // Recorded before the lookup, so requests that end in no fill are listed as well.
  requests_.push_back(request);
  auto it = scripts_.find(request.adUnitId);
  if (it == scripts_.end() || it->second.empty()) co_return AdError{kNoFillCode, "No Fill"};
  // Copied, because the front entry may have to stay. With A and B queued, the calls yield A, B, B
  // and so on.
  AdServerResult result = it->second.front();
  if (it->second.size() > 1) it->second.pop_front();
  // Scripted ads take on the unit and format of the request, so a script need not fill them in.
  // Errors pass through unchanged.
  if (auto* ad = std::get_if<Ad>(&result)) {
    ad->adUnitId = request.adUnitId;
    ad->format = request.format;
  }
  co_return result;
}

// ---------------------------------------------------------------------------------------------
// The SDK's shared instance.

MediationSdk& MediationSdk::shared() {
  auto& slot = mediationSdkSlot();
  if (!slot) slot = std::make_unique<MediationSdk>();
  return *slot;
}

void MediationSdk::resetShared() { mediationSdkSlot() = std::make_unique<MediationSdk>(); }

void MediationSdk::showMediationDebugger() {
  platform::assertOnMainLoop();
  // Counted before the early return, so requests made while a page is already up count too.
  ++debuggerRequests_;
  if (debugger_ && debugger_->isShown()) return;
  std::vector<std::string> lines;
  lines.reserve(adUnits_.size());
  // The map is ordered by id, which gives the rows their order. A banner unit "a1" reads "BANNER
  // a1".
  for (const auto& [id, format] : adUnits_) lines.push_back(std::string(formatLabel(format)) + "  " + id);
  debugger_ = std::make_shared<MediationDebuggerPage>(isInitialized(), std::move(lines));
  debugger_->show();
  vendorsLog().info("[Mediation] debugger shown with {} ad units", adUnits_.size());
}

// A closed page stays in debugger_ until the next one replaces it, so being shown is tested here
// as well as the pointer.
std::shared_ptr<MediationDebuggerPage> MediationSdk::mediationDebugger() const {
  return debugger_ && debugger_->isShown() ? debugger_ : nullptr;
}

void MediationSdk::setConfiguration(MediationSdkConfiguration configuration) {
  configuration_ = std::move(configuration);
  // Also drops an HTTP server built earlier. If the new configuration brings none, the next
  // adServer() call builds one from the new address. Callers already holding the old server keep
  // it.
  adServer_ = configuration_.adServer;
}

std::shared_ptr<AdServer> MediationSdk::adServer() {
  if (!adServer_) adServer_ = std::make_shared<HttpAdServer>(configuration_.adServerUrl);
  return adServer_;
}

// The outcome is decided now, from the configuration at the time of the call; changing the
// configuration during the delay does not alter it. Each call schedules its own completion, and a
// failed one leaves an earlier success in place.
void MediationSdk::initialize(SdkInitializationConfiguration configuration, std::function<void()> completion) {
  platform::assertOnMainLoop();
  ++initializationCount_;
  const bool succeeds = !configuration_.initializationFails && !configuration.sdkKey.empty();
  Clock::shared().schedule(
      configuration_.initializationDelay, RunLoop::main().executor(),
      [initialized = initialized_, succeeds, completion = std::move(completion)] {
        if (succeeds)
          *initialized = true;
        else
          vendorsLog().warning("[Mediation] the SDK did not initialise (invalid SDK key or setup)");
        // Runs after the flag is set, so on success a completion that asks isInitialized() on the
        // same instance gets true. An empty function is allowed.
        if (completion) completion();
      });
}

}  // namespace platform::vendors::mediation
