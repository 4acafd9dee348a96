#pragma once
// The host's loading screen as the presenter's loader: a view controller of the host that adopts
// `OrvikPublishingSDKLoader`, to which every loader call is forwarded. Main run loop only.
#include <DynamicScreen/DynamicScreenLoader.h>

#include <exception>
#include <functional>
#include <memory>

namespace orvik {

/// The first two calls of a host's loading screen.
class OrvikPublishingSDKSplashLoader {
 public:
  virtual ~OrvikPublishingSDKSplashLoader() = default;
  virtual void onLoadStarted() = 0;
  virtual void onLoadSuccessWithCompletion(std::function<void()> completion) = 0;
};

/// What a host's loading view controller adopts.
class OrvikPublishingSDKLoader : public OrvikPublishingSDKSplashLoader {
 public:
  virtual void onLoadErrorWithError(std::exception_ptr error, std::function<void()> retryActionHandler) = 0;
  virtual void showCloseButtonWithCloseCompletion(std::function<void()> closeCompletion) = 0;
};

class DynamicScreenLoaderAdapter final : public DynamicScreenLoader {
 public:
  /// None when the host passed no loader, or a controller that does not adopt the protocol.
  static std::shared_ptr<DynamicScreenLoaderAdapter> make(std::shared_ptr<platform::ui::ViewController> loader);

  std::shared_ptr<platform::ui::ViewController> viewController() override;
  void onLoadStarted() override;
  void onLoadSuccessWithCompletion(std::function<void()> completion) override;
  void onLoadError(std::exception_ptr error, std::function<void()> retryAction) override;
  void showCloseButtonWithCloseAction(std::function<void()> closeAction) override;

 private:
  DynamicScreenLoaderAdapter(std::shared_ptr<platform::ui::ViewController> controller,
                             std::shared_ptr<OrvikPublishingSDKLoader> psdkLoader)
      : controller_(std::move(controller)), psdkLoader_(std::move(psdkLoader)) {}

  std::shared_ptr<platform::ui::ViewController> controller_;
  std::shared_ptr<OrvikPublishingSDKLoader> psdkLoader_;
};

}  // namespace orvik
