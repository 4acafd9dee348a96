#pragma once
// The mediation interface's one error. It carries no message text: the advertising facade turns
// its cases into messages.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace orvik {

struct AdsMediationError {
  enum class Code {
    interstitialNotLoaded,
    interstitialStillLoading,
    appOpenTimedOut,
    rewardedVideoPlacementTimedOut,
    mediationError,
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
    rewardedVideoPlacementNotFound,
    rewardedVideoNotLoaded,
    rewardedVideoAlreadyLoading,
    rewardedVideoStillLoading,
    rewardedVideoAlreadyPresenting,
    bannerPlacementNotFound,
    bannerLoadCanceledBySubsequentLoadRequest,
    nativePlacementNotFound,
    multipleBannersWithSamePlacementNotSupported,
  };

  /// The SDK-level reason of a failed load: its numeric code, or no fill (the SDK's 204).
  struct InternalError {
    enum class Kind { other, noFill };
    Kind kind = Kind::other;
    std::int64_t rawErrorCode = 0;

    static InternalError other(std::int64_t code) { return {Kind::other, code}; }
    static InternalError noFill() { return {Kind::noFill, 0}; }
    /// 204 is no fill; every other code is `other`.
    static InternalError fromSdkCode(std::int64_t code) { return code == 204 ? noFill() : other(code); }
    bool operator==(const InternalError&) const = default;
  };

  Code code = Code::mediationError;
  /// Only for the two interstitial show failures.
  std::optional<InternalError> lastLoadingErrorCode{};
  /// Seconds, only for the two timeouts.
  double duration = 0;
  /// The SDK's message, only for `mediationError`.
  std::string message{};

  static AdsMediationError of(Code code) { return AdsMediationError{code}; }
  static AdsMediationError sdk(std::string message) {
    return {Code::mediationError, std::nullopt, 0, std::move(message)};
  }
  static AdsMediationError timedOut(Code code, double seconds) { return {code, std::nullopt, seconds, {}}; }
  static AdsMediationError withLoadingError(Code code, std::optional<InternalError> error) {
    return {code, error, 0, {}};
  }

  bool operator==(const AdsMediationError&) const = default;
};

/// The case name ("interstitialNotLoaded" …), for logs and the platform's plain description.
const char* caseName(AdsMediationError::Code code);

/// An `AdsMediationError` thrown through the general error channel.
class AdsMediationException : public std::exception {
 public:
  explicit AdsMediationException(AdsMediationError error);
  const AdsMediationError& error() const { return error_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  AdsMediationError error_;
  std::string text_;
};

}  // namespace orvik
