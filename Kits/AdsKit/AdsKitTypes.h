#pragma once
// The scheduling core's values: its ad formats, a consent answer as the kit sees it, its
// configuration, the failures a mediation reports to it, its error and its per-format switch.
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvik {

/// `AdsKit::AdType`: in this order.
enum class AdsKitAdType { interstitial, reward, banner, native, appOpen };
inline constexpr AdsKitAdType kAllAdsKitAdTypes[] = {AdsKitAdType::interstitial, AdsKitAdType::reward,
                                                     AdsKitAdType::banner, AdsKitAdType::native, AdsKitAdType::appOpen};
/// The analytics label: "INTERSTITIAL", "REWARD", "BANNER", "NATIVE", "APP_OPEN".
std::string_view analyticsLabel(AdsKitAdType type);
/// The tracking label: "interstitial", "reward", "banner", "native", "app_open".
std::string_view trackingLabel(AdsKitAdType type);

enum class Consent { undetermined, notApplicable, granted, denied };

enum class AdLoadAvailability { preparing, readyToLoad };
enum class WaitResult { ready, timedOut, error };

struct AdsKitConfiguration {
  struct PerformanceTracking {
    std::string appId;
    std::string mediationId;
    bool isDevEnv = false;
  };
  double minDelayBetweenInterstitials = 30.0;
  int minDaysBeforeAppOpen = 7;
  PerformanceTracking performanceTracking{};

  /// Absent values take 30 seconds and 7 days.
  static AdsKitConfiguration make(std::optional<double> minDelayBetweenInterstitials,
                                  std::optional<int> minDaysBeforeAppOpen, PerformanceTracking performanceTracking);
};

/// Why a mediation could not present: with the mediation's own error.
struct PresentationFailure {
  enum class Reason { loadErrorOther, loadErrorNoFill, notLoaded, loading, presenting, undetermined };
  std::exception_ptr mediationError;
  Reason reason = Reason::undetermined;
  /// Only for `loadErrorOther`.
  long long loadErrorCode = 0;
};

/// Why a mediation load failed: a timeout (with its duration) or anything else.
struct LoadFailure {
  std::exception_ptr mediationError;
  /// Set when the load timed out.
  std::optional<double> timedOutDuration{};
};

/// The error the core hands to callers, with its fixed description.
class AdsKitError : public std::runtime_error {
 public:
  enum class Code {
    mediation,
    advertisingDisabled,
    interstitialDelayNotRespected,
    appOpenPlacementNotFound,
    appOpenDelayNotRespected
  };

  static AdsKitError mediation(std::exception_ptr underlying);
  static AdsKitError of(Code code);

  Code code() const { return code_; }
  /// Only for `mediation`.
  const std::exception_ptr& underlyingError() const { return underlying_; }

 private:
  AdsKitError(Code code, std::exception_ptr underlying, const std::string& description)
      : std::runtime_error(description), code_(code), underlying_(std::move(underlying)) {}
  Code code_;
  std::exception_ptr underlying_;
};

/// The description of any error: `what()` of a standard exception, else a fixed text.
std::string describe(const std::exception_ptr& error);

/// Says, per format, whether ads may be loaded and shown now; asked anew before every load and show.
class GlobalAdvertisingSwitch {
 public:
  virtual ~GlobalAdvertisingSwitch() = default;
  virtual bool isAdvertisingEnabled(AdsKitAdType type) const = 0;
};

}  // namespace orvik
