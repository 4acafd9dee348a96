/*
 * Turns a mediation error into text for logs and for code that only sees a `std::exception`. The
 * case name is looked up in a table by the code's numeric value, and the exception's constructor
 * builds its whole text from that name once. `what()` can therefore hand out a stored string
 * without allocating or throwing.
 */
#include <AdsMediationInterface/AdsMediationError.h>

#include <array>

namespace orvik {

const char* caseName(AdsMediationError::Code code) {
  // Entries must stand in the same order as `Code` in the header, because the enum value is the
  // index: `appOpenTimedOut` is 2 and reads `kNames[2]`. A case added in the middle of the enum
  // needs its name at the same place here, and the size raised; a size raised without a name
  // leaves a null pointer at the end.
  static constexpr std::array<const char*, 25> kNames{"interstitialNotLoaded",
                                                      "interstitialStillLoading",
                                                      "appOpenTimedOut",
                                                      "rewardedVideoPlacementTimedOut",
                                                      "mediationError",
                                                      "interstitialPlacementNotFound",
                                                      "interstitialAlreadyLoading",
                                                      "interstitialAlreadyPresenting",
                                                      "interstitialDelayNotRespected",
                                                      "interstitialPlacementNameNotProvided",
                                                      "appOpenPlacementNotFound",
                                                      "appOpenNotLoaded",
                                                      "appOpenAlreadyLoading",
                                                      "appOpenStillLoading",
                                                      "appOpenAlreadyPresenting",
                                                      "appOpenDelayNotRespected",
                                                      "rewardedVideoPlacementNotFound",
                                                      "rewardedVideoNotLoaded",
                                                      "rewardedVideoAlreadyLoading",
                                                      "rewardedVideoStillLoading",
                                                      "rewardedVideoAlreadyPresenting",
                                                      "bannerPlacementNotFound",
                                                      "bannerLoadCanceledBySubsequentLoadRequest",
                                                      "nativePlacementNotFound",
                                                      "multipleBannersWithSamePlacementNotSupported"};
  // The cast to an unsigned type turns a negative value into a very large one, so the single
  // comparison below covers both ends of the range.
  const auto index = static_cast<std::size_t>(code);
  return index < kNames.size() ? kNames[index] : "mediationError";
}

// `error_` is declared before `text_` and so is initialized first. The text must read
// `error_.code`, not the parameter, which has been moved from by then.
AdsMediationException::AdsMediationException(AdsMediationError error)
    : error_(std::move(error)), text_(std::string("AdsMediationError.") + caseName(error_.code)) {
  // Only this case carries the SDK's own words: `sdk("no network")` becomes
  // "AdsMediationError.mediationError: no network", while other cases end at their name.
  if (error_.code == AdsMediationError::Code::mediationError) text_ += ": " + error_.message;
}

}  // namespace orvik
