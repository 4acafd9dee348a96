#include "OnboardingWiring.h"

#include <Overlay/PressStyles.h>
#include <Shell/AppShell.h>
#include <Shell/Onboarding/ImmersiveOnboardingCenter.h>
#include <Shell/Onboarding/OnboardingLaunchLoader.h>
#include <Shell/PublishingStartup.h>
#include <Theme/AppFont.h>

#include <OrvikPublishingSDK/MergedLaunchSequence.h>
#include <OrvikPublishingSDK/OrvikLaunchView.h>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {
/// The loader's first colour fill and its icon's side in design points.
constexpr double kLoaderInitialFill = 0.05;
constexpr double kLoaderLogoSize = 128;
}  // namespace

AppLaunchSequence::AppLaunchSequence(std::function<platform::Task<void>()> permissions,
                                     std::function<platform::Task<void>()> preload)
    : permissions_(std::make_shared<AppLaunchStep>(std::move(permissions))),
      preload_(std::make_shared<AppLaunchStep>(std::move(preload))),
      merged_(orvik::MergedLaunchSequence::create({permissions_, preload_})) {}

void AppLaunchSequence::startOn(std::shared_ptr<platform::ui::ViewController> viewController,
                                std::function<void()> completionHandler) {
  merged_->startOn(std::move(viewController), std::move(completionHandler));
}

void AppLaunchSequence::shutdown() {
  permissions_->shutdown();
  preload_->shutdown();
}

decl::AnyView launchWindowContent(std::shared_ptr<orvik::LaunchSequence> sequence) {
  auto launch = decl::AnyView(orvik::OrvikLaunchView(
      onboardingPlacementKey(), std::move(sequence), true,
      [](std::shared_ptr<orvik::OrvikLoaderViewModel> viewModel) {
        return decl::AnyView(OnboardingLaunchLoader(std::move(viewModel), kLoaderInitialFill, kLoaderLogoSize));
      },
      [](orvik::OrvikLaunchScheme) { return decl::AnyView(ContentView()); }));
  // Every button inside fades as it is pressed unless it says otherwise, and text without a font
  // of its own is the app's rounded face at 17 points, medium.
  return launch.overlay(decl::AnyView(ImmersiveOnboardingHost()))
      .buttonStyle(std::make_shared<CompositeFadeStyle>())
      .font(AppFont::appRounded(17, platform::ui::FontWeight::Medium));
}

}  // namespace dotwell
