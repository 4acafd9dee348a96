#pragma once
// The advertising facade's error, with its fixed messages, and the mapping from the scheduling
// core's errors to it.
#include <AdsKit/AdsKitTypes.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvik {

class OrvikAdvertisingError : public std::exception {
 public:
  enum class Code {
    adsConfigFileIncorrect,
    interstitialNotLoaded,
    interstitialStillLoading,
    appLovinError,
    sdkAlreadyInitialized,
    sdkNotInitialized,
    appLovinNotFound,
    adsConfigFileNotFound,
    noPlacementProvided,
    advertisingDisabled,
    interstitialPlacementNotFound,
    interstitialAlreadyLoading,
    interstitialAlreadyPresenting,
    interstitialDelayNotRespected,
    interstitialPlacementNameNotProvided,
    appOpenPlacementNotFound,
    appOpenNotLoaded,
    appOpenAlreadyLoading,
    appOpenStillLoading,
    appOpenAlreadyPresenting,
    appOpenDelayNotRespected,
    appOpenTimedOut,
    rewardedVideoPlacementNotFound,
    rewardedVideoPlacementTimedOut,
    rewardedVideoNotLoaded,
    rewardedVideoAlreadyLoading,
    rewardedVideoStillLoading,
    rewardedVideoAlreadyPresenting,
    bannerPlacementNotFound,
    bannerLoadCanceledBySubsequentLoadRequest,
    nativePlacementNotFound,
    multipleBannersWithSamePlacementNotSupported,
  };
  /// `other(rawErrorCode:)` or `noFill`.
  struct InternalMediationError {
    bool noFill = false;
    std::int64_t rawErrorCode = 0;
    bool operator==(const InternalMediationError&) const = default;
  };

  explicit OrvikAdvertisingError(Code code, std::string text = {},
                                 std::optional<InternalMediationError> lastLoadingErrorCode = std::nullopt);

  Code code() const { return code_; }
  /// The text payload (`adsConfigFileIncorrect`, `appLovinError`).
  const std::string& text() const { return text_; }
  const std::optional<InternalMediationError>& lastLoadingErrorCode() const { return lastLoadingErrorCode_; }
  /// The localized description.
  const char* what() const noexcept override { return description_.c_str(); }

  bool operator==(const OrvikAdvertisingError& other) const {
    return code_ == other.code_ && text_ == other.text_ && lastLoadingErrorCode_ == other.lastLoadingErrorCode_;
  }

  /// The facade's error for a core error.
  static OrvikAdvertisingError from(const AdsKitError& error);
  /// The facade's error for any thrown error (core errors mapped, others as `appLovinError`).
  static OrvikAdvertisingError from(const std::exception_ptr& error);

 private:
  Code code_;
  std::string text_;
  std::optional<InternalMediationError> lastLoadingErrorCode_;
  std::string description_;
};

}  // namespace orvik
