#pragma once
// Full-screen ads by a flipped binding: `rewardedVideo(content, isPresented, origin, onCompletion)`
// and `interstitial(...)` show the ad each time `isPresented` turns true (not for the value the
// view first appears with). Each show ends in exactly one `onCompletion` call, after the binding
// is false again: the reward flag (rewarded) or success (interstitial) when the ad is dismissed,
// the mapped `OrvikAdvertisingError` when it cannot be shown (`sdkNotInitialized` without a
// facade). Turning the binding false does not cancel a show in progress.
//
// Descriptions are built and used on the main run loop.
#include <OrvikAdvertisingSDK/OrvikAdvertisingError.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace orvik {

/// The reward flag, or why no ad was shown.
using RewardedVideoResult = std::variant<bool, OrvikAdvertisingError>;
/// None: the interstitial was shown and dismissed.
using InterstitialResult = std::optional<OrvikAdvertisingError>;

struct RewardedVideoModifier : platform::ui::decl::View<RewardedVideoModifier> {
  platform::ui::decl::AnyView content;
  platform::ui::decl::Binding<bool> isPresented;
  std::optional<std::string> origin;
  std::function<void(RewardedVideoResult)> onCompletion;

  RewardedVideoModifier(platform::ui::decl::AnyView content, platform::ui::decl::Binding<bool> isPresented,
                        std::optional<std::string> origin, std::function<void(RewardedVideoResult)> onCompletion)
      : content(std::move(content)),
        isPresented(std::move(isPresented)),
        origin(std::move(origin)),
        onCompletion(std::move(onCompletion)) {}
  platform::ui::decl::AnyView body() const;
};

struct InterstitialModifier : platform::ui::decl::View<InterstitialModifier> {
  platform::ui::decl::AnyView content;
  platform::ui::decl::Binding<bool> isPresented;
  std::optional<std::string> origin;
  std::function<void(InterstitialResult)> onCompletion;

  InterstitialModifier(platform::ui::decl::AnyView content, platform::ui::decl::Binding<bool> isPresented,
                       std::optional<std::string> origin, std::function<void(InterstitialResult)> onCompletion)
      : content(std::move(content)),
        isPresented(std::move(isPresented)),
        origin(std::move(origin)),
        onCompletion(std::move(onCompletion)) {}
  platform::ui::decl::AnyView body() const;
};

platform::ui::decl::AnyView rewardedVideo(platform::ui::decl::AnyView content,
                                          platform::ui::decl::Binding<bool> isPresented,
                                          std::optional<std::string> origin,
                                          std::function<void(RewardedVideoResult)> onCompletion);
platform::ui::decl::AnyView interstitial(platform::ui::decl::AnyView content,
                                         platform::ui::decl::Binding<bool> isPresented,
                                         std::optional<std::string> origin,
                                         std::function<void(InterstitialResult)> onCompletion);

}  // namespace orvik
