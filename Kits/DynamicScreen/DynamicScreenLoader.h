#pragma once
// The loading screen the presenter shows while a server-driven screen loads: its controller, the
// start, the success (with what to run once the loader has finished), an error with a retry, and
// a close button.
#include <exception>
#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

namespace orvik {

/// Main run loop only.
class DynamicScreenLoader {
 public:
  virtual ~DynamicScreenLoader() = default;
  virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
  virtual void onLoadStarted() = 0;
  virtual void onLoadSuccessWithCompletion(std::function<void()> completion) = 0;
  virtual void onLoadError(std::exception_ptr error, std::function<void()> retryAction) = 0;
  virtual void showCloseButtonWithCloseAction(std::function<void()> closeAction) = 0;
};

}  // namespace orvik
