#pragma once
// The presenter's view of its wireframe: the one place that takes a screen away again, and the
// source of what a screen opened by navigation inherits (the host's identity and dismissal).
// Also the screen-side interfaces between presenter and view controller. Main run loop.
#include <DynamicScreen/DynamicScreenHost.h>

#include <DynamicScreenCore/DynamicScreenError.h>
#include <DynamicScreenCore/PageContainer.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform::ui {
class ViewController;
}

namespace orvik {

/// How a screen's flow ended, as the host's dismissal closure answers it. An option set.
struct DynamicScreenExitStatus {
  std::uint64_t rawValue = 0;

  static constexpr DynamicScreenExitStatus finishedOnboarding() { return {1}; }
  constexpr bool contains(DynamicScreenExitStatus member) const {
    return (rawValue & member.rawValue) == member.rawValue;
  }
  constexpr DynamicScreenExitStatus operator|(DynamicScreenExitStatus other) const {
    return {rawValue | other.rawValue};
  }
  friend bool operator==(const DynamicScreenExitStatus&, const DynamicScreenExitStatus&) = default;
};

/// Transition style 1 means no animation; every other value means animated.
constexpr bool isAnimatedTransition(std::uint64_t transitionStyle) { return transitionStyle != 1; }

class DynamicScreenRouter {
 public:
  using ExitStatusHandler = std::function<void(DynamicScreenExitStatus)>;
  virtual ~DynamicScreenRouter() = default;
  virtual void dismiss(const std::shared_ptr<platform::ui::ViewController>& viewController,
                       bool didDisplayPageContainer, std::uint64_t transitionStyle,
                       ExitStatusHandler exitStatusHandler) = 0;
  /// The router of a screen opened by navigation from this one: the same host closure behind a
  /// once-only flag of its own, and the same host parameters.
  virtual std::shared_ptr<DynamicScreenRouter> makeNavigationRouter() const = 0;
  virtual const DynamicScreenHostParameters& hostParameters() const = 0;
};

/// Thrown by `showPageContainer` when the renderer builds no controller for the container.
class DynamicScreenViewInterfaceError : public std::runtime_error {
 public:
  enum class Case { pageContainerCantBeInflated };
  DynamicScreenViewInterfaceError() : std::runtime_error("the page container could not be inflated") {}
  Case errorCase() const { return Case::pageContainerCantBeInflated; }
};

/// The screen's view controller as the presenter drives it.
class DynamicScreenViewInterface {
 public:
  virtual ~DynamicScreenViewInterface() = default;
  virtual void showLoader() = 0;
  virtual void setSupportedOrientation(Orientation orientation) = 0;
  /// Throws DynamicScreenViewInterfaceError.
  virtual void showPageContainer(const std::shared_ptr<const PageContainer>& pageContainer) = 0;
  virtual void showLoadingError(const DynamicScreenError& error, bool allowDismiss) = 0;
  virtual void updateViewForRegistrationStatus(bool isRegistered, bool isValidated) = 0;
  /// The controller itself, for presenting, dismissing and the loading steps.
  virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
};

/// The presenter as the view controller calls it.
class DynamicScreenEventHandler {
 public:
  virtual ~DynamicScreenEventHandler() = default;
  virtual const std::string& placementKey() const = 0;
  virtual const std::string& pageContainerId() const = 0;
  virtual void onViewDidLoad() = 0;
  virtual void onViewDidAppear() = 0;
  virtual void onRetryRequested() = 0;
  virtual void onCloseRequested() = 0;
};

}  // namespace orvik
