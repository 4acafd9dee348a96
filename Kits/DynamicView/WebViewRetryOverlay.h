#pragma once
// The full-size view shown over a web page that failed to load: the "wifi.slash" symbol and a
// message in the middle, a retry button near the bottom and, only when a close action is given,
// a close button in the top leading corner (both inside the safe area). Its texts and actions
// are fixed at creation; showing and hiding it is the creator's business. Main run loop.
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/View.h>

#include <functional>
#include <memory>
#include <string>

namespace orvik {

class WebViewRetryOverlay : public platform::ui::View {
 public:
  using Action = std::function<void()>;

  /// `retryAction` is required; without `closeAction` there is no close button.
  WebViewRetryOverlay(std::string retryTitle, std::string retryButtonText, Action retryAction, Action closeAction = {});

  const std::string& retryTitle() const { return retryTitle_; }
  const std::string& retryButtonText() const { return retryButtonText_; }
  bool hasCloseAction() const { return static_cast<bool>(closeAction_); }

  void onRetry();
  void onClose();

  const std::shared_ptr<platform::ui::Button>& retryButton() const { return retryButton_; }
  /// nullptr without a close action.
  const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;

 private:
  std::string retryTitle_;
  std::string retryButtonText_;
  Action retryAction_;
  Action closeAction_;
  std::shared_ptr<platform::ui::View> symbolView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> retryButton_;
  std::shared_ptr<platform::ui::Button> closeButton_;
};

}  // namespace orvik
