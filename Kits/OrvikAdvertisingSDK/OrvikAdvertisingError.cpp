/*
 * Builds the facade's error together with its readable message, and translates errors from the
 * scheduling core and the mediation into it. A thrown error enters through the exception_ptr
 * overload of `from`, which finds its real type by rethrowing it. A core error goes on to the
 * AdsKitError overload, which either maps its code directly or unwraps the mediation error it
 * carries, and mediation errors from both routes meet in `fromMediation`. Whatever is not
 * recognised ends as `appLovinError` with a text describing it. The functions share no state, and
 * the results are returned by value.
 */
#include <OrvikAdvertisingSDK/OrvikAdvertisingError.h>

#include <AdsMediationInterface/AdsMediationError.h>

namespace orvik {
namespace {

using C = OrvikAdvertisingError::Code;

// `noFill` takes precedence over the raw code: {true, 204} prints "noFill", {false, 204} prints
// "other(rawErrorCode: 204)", and an absent code prints "nil".
std::string printed(const std::optional<OrvikAdvertisingError::InternalMediationError>& code) {
  if (!code) return "nil";
  if (code->noFill) return "noFill";
  return "other(rawErrorCode: " + std::to_string(code->rawErrorCode) + ")";
}

// Only `adsConfigFileIncorrect` and `appLovinError` use `text`, and only the two interstitial
// loading codes use `loading`; for the other codes these arguments do not change the message. The
// switch has no default, so a new enumerator needs its own case here or its message is just
// `text`, which is empty unless the caller passed one.
std::string descriptionOf(C code, const std::string& text,
                          const std::optional<OrvikAdvertisingError::InternalMediationError>& loading) {
  switch (code) {
    case C::adsConfigFileIncorrect:
      return "AdsConfig.json is incorrect. Please refer to the AdvertisingSDK documentation.\n Error: " + text;
    case C::interstitialNotLoaded:
      // With a last loading code of {true, 0} the second line reads " Last loading error code:
      // noFill"; with none recorded it ends in "nil".
      return "Interstitial not loaded.\n Last loading error code: " + printed(loading);
    case C::interstitialStillLoading:
      return "Interstitial still loading.\n Last loading error code: " + printed(loading);
    case C::appLovinError:
      return text;
    // Neither mapping below produces this code or the next four, down to `noPlacementProvided`.
    // They exist only where an OrvikAdvertisingError is constructed with them directly.
    case C::sdkAlreadyInitialized:
      return "Advertising SDK already initialized";
    case C::sdkNotInitialized:
      return "Advertising SDK not initialized";
    case C::appLovinNotFound:
      return "The shared instance of the AppLovin SDK was not found";
    case C::adsConfigFileNotFound:
      return "Could not find AdsConfig.json. Please refer to the AdvertisingSDK documentation";
    case C::noPlacementProvided:
      return "No placement provided";
    case C::advertisingDisabled:
      return "Advertising is disabled by main SDK, app should not load or display ads";
    case C::interstitialPlacementNotFound:
      return "Interstitial placement not found";
    case C::interstitialAlreadyLoading:
      return "An interstitial is already loading";
    case C::interstitialAlreadyPresenting:
      return "An interstitial is already presenting";
    case C::interstitialDelayNotRespected:
      return "Interstitial delay not respected";
    case C::interstitialPlacementNameNotProvided:
      return "Placement name is required when presenting with multiple interstitial placements loaded";
    case C::appOpenPlacementNotFound:
      return "App open placement not found";
    case C::appOpenNotLoaded:
      return "App open not loaded";
    case C::appOpenAlreadyLoading:
      return "An app open is already loading";
    case C::appOpenStillLoading:
      return "App open still loading";
    case C::appOpenAlreadyPresenting:
      return "An app open is already presenting";
    case C::appOpenDelayNotRespected:
      return "App open delay not respected";
    case C::appOpenTimedOut:
      return "App open placement loading timeout";
    case C::rewardedVideoPlacementNotFound:
      return "Rewarded video placement not found";
    case C::rewardedVideoPlacementTimedOut:
      return "Rewarded video placement loading timeout";
    case C::rewardedVideoNotLoaded:
      return "Rewarded video not loaded";
    case C::rewardedVideoAlreadyLoading:
      return "A rewarded video is already loading";
    case C::rewardedVideoStillLoading:
      return "Rewarded video still loading";
    case C::rewardedVideoAlreadyPresenting:
      return "A rewarded video is already presenting";
    case C::bannerPlacementNotFound:
      return "Banner placement not found";
    case C::bannerLoadCanceledBySubsequentLoadRequest:
      return "Loading canceled by a subsequent banner load request. Only the latest load request can be honored.";
    case C::nativePlacementNotFound:
      return "Native placement not found";
    case C::multipleBannersWithSamePlacementNotSupported:
      return "Creating multiple banners with the same placement is not supported.";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return text;
}

// Reduces the mediation's kind to a flag but keeps the raw code even for a no-fill. The message
// hides that number, yet equality compares it, so two no-fill errors with different raw codes
// print alike and still differ.
std::optional<OrvikAdvertisingError::InternalMediationError> converted(
    const std::optional<AdsMediationError::InternalError>& code) {
  if (!code) return std::nullopt;
  return OrvikAdvertisingError::InternalMediationError{code->kind == AdsMediationError::InternalError::Kind::noFill,
                                                       code->rawErrorCode};
}

// Pairs the codes by name, not by numeric value, so either enum can be reordered without changing
// the result. A code added to the mediation needs a case here, or it falls through to
// `appLovinError` and callers can no longer tell it apart.
OrvikAdvertisingError fromMediation(const AdsMediationError& error) {
  using M = AdsMediationError::Code;
  switch (error.code) {
    // This case and the next pass on the last loading error, because their messages print it.
    // Without it the description would say "nil" even when the mediation knew the cause.
    case M::interstitialNotLoaded:
      return OrvikAdvertisingError(C::interstitialNotLoaded, {}, converted(error.lastLoadingErrorCode));
    case M::interstitialStillLoading:
      return OrvikAdvertisingError(C::interstitialStillLoading, {}, converted(error.lastLoadingErrorCode));
    case M::appOpenTimedOut:
      return OrvikAdvertisingError(C::appOpenTimedOut);
    case M::rewardedVideoPlacementTimedOut:
      return OrvikAdvertisingError(C::rewardedVideoPlacementTimedOut);
    // The mediation's message becomes the whole description: a message of "bad key" makes `what()`
    // return "bad key".
    case M::mediationError:
      return OrvikAdvertisingError(C::appLovinError, error.message);
    case M::interstitialPlacementNotFound:
      return OrvikAdvertisingError(C::interstitialPlacementNotFound);
    case M::interstitialAlreadyLoading:
      return OrvikAdvertisingError(C::interstitialAlreadyLoading);
    case M::interstitialAlreadyPresenting:
      return OrvikAdvertisingError(C::interstitialAlreadyPresenting);
    case M::interstitialDelayNotRespected:
      return OrvikAdvertisingError(C::interstitialDelayNotRespected);
    case M::interstitialPlacementNameNotProvided:
      return OrvikAdvertisingError(C::interstitialPlacementNameNotProvided);
    case M::appOpenPlacementNotFound:
      return OrvikAdvertisingError(C::appOpenPlacementNotFound);
    case M::appOpenNotLoaded:
      return OrvikAdvertisingError(C::appOpenNotLoaded);
    case M::appOpenAlreadyLoading:
      return OrvikAdvertisingError(C::appOpenAlreadyLoading);
    case M::appOpenStillLoading:
      return OrvikAdvertisingError(C::appOpenStillLoading);
    case M::appOpenAlreadyPresenting:
      return OrvikAdvertisingError(C::appOpenAlreadyPresenting);
    case M::appOpenDelayNotRespected:
      return OrvikAdvertisingError(C::appOpenDelayNotRespected);
    case M::rewardedVideoPlacementNotFound:
      return OrvikAdvertisingError(C::rewardedVideoPlacementNotFound);
    case M::rewardedVideoNotLoaded:
      return OrvikAdvertisingError(C::rewardedVideoNotLoaded);
    case M::rewardedVideoAlreadyLoading:
      return OrvikAdvertisingError(C::rewardedVideoAlreadyLoading);
    case M::rewardedVideoStillLoading:
      return OrvikAdvertisingError(C::rewardedVideoStillLoading);
    case M::rewardedVideoAlreadyPresenting:
      return OrvikAdvertisingError(C::rewardedVideoAlreadyPresenting);
    case M::bannerPlacementNotFound:
      return OrvikAdvertisingError(C::bannerPlacementNotFound);
    case M::bannerLoadCanceledBySubsequentLoadRequest:
      return OrvikAdvertisingError(C::bannerLoadCanceledBySubsequentLoadRequest);
    case M::nativePlacementNotFound:
      return OrvikAdvertisingError(C::nativePlacementNotFound);
    case M::multipleBannersWithSamePlacementNotSupported:
      return OrvikAdvertisingError(C::multipleBannersWithSamePlacementNotSupported);
  }
  // Covers code values without a case above, keeping the mediation's message so that the cause is
  // not lost.
  return OrvikAdvertisingError(C::appLovinError, error.message);
}

}  // namespace

// Members initialise in their declaration order, so `description_` must stay declared last: it is
// computed from the three before it. It reads `text_` because the parameter `text` has already
// been moved from. Building the string once here lets `what()` hand out a pointer that stays valid
// as long as this object lives unchanged.
OrvikAdvertisingError::OrvikAdvertisingError(Code code, std::string text,
                                             std::optional<InternalMediationError> lastLoadingErrorCode)
    : code_(code),
      text_(std::move(text)),
      lastLoadingErrorCode_(lastLoadingErrorCode),
      description_(descriptionOf(code_, text_, lastLoadingErrorCode_)) {}

// Core codes with a direct counterpart map without looking at the underlying error, so any cause
// attached to them is dropped.
OrvikAdvertisingError OrvikAdvertisingError::from(const AdsKitError& error) {
  switch (error.code()) {
    case AdsKitError::Code::advertisingDisabled:
      return OrvikAdvertisingError(C::advertisingDisabled);
    case AdsKitError::Code::interstitialDelayNotRespected:
      return OrvikAdvertisingError(C::interstitialDelayNotRespected);
    case AdsKitError::Code::appOpenPlacementNotFound:
      return OrvikAdvertisingError(C::appOpenPlacementNotFound);
    case AdsKitError::Code::appOpenDelayNotRespected:
      return OrvikAdvertisingError(C::appOpenDelayNotRespected);
    // This code says only that the mediation failed; the actual reason is in the underlying error,
    // unwrapped after the switch.
    case AdsKitError::Code::mediation:
      break;
  }
  const auto& underlying = error.underlyingError();
  try {
    // Rethrowing is how the type behind an exception_ptr is recovered. The null check is required,
    // as `std::rethrow_exception` must not be given a null pointer; a null one goes straight to
    // the fallback.
    if (underlying) std::rethrow_exception(underlying);
  } catch (const AdsMediationException& mediation) {
    return fromMediation(mediation.error());
  } catch (...) {
  }
  // An underlying error of another type also lands here, even an OrvikAdvertisingError: unlike the
  // overload below, this one recognises only AdsMediationException.
  return OrvikAdvertisingError(C::appLovinError, describe(underlying));
}

// Accepts an error from any layer, so callers need not know which one threw. The catch-all leaves
// its block empty so that unknown types, like a null pointer, continue to the final return instead
// of escaping.
OrvikAdvertisingError OrvikAdvertisingError::from(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const OrvikAdvertisingError& facade) {
    // A facade error passes through unchanged, so converting twice gives the same result as
    // converting once. The return copies it, which lets it outlive the exception being handled.
    return facade;
  } catch (const AdsKitError& core) {
    return from(core);
  } catch (const AdsMediationException& mediation) {
    // A mediation error thrown without a core error around it gets the same result as a wrapped
    // one.
    return fromMediation(mediation.error());
  } catch (...) {
  }
  return OrvikAdvertisingError(C::appLovinError, describe(error));
}

}  // namespace orvik
