#pragma once
// The loader the publishing kits' launch view shows while the server-driven onboarding and the
// app's launch sequence load: the app icon in grey, revealed in colour from the left as a
// progress bar. On coming on screen the colour grows over the whole icon in 2 s, so no grey band
// stays beside it while the launch waits (the consent form, the tracking prompt); on success it
// completes (at once when already whole) and 0.3 s later, if the state is still a success, hands
// over to the onboarding by calling the success's completion. A load error shows a retry button under the icon (the kit's retry
// action; nothing is reset) and is written to the log and the crash-report context each time the
// error's text turns up: once on coming on screen, then on every change to another text.
//
// Lengths are design points times the scale of the loader's own size (height / 812 on wide
// shapes, width / 375 on tall ones).
//
// Descriptions are built and used on the main run loop; the hand-over runs there too.
#include <OrvikPublishingSDK/OrvikLaunchView.h>

#include <AppContext/CrashContext.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

struct OnboardingLaunchLoader : platform::ui::decl::View<OnboardingLaunchLoader> {
  static constexpr double kRevealedFill = 1;
  /// The whole icon too, as a value the reveal's own target is not, so that a success during the
  /// reveal completes it in `kCompleteSeconds` instead of leaving the 2-second animation to run
  /// (the overshoot is a millionth of the icon's side).
  static constexpr double kCompletedFill = 1 + 1e-6;
  static constexpr double kRevealSeconds = 2;
  static constexpr double kCompleteSeconds = 0.3;
  /// The component its errors are recorded under.
  static constexpr std::string_view kErrorComponent = "OrvikLaunchView";

  platform::ui::decl::ObservedObject<orvik::OrvikLoaderViewModel> viewModel;
  platform::ui::decl::State<double> fill;
  double logoSize;

  OnboardingLaunchLoader(std::shared_ptr<orvik::OrvikLoaderViewModel> model, double initialFill, double logoSide)
      : viewModel(std::move(model)), fill(initialFill), logoSize(logoSide) {}
  platform::ui::decl::AnyView body() const;

  /// A load error as the platform's error object shows it: the screens' own errors under their
  /// type's domain with the case as the code, anything else as the crash context reads it.
  static ReportedError reportedError(const std::exception_ptr& error);
  /// "domain:code:description" of the state's error; none in any other state.
  static std::optional<std::string> errorText(const orvik::OrvikLoaderViewModel::LoaderState& state);
};

}  // namespace dotwell
