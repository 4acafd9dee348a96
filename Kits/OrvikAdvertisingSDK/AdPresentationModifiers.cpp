/*
 * Starts a full-screen ad when a bool binding turns true and reports the end of the show through
 * one completion. Both modifiers take the same path: the change handler fetches the facade, then
 * passes it one callback for failures and one for dismissal. Whichever ends the show resets the
 * binding first and then calls the completion.
 */
#include <OrvikAdvertisingSDK/AdPresentationModifiers.h>

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

namespace orvik {

namespace decl = platform::ui::decl;

namespace {

using ShowFailure = std::function<void(OrvikAdvertisingError)>;

/// The facade a show goes to; without one the binding turns false and `fail` hears why.
std::shared_ptr<OrvikAdvertising> facadeForShow(const decl::Binding<bool>& binding, const ShowFailure& fail) {
  // Looked up at each show, not when the view is built, so a facade created in between is found.
  auto ads = OrvikAdvertising::shared();
  if (!ads) {
    // The binding is reset before `fail` runs, so a completion that sets it true again is not
    // overwritten.
    binding.set(false);
    fail(OrvikAdvertisingError(OrvikAdvertisingError::Code::sdkNotInitialized));
  }
  return ads;
}

/// The presentation callback: an ad on screen waits for its dismissal; a failure ends the show.
std::function<void(std::optional<OrvikAdvertisingError>)> presentationOutcome(decl::Binding<bool> binding,
                                                                              ShowFailure fail) {
  return [binding = std::move(binding), fail = std::move(fail)](std::optional<OrvikAdvertisingError> error) {
    // No error means the ad is on screen. Reporting here would complete the show twice, since
    // dismissal reports it too.
    if (!error) return;
    binding.set(false);
    fail(*error);
  };
}

}  // namespace

decl::AnyView RewardedVideoModifier::body() const {
  // The handler captures copies of the members and not `this`, so it does not depend on the
  // modifier's lifetime.
  return content.onChange<bool>(*isPresented, [binding = isPresented, origin = origin, onCompletion = onCompletion](
                                                  const bool&, const bool& now) {
    // Resetting the binding at the end of a show is a change too, and it stops here.
    if (!now) return;
    const ShowFailure fail = [onCompletion](OrvikAdvertisingError error) {
      // The completion may be empty, and calling an empty `std::function` throws.
      if (onCompletion) onCompletion(std::move(error));
    };
    auto ads = facadeForShow(binding, fail);
    if (!ads) return;
    ads->showRewardedVideoPlacement(origin, presentationOutcome(binding, fail), [binding, onCompletion](bool rewarded) {
      binding.set(false);
      if (onCompletion) onCompletion(rewarded);
    });
  });
}

decl::AnyView InterstitialModifier::body() const {
  return content.onChange<bool>(*isPresented, [binding = isPresented, origin = origin, onCompletion = onCompletion](
                                                  const bool&, const bool& now) {
    if (!now) return;
    const ShowFailure fail = [onCompletion](OrvikAdvertisingError error) {
      if (onCompletion) onCompletion(std::move(error));
    };
    auto ads = facadeForShow(binding, fail);
    if (!ads) return;
    ads->showInterstitialPlacement(std::nullopt, origin, presentationOutcome(binding, fail), [binding, onCompletion] {
      binding.set(false);
      // An empty result stands for success; errors arrive through `fail`.
      if (onCompletion) onCompletion(std::nullopt);
    });
  });
}

decl::AnyView rewardedVideo(decl::AnyView content, decl::Binding<bool> isPresented, std::optional<std::string> origin,
                            std::function<void(RewardedVideoResult)> onCompletion) {
  return decl::AnyView(
      RewardedVideoModifier(std::move(content), std::move(isPresented), std::move(origin), std::move(onCompletion)));
}

decl::AnyView interstitial(decl::AnyView content, decl::Binding<bool> isPresented, std::optional<std::string> origin,
                           std::function<void(InterstitialResult)> onCompletion) {
  return decl::AnyView(
      InterstitialModifier(std::move(content), std::move(isPresented), std::move(origin), std::move(onCompletion)));
}

}  // namespace orvik
