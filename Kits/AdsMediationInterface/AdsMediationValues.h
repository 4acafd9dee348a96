#pragma once
// The values that cross the seam between the advertising layer and one ad-mediation SDK: the ad
// format, a consent answer, the mediation service, the revenue of a paid impression and the
// payloads that describe a loaded ad or a failed load.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace orvik {

/// In this order; encoded as its raw text ("interstitial" … "app_open").
enum class AdType { interstitial, reward, banner, native, appOpen };
std::string_view toString(AdType type);
/// No value for a text that names no case ("appOpen" included).
std::optional<AdType> adTypeFromString(std::string_view text);
/// The raw text in capitals: "INTERSTITIAL", "REWARD", "BANNER", "NATIVE", "APP_OPEN".
std::string upperCaseLabel(AdType type);

/// One consent answer. Only `granted` and `denied` ever reach an SDK.
enum class UserConsent { granted, denied, undetermined, notApplicable };

enum class AdMediationNetwork { appLovinMax };

/// The revenue of one paid impression.
struct AdRevenueInfo {
  std::string monetizationNetwork;
  AdMediationNetwork mediationNetwork = AdMediationNetwork::appLovinMax;
  std::string adPlatform;
  std::optional<std::string> placement;
  std::string currencyIso4217Code;
  double eventRevenue = 0;
  std::string adType;
  std::string adUnitId;
  std::string adformat;
  std::string valuePrecision;

  bool operator==(const AdRevenueInfo&) const = default;
};

/// What a loaded or displayed ad looks like, as a JSON object (the adapter's keys).
class AdPayload {
 public:
  virtual ~AdPayload() = default;
  virtual nlohmann::json payload() const = 0;
};

/// What a failed load looks like, as a JSON object.
class AdErrorPayload {
 public:
  virtual ~AdErrorPayload() = default;
  virtual nlohmann::json payload() const = 0;
};

}  // namespace orvik
