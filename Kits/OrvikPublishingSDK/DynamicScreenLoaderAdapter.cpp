/*
 * Wraps a host's loading view controller so that the screen presenter can drive it, forwarding
 * loader calls on the main loop and guarding callbacks that may be empty.
 */
#include <OrvikPublishingSDK/DynamicScreenLoaderAdapter.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Views/ViewController.h>

namespace orvik {

std::shared_ptr<DynamicScreenLoaderAdapter> DynamicScreenLoaderAdapter::make(
    std::shared_ptr<platform::ui::ViewController> loader) {
  // Casting a null pointer gives null, so a missing loader and a non-adopting controller both
  // leave by the same return.
  auto psdkLoader = std::dynamic_pointer_cast<OrvikPublishingSDKLoader>(loader);
  if (!psdkLoader) return nullptr;
  // Both pointers share ownership of one object, seen once as a controller and once as a loader.
  return std::shared_ptr<DynamicScreenLoaderAdapter>(new DynamicScreenLoaderAdapter(std::move(loader), psdkLoader));
}

std::shared_ptr<platform::ui::ViewController> DynamicScreenLoaderAdapter::viewController() {
  platform::assertOnMainLoop();
  return controller_;
}

void DynamicScreenLoaderAdapter::onLoadStarted() {
  platform::assertOnMainLoop();
  psdkLoader_->onLoadStarted();
}

void DynamicScreenLoaderAdapter::onLoadSuccessWithCompletion(std::function<void()> completion) {
  platform::assertOnMainLoop();
  // Calling an empty std::function throws, so the host receives a wrapper it can call even when
  // the presenter gave no completion.
  psdkLoader_->onLoadSuccessWithCompletion([completion = std::move(completion)] {
    if (completion) completion();
  });
}

void DynamicScreenLoaderAdapter::onLoadError(std::exception_ptr error, std::function<void()> retryAction) {
  platform::assertOnMainLoop();
  psdkLoader_->onLoadErrorWithError(std::move(error), [retryAction = std::move(retryAction)] {
    if (retryAction) retryAction();
  });
}

void DynamicScreenLoaderAdapter::showCloseButtonWithCloseAction(std::function<void()> closeAction) {
  platform::assertOnMainLoop();
  psdkLoader_->showCloseButtonWithCloseCompletion([closeAction = std::move(closeAction)] {
    if (closeAction) closeAction();
  });
}

}  // namespace orvik
