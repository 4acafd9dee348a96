#pragma once
// `ContentClient`: the app's one gateway to the content CDN, the remote-configuration service and
// the creation service.
//
// - Catalog readers: the catalog configuration file is fetched from the CDN ("<fastly>/<id>")
//   and each reader decodes only its own top-level key and memoises the converted result.
//   A reader that fails (transport error, a status other than 2xx, a body that does not decode)
//   throws and memoises nothing, so its next call fetches again; a filled memo (also an empty
//   list) is returned without any request. Readers do not share a download in flight.
// - `resolveCatalogFileId` picks the catalog file: the process memo, else a device cache entry
//   for this app version younger than 24 hours, else the remote-configuration service (three
//   attempts, pauses of 0.5 s and 1 s), else the id embedded in the build. It never fails.
// - Creation service: project summaries and text-to-picture generation (polled every 2 s, at most
//   90 times), each request with the account manager's bearer token, refreshed and resent once
//   after a 401.
//
// Ids that go into a URL (catalog file id, generation request id) are percent-encoded as one path
// segment. Log lines ("[ContentClient] ...") carry attempt numbers, statuses, error texts and the
// app version; never a token or an installation id.
//
// Lives on its own serial queue ("com.velloro.dotwell.content"), as an actor: every call hops
// there and back and may be awaited from any executor. It is reentrant at every await.
#include <BoardModel/DrawingRaw.h>
#include <Content/CatalogPost.h>
#include <Content/ContentWire.h>
#include <Content/DailyMonth.h>
#include <Content/ProjectStore.h>
#include <Content/ShortEvent.h>

#include <Platform/Core/Task.h>
#include <Platform/Net/URLRequest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UserDefaults;
}
namespace platform::net {
class HTTPClient;
}

namespace dotwell {

class AccountManager;
class MurraBridge;

class ContentClient {
 public:
  using CatalogCfg = content_wire::CatalogCfg;
  using RCResp = content_wire::RCResp;
  using Raw = content_wire::Raw;
  using AIResp = content_wire::AIResp;
  using AIDraw = content_wire::AIDraw;

  /// The recommended drawings: shortlist ("post_ids") and category keys ("categories").
  struct CatalogConfig {
    std::vector<std::string> shortlist;
    std::vector<std::string> categories;
    friend bool operator==(const CatalogConfig&, const CatalogConfig&) = default;
  };

  /// The device cache of the resolved catalog file id.
  static constexpr std::string_view kRemoteConfigCacheKey = "remote_config_catalog";
  /// Set from the admin panel: generate with the second engine.
  static constexpr std::string_view kUseGeminiKey = "admin_ai_use_gemini";
  static constexpr double kCacheLifetimeSeconds = 86400;
  static constexpr int kMaxStatusRequests = 90;
  static constexpr std::chrono::seconds kPollInterval{2};
  static constexpr std::chrono::seconds kRequestTimeout{60};
  /// The catalog file used when remote configuration cannot resolve one (the sample content keeps
  /// a copy of its catalog under this id).
  static constexpr std::string_view kEmbeddedCatalogFileId = "75e715da-c503-581e-a5b1-83c81fef318c";

  /// What the client is built with. Tests point the URLs at the local services and pass their
  /// own defaults, session and time zone.
  struct Configuration {
    std::string embeddedCatalogFileId{kEmbeddedCatalogFileId};
    /// The CDN's raw-files base, "<origin>/raw_files", without a trailing slash.
    std::string fastly;
    std::string remoteConfigProductionURL;
    std::string remoteConfigDevelopmentURL;
    /// "https://" + "prod" or "dev" + the creation service's domain suffix (creationBaseFor).
    std::string creationBase;
    int remoteConfigMaxAttempts = 3;
    std::uint64_t remoteConfigRetryBaseDelayNanoseconds = 500000000;
    /// The publishing data bundle's environment and app token ("X-App-Key"; may be empty).
    bool dataBundleIsProduction = false;
    std::string dataBundleAppToken;
    /// "CFBundleShortVersionString" of the app package, "0" when it has none.
    std::string appVersion = "0";
    /// The installation id (the kits' core values); read for each remote-configuration request.
    std::function<std::string()> installationId;
    /// Null: AccountManager::shared() at each request.
    std::function<std::shared_ptr<AccountManager>()> accountManager;
    /// Null: MurraBridge::shared() at each call.
    std::function<std::shared_ptr<MurraBridge>()> bridge;
    /// Null: the standard user defaults.
    platform::UserDefaults* defaults = nullptr;
    /// Null: a session of the client's own, with the default configuration.
    std::shared_ptr<platform::net::HTTPClient> session;
    /// IANA zone of event dates; null or empty: the device's zone.
    std::function<std::string()> timeZone;
  };

  /// The build's configuration: production hosts for the production environment, the local
  /// services on their development port otherwise; the installation id of the kits' core values.
  static Configuration defaultConfiguration(bool dataBundleIsProduction, std::string dataBundleAppToken);
  /// "https://" + ("prod" or "dev") + `domainSuffix` (which begins with a dot).
  static std::string creationBaseFor(bool production, std::string_view domainSuffix);
  /// The app package's "CFBundleShortVersionString", "0" when absent or not text.
  static std::string mainBundleShortVersion();

  /// Built on first use with defaultConfiguration(false, "") unless one was installed.
  static ContentClient& shared();
  /// Installs the shared client (start-up with the data bundle's values, or tests).
  static void setShared(std::shared_ptr<ContentClient> client);

  explicit ContentClient(Configuration configuration);
  ~ContentClient();
  ContentClient(const ContentClient&) = delete;
  ContentClient& operator=(const ContentClient&) = delete;

  // Catalog readers (each throws on a failed fetch or decode, leaving its memo empty).
  platform::Task<CatalogConfig> catalogConfig();
  platform::Task<std::vector<std::string>> surprisePrompts();
  platform::Task<std::vector<std::string>> secretDrawingIds();
  platform::Task<std::vector<std::string>> rewardedLockedDrawingIds();
  platform::Task<std::vector<ShortEvent>> shortEvents();
  /// The first event in file order running now (start inclusive, end exclusive), if any.
  platform::Task<std::optional<ShortEvent>> currentShortEvent();
  platform::Task<std::vector<std::string>> giftIds();
  platform::Task<std::vector<DailyMonth>> dailyMonths();

  /// Community posts of these remote ids that arrive within `timeoutSeconds`, as catalog posts in
  /// the order of `ids`; posts without a drawing are dropped. Never throws: no bridge, nothing.
  platform::Task<std::vector<CatalogPost>> posts(std::vector<std::string> ids, double timeoutSeconds);

  /// Never throws; the embedded id when the service cannot be reached.
  platform::Task<std::string> resolveCatalogFileId();

  // Creation service.
  platform::Task<std::map<std::string, SummaryStatus>> projectSummaries();
  platform::Task<DrawingRaw> generateDrawing(std::string prompt);
  using RequestBuilder = std::function<platform::net::URLRequest(const std::string& token)>;
  /// The body of the answer to `build(token)`; after a 401, once more with a refreshed token.
  platform::Task<std::string> authorizedData(RequestBuilder build);
  platform::net::URLRequest summaryProjectsRequest(const std::string& token) const;
  platform::net::URLRequest imageGenerationRequest(const std::string& token, std::string body) const;
  platform::net::URLRequest imageGenerationStatusRequest(const std::string& token, const std::string& requestId) const;

  const std::string& creationBase() const;
  /// The CDN's raw-files base the client reads from (`Configuration::fastly`).
  const std::string& fastly() const;
  const std::string& embeddedCatalogFileId() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace dotwell
