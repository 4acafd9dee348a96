#pragma once
// The launch views: the root content an app puts into its window. `OrvikLaunchView` decides once
// how the app starts (the onboarding screen with the launch sequence as its extra loading step,
// a splash while the launch sequence runs, or the content at once), shows that phase over the
// whole screen and then the app's content, telling the content builder which phase ran.
// `OrvikLaunchSequenceView` always runs a launch sequence, then shows its content.
//
// While a phase or a server-driven screen loads, the kit drives the app's loader view through one
// observable `OrvikLoaderViewModel`: the kit writes its state, the loader renders it and hands
// control back through the closures the state carries.
//
// Main run loop: bodies, the tasks they start and every write to the view model.
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <DynamicScreen/DynamicScreenLoader.h>

#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform::ui {
class ViewController;
}
namespace platform::ui::decl {
class HostingController;
}

namespace orvik {

enum class OrvikLaunchScheme { onboarding, launchSequence, appContent };

class OrvikLoaderViewModel final : public platform::ui::decl::ObservableObject {
 public:
  struct LoadSuccess {
    std::function<void()> completion;
  };
  struct LoadError {
    std::exception_ptr error;
    std::function<void()> retryAction;
  };
  struct LoadStarted {};
  using LoaderState = std::variant<LoadSuccess, LoadError, LoadStarted>;
  struct Visible {
    std::function<void()> closeAction;
  };
  struct Hidden {};
  using LoaderCloseButtonState = std::variant<Visible, Hidden>;

  OrvikLoaderViewModel();
  platform::Published<LoaderState> state;
  platform::Published<LoaderCloseButtonState> closeButtonState;
};

using OrvikLoaderBuilder = std::function<platform::ui::decl::AnyView(std::shared_ptr<OrvikLoaderViewModel>)>;
using OrvikContentBuilder = std::function<platform::ui::decl::AnyView(OrvikLaunchScheme)>;

/// Reported up the tree by the launch phase shown; the last value wins.
struct LaunchSchemePreferenceKey {
  using Value = OrvikLaunchScheme;
  static Value defaultValue() { return OrvikLaunchScheme::appContent; }
  static void reduce(Value& value, const Value& next) { value = next; }
};

struct OrvikLaunchView : platform::ui::decl::View<OrvikLaunchView> {
  struct Onboarding {
    std::string placementKey;
    std::shared_ptr<LaunchSequence> launchSequence;
  };
  struct Splash {
    std::shared_ptr<LaunchSequence> launchSequence;
  };
  using Content = std::variant<Onboarding, Splash>;

  static constexpr const char* kNoContentMessage = "Should not happen, in that case, isShown should be false.";

  /// The launch content is chosen here: the onboarding while "OrvikOnboardingShown" is unset (the
  /// runtime must exist then), else the splash when a sequence is given, else none.
  OrvikLaunchView(std::optional<std::string> onboardingPlacementKey, std::shared_ptr<LaunchSequence> launchSequence,
                  bool showHomeIndicator, OrvikLoaderBuilder loader, OrvikContentBuilder appContent);
  /// Without a loader: the black splash, and the presenter's default loader for the onboarding.
  OrvikLaunchView(std::optional<std::string> onboardingPlacementKey, std::shared_ptr<LaunchSequence> launchSequence,
                  bool showHomeIndicator, OrvikContentBuilder appContent);

  platform::ui::decl::AnyView body() const;
  static std::optional<Content> chooseContent(const std::optional<std::string>& onboardingPlacementKey,
                                              const std::shared_ptr<LaunchSequence>& launchSequence);

  std::optional<Content> launchViewContent;
  /// True only while there is launch content (kept by the tree after the first build).
  platform::ui::decl::State<bool> isShown{launchViewContent.has_value()};
  platform::ui::decl::State<OrvikLaunchScheme> path{OrvikLaunchScheme::appContent};
  bool showHomeIndicator = true;
  OrvikLoaderBuilder loader;
  OrvikContentBuilder appContent;
};

struct OrvikLaunchSequenceView : platform::ui::decl::View<OrvikLaunchSequenceView> {
  OrvikLaunchSequenceView(std::shared_ptr<LaunchSequence> launchSequence,
                          std::function<platform::ui::decl::AnyView()> loader,
                          std::function<platform::ui::decl::AnyView()> content);
  OrvikLaunchSequenceView(std::shared_ptr<LaunchSequence> launchSequence,
                          std::function<platform::ui::decl::AnyView()> content);
  platform::ui::decl::AnyView body() const;

  platform::ui::decl::State<bool> isShown{true};
  std::shared_ptr<LaunchSequence> launchSequence;
  std::function<platform::ui::decl::AnyView()> loader;
  std::function<platform::ui::decl::AnyView()> content;
};

/// Runs a launch sequence on the controller that hosts it, under the app's loader (through a view
/// model) or the black splash, then sets `isShown` to false (after the loader's exit).
struct LaunchSequenceView : platform::ui::decl::View<LaunchSequenceView> {
  LaunchSequenceView(platform::ui::decl::Binding<bool> isShown, std::shared_ptr<LaunchSequence> launchSequence,
                     OrvikLoaderBuilder loader);
  platform::ui::decl::AnyView body() const;

  platform::ui::decl::State<std::shared_ptr<OrvikLoaderViewModel>> loaderVM;
  platform::ui::decl::Binding<bool> isShown;
  std::shared_ptr<LaunchSequence> launchSequence;
  OrvikLoaderBuilder loader;
};

/// The onboarding screen of a placement, embedded, with the launch sequence as its extra loading
/// step; ends the launch phase when the screen ends.
struct OnboardingView : platform::ui::decl::View<OnboardingView> {
  OnboardingView(platform::ui::decl::Binding<bool> shown, std::string key, std::shared_ptr<LaunchSequence> sequence,
                 bool showIndicator, OrvikLoaderBuilder loaderBuilder)
      : isShown(std::move(shown)),
        placementKey(std::move(key)),
        launchSequence(std::move(sequence)),
        showHomeIndicator(showIndicator),
        loader(std::move(loaderBuilder)) {}
  platform::ui::decl::Binding<bool> isShown;
  std::string placementKey;
  std::shared_ptr<LaunchSequence> launchSequence;
  bool showHomeIndicator = true;
  OrvikLoaderBuilder loader;
  platform::ui::decl::AnyView body() const;
};

/// Any placement's screen, embedded; dismissal allowed; ends by setting `isShown` to false.
struct DynamicScreenView : platform::ui::decl::View<DynamicScreenView> {
  DynamicScreenView(platform::ui::decl::Binding<bool> shown, std::string key, bool showIndicator,
                    OrvikLoaderBuilder loaderBuilder)
      : isShown(std::move(shown)),
        placementKey(std::move(key)),
        showHomeIndicator(showIndicator),
        loader(std::move(loaderBuilder)) {}
  platform::ui::decl::Binding<bool> isShown;
  std::string placementKey;
  bool showHomeIndicator = true;
  OrvikLoaderBuilder loader;
  platform::ui::decl::AnyView body() const;
};

/// Presents a placement's screen over `content` as a full-screen cover while `isShown` holds; the
/// screen's end sets it back to false and the cover goes. Presenting again makes a new screen.
struct DynamicScreenViewModifier : platform::ui::decl::View<DynamicScreenViewModifier> {
  DynamicScreenViewModifier(platform::ui::decl::AnyView modified, platform::ui::decl::Binding<bool> shown,
                            std::string key, bool showIndicator, OrvikLoaderBuilder loaderBuilder)
      : content(std::move(modified)),
        isShown(std::move(shown)),
        placementKey(std::move(key)),
        showHomeIndicator(showIndicator),
        loader(std::move(loaderBuilder)) {}
  platform::ui::decl::AnyView content;
  platform::ui::decl::Binding<bool> isShown;
  std::string placementKey;
  bool showHomeIndicator = true;
  OrvikLoaderBuilder loader;
  platform::ui::decl::AnyView body() const;
};

/// The view operation: `content` with `DynamicScreenViewModifier`; without a loader builder the
/// screen shows the presenter's default loader.
platform::ui::decl::AnyView dynamicScreen(platform::ui::decl::AnyView content,
                                          platform::ui::decl::Binding<bool> isPresented, std::string placementKey,
                                          bool showHomeIndicator, OrvikLoaderBuilder loader = {});

/// The app's loader view as a server-driven screen's loader.
class DynamicScreenLoaderViewAdapter final : public DynamicScreenLoader {
 public:
  explicit DynamicScreenLoaderViewAdapter(const OrvikLoaderBuilder& loader);
  std::shared_ptr<platform::ui::ViewController> viewController() override { return viewController_; }
  void onLoadStarted() override;
  void onLoadSuccessWithCompletion(std::function<void()> completion) override;
  void onLoadError(std::exception_ptr error, std::function<void()> retryAction) override;
  void showCloseButtonWithCloseAction(std::function<void()> closeAction) override;
  const std::shared_ptr<OrvikLoaderViewModel>& viewModel() const { return viewModel_; }

 private:
  std::shared_ptr<OrvikLoaderViewModel> viewModel_;
  std::shared_ptr<platform::ui::ViewController> viewController_;
};

/// Reports, once, the view controller that hosts the view it is the background of.
platform::ui::decl::AnyView ViewControllerResolver(std::function<void(platform::ui::ViewController&)> onResolve);

/// `content` with a zero-sized `ViewControllerResolver` behind it: `callback` hears, once, the
/// view controller that hosts `content`.
struct ViewControllerReaderModifier : platform::ui::decl::View<ViewControllerReaderModifier> {
  ViewControllerReaderModifier(platform::ui::decl::AnyView modified,
                               std::function<void(platform::ui::ViewController&)> onRead)
      : content(std::move(modified)), callback(std::move(onRead)) {}
  platform::ui::decl::AnyView content;
  std::function<void(platform::ui::ViewController&)> callback;
  platform::ui::decl::AnyView body() const;
};

}  // namespace orvik
