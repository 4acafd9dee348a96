// The content client: construction, the catalog readers, catalog resolution and posts. The
// creation service requests are in ContentClientCreation.cpp.
#include <Content/ContentLog.h>
#include <Content/ContentClient.h>

#include <Content/AccountManager.h>
#include <Content/ContentClientImpl.h>
#include <Content/MurraBridge.h>

#include <OrvikCore/OrvikCore.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Core/Log.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/PropertyList.h>
#include <Platform/Storage/UserDefaults.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <mutex>

namespace dotwell {

using platform::Task;
using platform::net::HTTPClient;
using platform::net::URL;
using platform::net::URLBuilder;
using platform::net::URLError;
using platform::net::URLRequest;

namespace {

// Production hosts of the maker's services; development builds use the local services.
constexpr std::string_view kProductionCDN = "https://cdn.velloro.com/raw_files";
constexpr std::string_view kProductionRemoteConfig = "https://config.velloro.com/remote-config";
constexpr std::string_view kDevelopmentRemoteConfig = "https://config-dev.velloro.com/remote-config";
constexpr std::string_view kCreationDomainSuffix = ".creation.velloro.com";

struct SharedClient {
  std::mutex mutex;
  std::shared_ptr<ContentClient> client;
};
SharedClient& sharedClient() {
  static SharedClient s;
  return s;
}

// The platform's text of a double: shortest round-trip digits, with ".0" when integral.
std::string doubleText(double value) {
  std::string text = fmt::format("{}", value);
  // Searching for `n` as well leaves "inf" and "nan" without a suffix, and `e` does the same for
  // exponent forms; "5" becomes "5.0", while "1.5" stays as it is.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

// The whole text as a finite number, nothing around it.
std::optional<double> parseDouble(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `from_chars` skips no blanks and stops at the first character that doesn't fit, so "12 " ends
  // one short of the text and is refused. It does accept "inf" and "nan", hence the test for a
  // finite value; empty text fails with an error code.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

ContentClient::Impl::Impl(Configuration c) : config(std::move(c)), queue("com.velloro.dotwell.content") {
  // `c` was moved from in the initialiser list, so the session must be taken from `config`. A
  // configuration without one gets an HTTPClient of its own.
  session = config.session ? config.session : std::make_shared<HTTPClient>();
}

platform::UserDefaults& ContentClient::Impl::defaults() const {
  return config.defaults ? *config.defaults : platform::UserDefaults::standard();
}

// The hook is asked on each call and its answer is not kept, so it may change over the client's
// life; the same goes for `bridge()` and `timeZone()`.
std::shared_ptr<AccountManager> ContentClient::Impl::accountManager() const {
  return config.accountManager ? config.accountManager() : AccountManager::shared();
}

std::shared_ptr<MurraBridge> ContentClient::Impl::bridge() const {
  return config.bridge ? config.bridge() : MurraBridge::shared();
}

std::string ContentClient::Impl::timeZone() const { return config.timeZone ? config.timeZone() : std::string(); }

// ---------------------------------------------------------------------------------------------
// Construction and configuration

ContentClient::Configuration ContentClient::defaultConfiguration(bool dataBundleIsProduction,
                                                                 std::string dataBundleAppToken) {
  Configuration c;
  c.dataBundleIsProduction = dataBundleIsProduction;
  c.dataBundleAppToken = std::move(dataBundleAppToken);
  c.remoteConfigProductionURL = kProductionRemoteConfig;
  if (dataBundleIsProduction) {
    c.fastly = kProductionCDN;
    c.remoteConfigDevelopmentURL = kDevelopmentRemoteConfig;
    c.creationBase = creationBaseFor(true, kCreationDomainSuffix);
  } else {
    // Development builds run against the local services (./run.sh starts them).
    c.fastly = platform::LocalServices::url("/raw_files");
    c.remoteConfigDevelopmentURL = platform::LocalServices::url("/remote-config");
    c.creationBase = platform::LocalServices::origin();
  }
  c.appVersion = mainBundleShortVersion();
  c.installationId = [] {
    const orvik::OrvikCore* core = orvik::OrvikCore::shared();
    return core ? core->installationId() : std::string();
  };
  return c;
}

std::string ContentClient::creationBaseFor(bool production, std::string_view domainSuffix) {
  return fmt::format("https://{}{}", production ? "prod" : "dev", domainSuffix);
}

// Each step that yields nothing, from a missing file to a version that is not a string, falls
// through to "0", the same text that `resolve()` uses for an empty version.
std::string ContentClient::mainBundleShortVersion() {
  constexpr std::size_t kMaxInfoBytes = 1024 * 1024;
  try {
    if (const auto path = platform::Bundle::main().url("Info", "plist")) {
      if (const auto bytes = platform::readFile(*path, kMaxInfoBytes)) {
        if (const auto info = platform::PropertyList::parse(*bytes).dictionaryValue()) {
          if (const auto it = info->find("CFBundleShortVersionString"); it != info->end()) {
            if (auto text = it->second.stringValue()) return std::move(*text);
          }
        }
      }
    }
  } catch (const std::exception&) {
    // An unreadable Info.plist counts as one without a version.
  }
  return "0";
}

// The lock covers both the test and the construction, so callers that arrive together get one
// client. The default is built only when none is set, and `setShared()` with a null pointer makes
// the next call here build it again.
ContentClient& ContentClient::shared() {
  auto& s = sharedClient();
  std::lock_guard lock(s.mutex);
  if (!s.client) s.client = std::make_shared<ContentClient>(defaultConfiguration(false, ""));
  return *s.client;
}

void ContentClient::setShared(std::shared_ptr<ContentClient> client) {
  auto& s = sharedClient();
  std::lock_guard lock(s.mutex);
  s.client = std::move(client);
}

// Tasks take a copy of the `impl_` pointer and don't refer to the client, so a request under way
// keeps its state alive when the client is destroyed.
ContentClient::ContentClient(Configuration configuration) : impl_(std::make_shared<Impl>(std::move(configuration))) {}

ContentClient::~ContentClient() = default;

const std::string& ContentClient::creationBase() const { return impl_->config.creationBase; }

const std::string& ContentClient::fastly() const { return impl_->config.fastly; }
const std::string& ContentClient::embeddedCatalogFileId() const { return impl_->config.embeddedCatalogFileId; }

// ---------------------------------------------------------------------------------------------
// Catalog readers

namespace {

// A filled memo is returned without a request; otherwise the file id is resolved, and the file is
// fetched from the CDN base and decoded. `memo` names the Impl member to use, so the readers can
// share this one path. Whatever throws on the way leaves the memo empty, and the next call starts
// over.
template <typename T, typename Decode>
Task<T> readCatalog(std::shared_ptr<ContentClient::Impl> self, std::optional<T> ContentClient::Impl::*memo,
                    Decode decode) {
  auto& slot = (*self).*memo;
  if (slot) co_return *slot;
  const std::string fileId = co_await ContentClient::Impl::resolve(self);
  const auto base = URL::parse(self->config.fastly);
  if (!base) throw URLError(URLError::BadURL, "the CDN base URL is not a valid URL");
  // The same file serves all the readers: each fetches it for itself and decodes only the part it
  // needs.
  URLRequest request(URLBuilder(*base).appendingPathSegment(fileId).build());
  const platform::net::Response answer = co_await self->session->data(std::move(request));
  // An error page must never replace a good memo, whatever its body holds.
  if (!answer.response.isSuccess()) {
    throw URLError(URLError::BadServerResponse, fmt::format("catalog file answered HTTP {}", answer.statusCode()));
  }
  // Decoded before the memo is touched, so a body that fails to decode is not remembered.
  T value = decode(answer.body);
  ((*self).*memo) = value;
  co_return value;
}

}  // namespace

Task<ContentClient::CatalogConfig> ContentClient::catalogConfig() {
  auto decode = [](const std::string& body) {
    auto cfg = content_wire::decodeCatalogCfg(body);
    return CatalogConfig{std::move(cfg.recommended_drawings.post_ids), std::move(cfg.recommended_drawings.categories)};
  };
  // As in the other public readers, the work is handed to the client's queue. `readCatalog()` and
  // the coroutines in Impl make no such hop themselves, so they can await one another within that
  // work.
  return platform::runOn(impl_->queue.executor(), readCatalog<CatalogConfig>(impl_, &Impl::cachedConfig, decode));
}

namespace {
// The lambda keeps a view and not a copy, so the text behind `key` must outlive the coroutine; the
// literals passed below last for the whole program.
auto idList(std::string_view key) {
  return [key](const std::string& body) { return content_wire::decodeIdList(body, key); };
}
}  // namespace

Task<std::vector<std::string>> ContentClient::surprisePrompts() {
  return platform::runOn(impl_->queue.executor(), readCatalog<std::vector<std::string>>(impl_, &Impl::cachedPrompts,
                                                                                        idList("surprise_me_prompts")));
}

Task<std::vector<std::string>> ContentClient::secretDrawingIds() {
  return platform::runOn(impl_->queue.executor(), readCatalog<std::vector<std::string>>(impl_, &Impl::cachedSecretIds,
                                                                                        idList("secret_drawings")));
}

Task<std::vector<std::string>> ContentClient::rewardedLockedDrawingIds() {
  return platform::runOn(
      impl_->queue.executor(),
      readCatalog<std::vector<std::string>>(impl_, &Impl::cachedRewardedLockedIds, idList("rewarded_locked_drawings")));
}

Task<std::vector<std::string>> ContentClient::giftIds() {
  return platform::runOn(impl_->queue.executor(),
                         readCatalog<std::vector<std::string>>(impl_, &Impl::cachedGiftIds, idList("gifts")));
}

Task<std::vector<ShortEvent>> ContentClient::Impl::shortEvents(std::shared_ptr<Impl> self) {
  const std::string zone = self->timeZone();
  auto decode = [zone](const std::string& body) {
    const auto events = content_wire::decodeShortEvents(body);
    const auto now = platform::Clock::shared().now();
    std::vector<ShortEvent> out;
    out.reserve(events.size());
    for (const auto& e : events) out.push_back(content_wire::toShortEvent(e, zone, now));
    return out;
  };
  co_return co_await readCatalog<std::vector<ShortEvent>>(self, &Impl::cachedEvents, decode);
}

Task<std::vector<ShortEvent>> ContentClient::shortEvents() {
  return platform::runOn(impl_->queue.executor(), Impl::shortEvents(impl_));
}

Task<std::optional<ShortEvent>> ContentClient::currentShortEvent() {
  // The state is passed as a parameter, not captured: the lambda object is gone once this function
  // returns, and a coroutine reaches its captures through that object, while parameters are kept
  // in its own frame. `posts()` follows the same rule.
  auto body = [](std::shared_ptr<Impl> self) -> Task<std::optional<ShortEvent>> {
    const std::vector<ShortEvent> events = co_await Impl::shortEvents(self);
    // The time is read anew because the events may come from the memo, filled long before. The
    // first running event in list order is returned, with no other preference where several
    // overlap.
    const auto now = platform::Clock::shared().now();
    for (const auto& event : events) {
      if (event.isRunning(now)) co_return event;
    }
    co_return std::nullopt;
  };
  return platform::runOn(impl_->queue.executor(), body(impl_));
}

Task<std::vector<DailyMonth>> ContentClient::dailyMonths() {
  auto decode = [](const std::string& body) {
    const auto daily = content_wire::decodeDailyDrawings(body);
    std::vector<DailyMonth> out;
    out.reserve(daily.months.size());
    for (const auto& m : daily.months) out.push_back(content_wire::toDailyMonth(m));
    return out;
  };
  return platform::runOn(impl_->queue.executor(),
                         readCatalog<std::vector<DailyMonth>>(impl_, &Impl::cachedDaily, decode));
}

// ---------------------------------------------------------------------------------------------
// Posts

Task<std::vector<CatalogPost>> ContentClient::posts(std::vector<std::string> ids, double timeoutSeconds) {
  // Posts without a drawing are left out, so the result may be shorter than `ids` and must be
  // matched by post id, not by position. A null bridge or an empty id list gives an empty result
  // without a fetch.
  auto body = [](std::shared_ptr<Impl> self, std::vector<std::string> wanted,
                 double timeout) -> Task<std::vector<CatalogPost>> {
    std::vector<CatalogPost> out;
    const std::shared_ptr<MurraBridge> bridge = self->bridge();
    if (!bridge || wanted.empty()) co_return out;
    std::vector<DotwellPost> found;
    try {
      // The bridge lives on the main loop.
      found = co_await platform::runOn(platform::mainExecutor(),
                                       bridge->fetchPostsByRemoteIds(std::move(wanted), timeout));
    } catch (const std::exception& e) {
      // Passed on, since an empty list would look to a cancelled caller like an answer with no
      // posts.
      if (platform::isCancellation(e)) throw;
      found.clear();  // the bridge promises not to throw; a broken one gives nothing
    }
    out.reserve(found.size());
    for (const auto& post : found) {
      if (auto catalogPost = CatalogPost::fromCommunityPost(post)) out.push_back(std::move(*catalogPost));
    }
    co_return out;
  };
  return platform::runOn(impl_->queue.executor(), body(impl_, std::move(ids), timeoutSeconds));
}

// ---------------------------------------------------------------------------------------------
// Catalog resolution through remote configuration

Task<std::string> ContentClient::resolveCatalogFileId() {
  return platform::runOn(impl_->queue.executor(), Impl::resolve(impl_));
}

std::optional<std::string> ContentClient::Impl::cachedCatalogFileId(const std::string& appVersion) const {
  const auto entry = defaults().dictionary(kRemoteConfigCacheKey);
  if (!entry) return std::nullopt;
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : *entry) {
    auto text = value.stringValue();
    // One value that is not text spoils the whole entry, even under a key not used here, which is
    // why `resolve()` stores the date as text too.
    if (!text) return std::nullopt;
    texts.emplace(key, std::move(*text));
  }
  const auto version = texts.find("version");
  const auto date = texts.find("date");
  const auto value = texts.find("value");
  if (version == texts.end() || version->second != appVersion) return std::nullopt;
  if (date == texts.end() || value == texts.end()) return std::nullopt;
  const auto written = parseDouble(date->second);
  if (!written) return std::nullopt;
  // An entry written at 1000 is used until the clock reaches 1000 plus the lifetime, at which
  // point it is already too old. A clock set back to 900 gives an age of -100, which passes the
  // test.
  const double now = platform::unixSeconds(platform::Clock::shared().now());
  // A date in the future counts as fresh.
  if (now - *written >= kCacheLifetimeSeconds) return std::nullopt;
  return value->second;
}

// Tries the sources from cheapest to dearest: the id held in memory, the entry in the defaults,
// then the service. An id from the entry or the service is kept in memory; the embedded id
// returned at the end is not, so the next call tries the service again. Failed attempts are logged
// and don't reach the caller as exceptions.
Task<std::string> ContentClient::Impl::resolve(std::shared_ptr<Impl> self) {
  if (self->resolvedCatalogFileId) co_return *self->resolvedCatalogFileId;

  // The same text goes into the request header, the stored entry and the check of that entry, so
  // an empty version is "0" in all three.
  const std::string appVersion = self->config.appVersion.empty() ? "0" : self->config.appVersion;
  if (auto cached = self->cachedCatalogFileId(appVersion)) {
    // The entry itself is not rewritten, so its lifetime runs from the service's answer and is not
    // renewed by use.
    self->resolvedCatalogFileId = cached;
    co_return *cached;
  }

  // Zero or a negative setting still gives one attempt.
  const int attempts = std::max(1, self->config.remoteConfigMaxAttempts);
  const std::string& endpoint = self->config.dataBundleIsProduction ? self->config.remoteConfigProductionURL
                                                                    : self->config.remoteConfigDevelopmentURL;
  for (int n = 1; n <= attempts; ++n) {
    std::string failure;
    try {
      // Parsed inside the try, so a bad URL counts as a failed attempt and ends in the embedded
      // id, unlike a bad CDN base in `readCatalog()`, which throws to the caller.
      const auto url = URL::parse(endpoint);
      if (!url) throw URLError(URLError::BadURL, "the remote-configuration URL is not a valid URL");
      URLRequest request(*url, "POST");
      request.headers.set("Content-Type", "application/json");
      request.headers.set("X-App-Version", appVersion);
      request.headers.set("X-App-Key", self->config.dataBundleAppToken);
      request.headers.set("X-Device-Type", "ios");
      nlohmann::ordered_json body;
      body["installation_id"] = self->config.installationId ? self->config.installationId() : std::string();
      body["remote_key"] = "catalog";
      request.body = platform::json::write(body);
      request.timeoutInterval = kRequestTimeout;
      const platform::net::Response answer = co_await self->session->data(std::move(request));
      std::optional<std::string> value;
      if (answer.statusCode() == 200) {
        try {
          value = content_wire::decodeRCResp(answer.body).value;
        } catch (const platform::json::JsonError&) {
          value.reset();  // an undecodable answer is a failed attempt like any other
        }
      }
      if (value && !value->empty()) {
        self->resolvedCatalogFileId = *value;
        // The entry mirrors what `cachedCatalogFileId()` demands: these three keys, all as text,
        // with a date that `parseDouble()` can read back.
        platform::DefaultsValue::Dictionary entry{
            {"version", platform::DefaultsValue(appVersion)},
            {"value", platform::DefaultsValue(*value)},
            {"date", platform::DefaultsValue(doubleText(platform::unixSeconds(platform::Clock::shared().now())))},
        };
        self->defaults().set(kRemoteConfigCacheKey, platform::DefaultsValue(std::move(entry)));
        co_return *value;
      }
      contentLog().warning("[ContentClient] remote-config catalog attempt {}/{} failed (HTTP {})", n, attempts,
                           answer.statusCode());
    } catch (const std::exception& e) {
      failure = e.what();
      contentLog().warning("[ContentClient] remote-config catalog attempt {}/{} failed: {}", n, attempts, failure);
    }
    // The last attempt is followed by no pause and leads straight to the fallback. Pauses grow
    // with the attempt number: with three attempts and a base of 1,000,000,000 nanoseconds, one
    // second passes before the second attempt and two before the third.
    if (n < attempts) {
      try {
        co_await platform::sleep(
            std::chrono::nanoseconds(static_cast<std::int64_t>(n) *
                                     static_cast<std::int64_t>(self->config.remoteConfigRetryBaseDelayNanoseconds)));
      } catch (const std::exception&) {
        // A pause cut short by cancellation is no error: the next attempt starts at once.
      }
    }
  }
  contentLog().warning(
      "[ContentClient] remote-config catalog resolve failed for version {} \u2014 using the embedded fallback",
      appVersion);
  co_return self->config.embeddedCatalogFileId;
}

}  // namespace dotwell
