/*
 * Maps ad formats to two sets of labels, fills in configuration defaults and builds the errors
 * handed to callers. The text of an AdsKitError is fixed at construction: of() picks it by code,
 * while mediation() derives it from the wrapped exception through describe().
 */
#include <AdsKit/AdsKitTypes.h>

namespace orvik {

std::string_view analyticsLabel(AdsKitAdType type) {
  switch (type) {
    case AdsKitAdType::interstitial:
      return "INTERSTITIAL";
    case AdsKitAdType::reward:
      return "REWARD";
    case AdsKitAdType::banner:
      return "BANNER";
    case AdsKitAdType::native:
      return "NATIVE";
    case AdsKitAdType::appOpen:
      return "APP_OPEN";
  }
  // Reached only by a value that matches no enumerator, which is then labelled as an interstitial.
  return "INTERSTITIAL";
}

std::string_view trackingLabel(AdsKitAdType type) {
  switch (type) {
    case AdsKitAdType::interstitial:
      return "interstitial";
    case AdsKitAdType::reward:
      return "reward";
    case AdsKitAdType::banner:
      return "banner";
    case AdsKitAdType::native:
      return "native";
    case AdsKitAdType::appOpen:
      return "app_open";
  }
  return "interstitial";
}

AdsKitConfiguration AdsKitConfiguration::make(std::optional<double> minDelayBetweenInterstitials,
                                              std::optional<int> minDaysBeforeAppOpen,
                                              PerformanceTracking performanceTracking) {
  // A default replaces only an absent value: an explicit 0 is kept, so a delay of 0.0 with no day
  // count gives 0 seconds and 7 days.
  return AdsKitConfiguration{minDelayBetweenInterstitials.value_or(30.0), minDaysBeforeAppOpen.value_or(7),
                             std::move(performanceTracking)};
}

std::string describe(const std::exception_ptr& error) {
  // This test must come first, because rethrowing a null exception_ptr is undefined behaviour.
  if (!error) return "nil";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The text is copied into the returned string while the caught exception is still alive.
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

AdsKitError AdsKitError::mediation(std::exception_ptr underlying) {
  return AdsKitError(Code::mediation, underlying, "Mediation responded with error: " + describe(underlying));
}

AdsKitError AdsKitError::of(Code code) {
  switch (code) {
    case Code::mediation:
      // With no underlying error the description reads "Mediation responded with error: nil".
      return mediation(nullptr);
    case Code::advertisingDisabled:
      return AdsKitError(code, nullptr, "Advertising is disabled, the app should not try to load or display ads");
    case Code::interstitialDelayNotRespected:
      return AdsKitError(code, nullptr, "Interstitial delay not respected");
    case Code::appOpenPlacementNotFound:
      return AdsKitError(code, nullptr, "App open placement not found");
    case Code::appOpenDelayNotRespected:
      return AdsKitError(code, nullptr, "App open delay not respected");
  }
  return AdsKitError(code, nullptr, "");
}

}  // namespace orvik
