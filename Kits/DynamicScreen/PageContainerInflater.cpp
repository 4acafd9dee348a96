/*
 * Passes a page container and the screen's weakly held collaborators straight to the renderer's
 * own entry point. It keeps no state and checks nothing, so whatever the renderer returns,
 * including none, reaches the caller unchanged.
 */
#include <DynamicScreen/PageContainerInflater.h>

#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewVC.h>

namespace orvik {

std::shared_ptr<platform::ui::ViewController> PageContainerInflaterWrapper::viewController(
    const PageContainer& pageContainer, std::weak_ptr<NavigationDelegate> navigationDelegate,
    std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate,
    std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener,
    std::weak_ptr<WebViewActivityListener> webViewActivityListener, std::weak_ptr<WebViewContext> webViewContext,
    std::weak_ptr<DynamicViewOperationDelegate> operationDelegate) {
  // Each weak pointer arrives by value and is used once, so it is moved on rather than copied.
  return DynamicView::viewControllerForPageContainer(
      pageContainer, std::move(navigationDelegate), std::move(assetLoaderDelegate),
      std::move(distantAssetActivityListener), std::move(webViewActivityListener), std::move(webViewContext),
      std::move(operationDelegate));
}

}  // namespace orvik
