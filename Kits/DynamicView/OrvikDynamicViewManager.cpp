/*
 * Hands out the single manager and uses it to wire each new page container controller to the
 * process-wide status handler and video cache. Both shared objects are made with the manager,
 * passed into every controller it builds, and reached again when a registration change is pushed
 * to the handler. The delegates stay weak throughout, so the manager keeps none of them alive.
 */
#include <DynamicView/OrvikDynamicViewManager.h>

#include <DynamicView/OrvikVideoPlayerView.h>
#include <DynamicView/StatusHandler.h>

namespace orvik {

OrvikDynamicViewManager::OrvikDynamicViewManager()
    : statusHandler_(std::make_shared<StatusHandler>()), videoCache_(std::make_shared<VideoCache>()) {}

OrvikDynamicViewManager& OrvikDynamicViewManager::instance() {
  static OrvikDynamicViewManager manager;  // made once, thread-safe
  return manager;
}

// Assigns into the one static object instead of replacing it, so references taken from
// `instance()` stay valid. A shared pointer copied earlier still points at the old handler or
// cache.
void OrvikDynamicViewManager::resetForTesting() { instance() = OrvikDynamicViewManager(); }

std::shared_ptr<DynamicViewVC> OrvikDynamicViewManager::viewControllerForPageContainer(
    const PageContainer& pageContainer, std::weak_ptr<NavigationDelegate> navigationDelegate,
    std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate,
    std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener,
    std::weak_ptr<WebViewActivityListener> webViewActivityListener, std::weak_ptr<WebViewContext> webViewContext,
    std::weak_ptr<DynamicViewOperationDelegate> operationDelegate) {
  // The cache is the one held at this moment, so `setVideoCache` must come first for a controller
  // to receive the new one.
  return DynamicViewVC::initWithPageContainer(pageContainer, "", statusHandler_, videoCache_,
                                              {.navigationDelegate = std::move(navigationDelegate),
                                               .assetLoaderDelegate = std::move(assetLoaderDelegate),
                                               .distantAssetActivityListener = std::move(distantAssetActivityListener),
                                               .webViewActivityListener = std::move(webViewActivityListener),
                                               .webViewContext = std::move(webViewContext),
                                               .operationDelegate = std::move(operationDelegate)});
}

void OrvikDynamicViewManager::updateRegistrationStatusWithValue(bool value, bool isValidated) {
  statusHandler_->updateIsRegisteredStatusWithValue(value);
  statusHandler_->updateIsValidatedStatusWithValue(isValidated);
}

}  // namespace orvik
