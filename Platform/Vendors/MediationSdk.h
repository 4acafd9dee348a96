#pragma once
// The ad-mediation SDK: its shared instance (initialisation with an SDK key, the user identifier,
// the privacy and Facebook ad-network settings), the values it reports (ads with their network,
// revenue and waterfall, errors) and the ad server it asks for every load.
//
// This is a stand-in: each load asks an ad server (`HttpAdServer` over the local services in the
// app, `ScriptedAdServer` in tests) and the ad objects (`MediationAds.h`) show what it answers.
// An answer with status 204 is no fill (error code 204).
//
// Main run loop: every call is made there and every callback comes back there.
#include <Platform/Core/Clock.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Core/Task.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::ui {
class Bitmap;
}
namespace platform::net {
class HTTPClient;
}

namespace platform::vendors::mediation {

enum class AdFormat { banner, leaderboard, interstitial, rewarded, appOpen, native };
/// The SDK's label of a format: "BANNER", "LEADER", "INTER", "REWARDED", "APPOPEN", "NATIVE".
std::string_view formatLabel(AdFormat format);
/// The name the ad server is asked with: "banner", "leaderboard", "interstitial", "rewarded",
/// "app_open", "native".
std::string_view serverName(AdFormat format);

struct AdSize {
  double width = 0;
  double height = 0;
  bool operator==(const AdSize&) const = default;
};
/// Banner 320 × 50, leaderboard 728 × 90; full-screen and native formats have no size.
AdSize standardSize(AdFormat format);
/// The banner formats' size for a container width: the width, and a height that grows with it
/// (banner 50 to 90, leaderboard 90 to 120).
AdSize adaptiveSize(AdFormat format, double width);

/// The SDK's error codes besides the ad server's: 204 is no fill.
inline constexpr std::int64_t kNoFillCode = 204;
inline constexpr std::int64_t kNetworkErrorCode = -1000;
inline constexpr std::int64_t kBadAnswerCode = -1001;
inline constexpr std::int64_t kDisplayFailedCode = -23;

struct AdError {
  std::int64_t code = 0;
  std::string message{};
  bool operator==(const AdError&) const = default;
};

struct MediatedNetworkInfo {
  std::string name{};
  std::string adapterClassName{};
  std::string adapterVersion{};
  std::string sdkVersion{};
};

/// One network's part of a waterfall.
struct NetworkResponse {
  int adLoadState = 0;
  double latencySeconds = 0;
  std::map<std::string, std::string> credentials{};
  MediatedNetworkInfo mediatedNetwork{};
  std::optional<AdError> error{};
};

struct Waterfall {
  double latencySeconds = 0;
  std::vector<NetworkResponse> networkResponses{};
};

/// A loaded ad. Ads are objects: one is shared by everyone who holds it.
struct Ad {
  std::uint64_t id = 0;
  std::string adUnitId{};
  AdFormat format = AdFormat::interstitial;
  std::string networkName{};
  std::optional<std::string> placement{};
  double revenue = 0;
  std::string revenuePrecision{};
  Waterfall waterfall{};
  /// The creative's size in points (banners: the size the ad occupies).
  AdSize size{};
  std::shared_ptr<const platform::ui::Bitmap> creative{};
  /// Native ads: the headline shown beside the creative.
  std::string headline{};
  /// Rewarded ads: how long the ad plays before the reward is granted.
  double rewardSeconds = 5;
  /// The show fails with this error (the server scripts a display failure).
  std::optional<AdError> displayError{};
};
using AdRef = std::shared_ptr<const Ad>;

/// What a load asks the ad server.
struct AdRequest {
  std::string adUnitId{};
  AdFormat format = AdFormat::interstitial;
  std::string userId{};
  std::optional<std::string> customData{};
};

/// An ad to show, or why there is none.
using AdServerResult = std::variant<Ad, AdError>;

class AdServer {
 public:
  virtual ~AdServer() = default;
  /// Never throws: every failure is an `AdError`. Resumes on the caller's executor.
  virtual platform::Task<AdServerResult> serve(AdRequest request) = 0;
};

/// The ad server over HTTP: POST "<base>/ads/serve" per load, the creative fetched from the same
/// host (at most `kMaxCreativeBytes`, a PNG of at most 4096 × 4096 pixels).
class HttpAdServer final : public AdServer {
 public:
  static constexpr std::size_t kMaxAnswerBytes = 256 * 1024;
  static constexpr std::size_t kMaxCreativeBytes = 4 * 1024 * 1024;

  /// `client`: the shared HTTP client when null.
  explicit HttpAdServer(std::string baseUrl, platform::net::HTTPClient* client = nullptr);
  platform::Task<AdServerResult> serve(AdRequest request) override;

  /// Decodes an answer body of status 200 into an ad without its creative; the creative's
  /// reference is returned beside it. Throws std::runtime_error naming what is wrong.
  static std::pair<Ad, std::string> decodeAnswer(std::string_view body, const AdRequest& request);

 private:
  std::string baseUrl_;
  platform::net::HTTPClient* client_;
};

/// Answers from a script: per ad unit, the queued results are used first in, first out; the last
/// one stays. An ad unit with no script gets no fill. `requests()` lists what was asked.
class ScriptedAdServer final : public AdServer {
 public:
  void script(const std::string& adUnitId, std::vector<AdServerResult> results);
  platform::Task<AdServerResult> serve(AdRequest request) override;
  const std::vector<AdRequest>& requests() const { return requests_; }

 private:
  std::map<std::string, std::deque<AdServerResult>> scripts_;
  std::vector<AdRequest> requests_;
};

struct MediationSdkConfiguration {
  /// Asked for every load; none: an `HttpAdServer` over `adServerUrl`.
  std::shared_ptr<AdServer> adServer{};
  std::string adServerUrl = platform::LocalServices::origin();
  /// How long initialisation takes, on the shared clock.
  Nanoseconds initializationDelay{0};
  /// Initialisation ends without the SDK counting as initialised.
  bool initializationFails = false;
  /// How often a banner with auto-refresh on loads a new ad.
  Nanoseconds bannerRefreshInterval = std::chrono::seconds(30);
};

struct SdkInitializationConfiguration {
  std::string sdkKey{};
  std::string mediationProvider{};
};
inline constexpr std::string_view kMediationProviderMax = "max";

class FullScreenAdPresentation;
class MediationDebuggerPage;

class MediationSdk {
 public:
  struct Settings {
    std::string userIdentifier{};
  };
  struct PrivacySettings {
    /// Unset until the app says.
    std::optional<bool> hasUserConsent{};
  };
  /// The Facebook ad network's settings inside the SDK.
  struct FacebookAdSettings {
    std::optional<bool> advertiserTrackingEnabled{};
    std::optional<std::vector<std::string>> dataProcessingOptions{};
  };

  static MediationSdk& shared();
  /// Tests: a fresh SDK (configuration, settings and state).
  static void resetShared();

  void setConfiguration(MediationSdkConfiguration configuration);
  const MediationSdkConfiguration& configuration() const { return configuration_; }

  Settings& settings() { return settings_; }
  PrivacySettings& privacySettings() { return privacy_; }
  FacebookAdSettings& facebookAdSettings() { return facebook_; }

  /// Calls `completion` on the main run loop once initialisation ends, whatever the outcome. An
  /// empty SDK key fails it. The key is never logged.
  void initialize(SdkInitializationConfiguration configuration, std::function<void()> completion);
  bool isInitialized() const { return *initialized_; }
  /// How many times initialisation was asked for.
  int initializationCount() const { return initializationCount_; }

  std::shared_ptr<AdServer> adServer();
  std::uint64_t nextAdId() { return ++lastAdId_; }

  /// The full-screen ad on screen, if any.
  std::shared_ptr<FullScreenAdPresentation> presentedAd() const { return presented_.lock(); }
  void setPresentedAd(std::weak_ptr<FullScreenAdPresentation> presentation) { presented_ = std::move(presentation); }

  /// Every ad object tells the SDK its unit, so the debugger can list it.
  void noteAdUnit(const std::string& adUnitId, AdFormat format) { adUnits_[adUnitId] = format; }
  const std::map<std::string, AdFormat>& adUnits() const { return adUnits_; }
  /// Shows the debugger page over everything (the one on screen stays when it is still shown).
  void showMediationDebugger();
  /// How many times the debugger was asked for.
  int mediationDebuggerRequests() const { return debuggerRequests_; }
  /// The debugger page while it is on screen.
  std::shared_ptr<MediationDebuggerPage> mediationDebugger() const;

 private:
  MediationSdkConfiguration configuration_;
  std::shared_ptr<AdServer> adServer_;
  Settings settings_;
  PrivacySettings privacy_;
  FacebookAdSettings facebook_;
  // Shared with a pending initialisation, which may end after a reset.
  std::shared_ptr<bool> initialized_ = std::make_shared<bool>(false);
  int initializationCount_ = 0;
  std::uint64_t lastAdId_ = 0;
  std::weak_ptr<FullScreenAdPresentation> presented_;
  std::map<std::string, AdFormat> adUnits_;
  int debuggerRequests_ = 0;
  std::shared_ptr<MediationDebuggerPage> debugger_;
};

}  // namespace platform::vendors::mediation
