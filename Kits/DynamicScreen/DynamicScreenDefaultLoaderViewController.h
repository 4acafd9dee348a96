#pragma once
// The loader a screen shows when its host hands in none: a black screen with a large spinning
// indicator; on an error, a "Retry" button over the indicator with the error's text below it,
// and, when the user may close the screen, a close button in the top-left corner that stays
// once shown. Main run loop.
#include <DynamicScreen/DynamicScreenLoader.h>

#include <Platform/UI/Input/ActivityIndicatorView.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/ViewController.h>

#include <functional>
#include <memory>

namespace orvik {

/// "Retry" in white on a blue rounded background that dims while pressed.
class DynamicScreenRetryButton final : public platform::ui::Button {
 public:
  DynamicScreenRetryButton();
  /// The one colour every retry button starts with.
  static const platform::ui::Color& retryBackgroundColor();

 protected:
  void stateDidChange() override;

 private:
  bool hasBackground_ = true;
};

class DynamicScreenDefaultLoaderViewController final : public platform::ui::ViewController, public DynamicScreenLoader {
 public:
  DynamicScreenDefaultLoaderViewController();

  void viewDidLoad() override;

  std::shared_ptr<platform::ui::ViewController> viewController() override { return shared_from_this(); }
  void onLoadStarted() override;
  void onLoadSuccessWithCompletion(std::function<void()> completion) override;
  void onLoadError(std::exception_ptr error, std::function<void()> retryAction) override;
  void showCloseButtonWithCloseAction(std::function<void()> closeAction) override;

  void retryAction();
  void closeAction();

  const std::shared_ptr<platform::ui::ActivityIndicatorView>& loader() const { return loader_; }
  const std::shared_ptr<DynamicScreenRetryButton>& retryButton() const { return retryButton_; }
  const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }
  const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }
  bool didShowRetryButton() const { return didShowRetryButton_; }
  bool didShowCloseButton() const { return didShowCloseButton_; }
  bool didShowErrorLabel() const { return didShowErrorLabel_; }

 private:
  std::shared_ptr<platform::ui::ActivityIndicatorView> loader_;
  std::shared_ptr<DynamicScreenRetryButton> retryButton_;
  std::function<void()> retryActionHandler_;
  std::function<void()> closeCompletion_;
  bool didShowRetryButton_ = false;
  bool didShowCloseButton_ = false;
  bool didShowErrorLabel_ = false;
  std::shared_ptr<platform::ui::Label> errorLabel_;
  std::shared_ptr<platform::ui::Button> closeButton_;
};

}  // namespace orvik
