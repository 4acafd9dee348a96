#include <OrvikAdvertisingSDK/AdPresentationModifiers.h>

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

namespace orvik {

namespace decl = platform::ui::decl;

decl::AnyView RewardedVideoModifier::body() const {
  return content.onChange<bool>(*isPresented, [binding = isPresented, origin = origin, onCompletion = onCompletion](const bool&, const bool& now) {
    if (!now) return;
    auto ads = OrvikAdvertising::shared();
    if (!ads) {
      binding.set(false);
      if (onCompletion) onCompletion(OrvikAdvertisingError(OrvikAdvertisingError::Code::sdkNotInitialized));
      return;
    }
    ads->showRewardedVideoPlacement(
        origin,
        [binding, onCompletion](std::optional<OrvikAdvertisingError> error) {
          if (!error) return;  // on screen: the dismissal ends the show
          binding.set(false);
          if (onCompletion) onCompletion(*error);
        },
        [binding, onCompletion](bool rewarded) {
          binding.set(false);
          if (onCompletion) onCompletion(rewarded);
        });
  });
}

decl::AnyView InterstitialModifier::body() const {
  return content.onChange<bool>(*isPresented, [binding = isPresented, origin = origin, onCompletion = onCompletion](const bool&, const bool& now) {
    if (!now) return;
    auto ads = OrvikAdvertising::shared();
    if (!ads) {
      binding.set(false);
      if (onCompletion) onCompletion(OrvikAdvertisingError(OrvikAdvertisingError::Code::sdkNotInitialized));
      return;
    }
    ads->showInterstitialPlacement(
        std::nullopt, origin,
        [binding, onCompletion](std::optional<OrvikAdvertisingError> error) {
          if (!error) return;
          binding.set(false);
          if (onCompletion) onCompletion(error);
        },
        [binding, onCompletion] {
          binding.set(false);
          if (onCompletion) onCompletion(std::nullopt);
        });
  });
}

decl::AnyView rewardedVideo(decl::AnyView content, decl::Binding<bool> isPresented, std::optional<std::string> origin,
                            std::function<void(RewardedVideoResult)> onCompletion) {
  return decl::AnyView(RewardedVideoModifier(std::move(content), std::move(isPresented), std::move(origin), std::move(onCompletion)));
}

decl::AnyView interstitial(decl::AnyView content, decl::Binding<bool> isPresented, std::optional<std::string> origin,
                           std::function<void(InterstitialResult)> onCompletion) {
  return decl::AnyView(InterstitialModifier(std::move(content), std::move(isPresented), std::move(origin), std::move(onCompletion)));
}

}  // namespace orvik
