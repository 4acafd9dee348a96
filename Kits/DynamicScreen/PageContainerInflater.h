#pragma once
// The seam through which a screen asks the renderer for a page container's view controller. The
// renderer holds the screen-side objects weakly. Main run loop.
#include <memory>

namespace platform::ui {
class ViewController;
}

namespace orvik {

class DistantAssetActivityListener;
class DistantAssetLoaderDelegate;
class DynamicViewOperationDelegate;
class NavigationDelegate;
class PageContainer;
class WebViewActivityListener;
class WebViewContext;

class PageContainerInflater {
 public:
  virtual ~PageContainerInflater() = default;
  /// The page container's controller, or none when the renderer cannot build it.
  virtual std::shared_ptr<platform::ui::ViewController> viewController(
      const PageContainer& pageContainer, std::weak_ptr<NavigationDelegate> navigationDelegate,
      std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate,
      std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener,
      std::weak_ptr<WebViewActivityListener> webViewActivityListener, std::weak_ptr<WebViewContext> webViewContext,
      std::weak_ptr<DynamicViewOperationDelegate> operationDelegate) = 0;
};

/// The renderer's own inflation (`DynamicView::viewControllerForPageContainer`).
class PageContainerInflaterWrapper final : public PageContainerInflater {
 public:
  std::shared_ptr<platform::ui::ViewController> viewController(
      const PageContainer& pageContainer, std::weak_ptr<NavigationDelegate> navigationDelegate,
      std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate,
      std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener,
      std::weak_ptr<WebViewActivityListener> webViewActivityListener, std::weak_ptr<WebViewContext> webViewContext,
      std::weak_ptr<DynamicViewOperationDelegate> operationDelegate) override;
};

}  // namespace orvik
