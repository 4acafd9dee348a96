#include <DynamicView/DynamicView.h>

#include <DynamicView/OrvikDynamicViewManager.h>

namespace orvik {

DynamicView& DynamicView::shared() {
  // Never destroyed: its delegates hold the publishing runtime, whose teardown joins work through
  // the main loop; run from static destruction, that would run the app's jobs after the objects
  // they use are gone. What it holds at exit is left to the system.
  static DynamicView* const instance = new DynamicView();  // made once, thread-safe
  return *instance;
}

void DynamicView::resetForTesting() { shared() = DynamicView(); }

std::shared_ptr<DynamicViewVC> DynamicView::viewControllerForPageContainer(
    const PageContainer& pageContainer, std::weak_ptr<NavigationDelegate> navigationDelegate,
    std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate,
    std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener,
    std::weak_ptr<WebViewActivityListener> webViewActivityListener, std::weak_ptr<WebViewContext> webViewContext,
    std::weak_ptr<DynamicViewOperationDelegate> operationDelegate) {
  return OrvikDynamicViewManager::instance().viewControllerForPageContainer(
      pageContainer, std::move(navigationDelegate), std::move(assetLoaderDelegate),
      std::move(distantAssetActivityListener), std::move(webViewActivityListener), std::move(webViewContext),
      std::move(operationDelegate));
}

void DynamicView::updateRegistrationStatusWithValue(bool value, bool isValidated) {
  OrvikDynamicViewManager::instance().updateRegistrationStatusWithValue(value, isValidated);
}

}  // namespace orvik
