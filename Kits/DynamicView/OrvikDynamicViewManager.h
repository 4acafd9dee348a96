#pragma once
// The renderer's entry point: builds the page container controller for the presenter and keeps
// what every page container of the process shares, the one user-status handler and the one
// video cache. Exactly one per process (`instance`, made once; safe to ask for from any thread);
// its operations run on the main run loop.
#include <DynamicView/DynamicViewVC.h>

#include <memory>

namespace orvik {

class PageContainer;
class StatusHandler;
class VideoCache;

class OrvikDynamicViewManager {
 public:
  static OrvikDynamicViewManager& instance();
  /// Tests: a fresh status handler and video cache.
  static void resetForTesting();

  const std::shared_ptr<StatusHandler>& statusHandler() const { return statusHandler_; }
  const std::shared_ptr<VideoCache>& videoCache() const { return videoCache_; }
  void setVideoCache(std::shared_ptr<VideoCache> cache) { videoCache_ = std::move(cache); }

  /// A new controller with the source "", the shared status handler and video cache and the
  /// given delegates; none when the container gives no slide.
  std::shared_ptr<DynamicViewVC> viewControllerForPageContainer(
      const PageContainer& pageContainer, std::weak_ptr<NavigationDelegate> navigationDelegate,
      std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate,
      std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener,
      std::weak_ptr<WebViewActivityListener> webViewActivityListener, std::weak_ptr<WebViewContext> webViewContext,
      std::weak_ptr<DynamicViewOperationDelegate> operationDelegate);
  /// Registered first, then validated; every page container sees the change at once.
  void updateRegistrationStatusWithValue(bool value, bool isValidated);

 private:
  OrvikDynamicViewManager();

  std::shared_ptr<StatusHandler> statusHandler_;
  std::shared_ptr<VideoCache> videoCache_;
};

}  // namespace orvik
