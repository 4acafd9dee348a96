#pragma once
// The renderer's front door: one process-wide object holding the services the host lends to every
// server-driven screen. The embedded-element provider, token providers and survey repository are
// held strongly; the delegates weakly (a delegate that is gone makes the renderer's calls to it do
// nothing and answer empty values). The user agent is read when a video or web element is made,
// the orientation masks when a page-container controller is asked for its orientations.
//
// `shared()` is safe from any thread (made once); the setters and getters take no lock and are
// used on the main run loop.
#include <DynamicView/DynamicViewHostDelegates.h>
#include <DynamicView/EmbeddedUIElement.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvik {

class DistantAssetActivityListener;
class DistantAssetLoaderDelegate;
class DynamicViewOperationDelegate;
class DynamicViewVC;
class NavigationDelegate;
class PageContainer;
class WebViewActivityListener;
class WebViewContext;

class DynamicView {
 public:
  static DynamicView& shared();

  /// Forwards unchanged to `OrvikDynamicViewManager::instance()`: the page container's
  /// controller, or none.
  static std::shared_ptr<DynamicViewVC> viewControllerForPageContainer(
      const PageContainer& pageContainer, std::weak_ptr<NavigationDelegate> navigationDelegate,
      std::weak_ptr<DistantAssetLoaderDelegate> assetLoaderDelegate,
      std::weak_ptr<DistantAssetActivityListener> distantAssetActivityListener,
      std::weak_ptr<WebViewActivityListener> webViewActivityListener, std::weak_ptr<WebViewContext> webViewContext,
      std::weak_ptr<DynamicViewOperationDelegate> operationDelegate);
  /// Forwards both flags, in this order, to the manager's shared user status.
  static void updateRegistrationStatusWithValue(bool value, bool isValidated);
  /// Tests: forget every service.
  static void resetForTesting();

  const std::shared_ptr<EmbeddedUIElementsProvider>& embeddedUIElementsProvider() const {
    return embeddedUIElementsProvider_;
  }
  void setEmbeddedUIElementsProvider(std::shared_ptr<EmbeddedUIElementsProvider> p) {
    embeddedUIElementsProvider_ = std::move(p);
  }
  const std::shared_ptr<DynamicViewFacebookTokenProvider>& facebookTokenProvider() const {
    return facebookTokenProvider_;
  }
  void setFacebookTokenProvider(std::shared_ptr<DynamicViewFacebookTokenProvider> p) {
    facebookTokenProvider_ = std::move(p);
  }
  const std::shared_ptr<DynamicViewGoogleTokenProvider>& googleTokenProvider() const { return googleTokenProvider_; }
  void setGoogleTokenProvider(std::shared_ptr<DynamicViewGoogleTokenProvider> p) {
    googleTokenProvider_ = std::move(p);
  }
  const std::shared_ptr<DynamicViewSurveyRepository>& surveyRepository() const { return surveyRepository_; }
  void setSurveyRepository(std::shared_ptr<DynamicViewSurveyRepository> r) { surveyRepository_ = std::move(r); }

  std::shared_ptr<DynamicViewLoginDelegate> loginDelegate() const { return loginDelegate_.lock(); }
  void setLoginDelegate(std::weak_ptr<DynamicViewLoginDelegate> d) { loginDelegate_ = std::move(d); }
  std::shared_ptr<DynamicViewProfileDelegate> profileDelegate() const { return profileDelegate_.lock(); }
  void setProfileDelegate(std::weak_ptr<DynamicViewProfileDelegate> d) { profileDelegate_ = std::move(d); }
  std::shared_ptr<DynamicViewAssetsDelegate> assetsDelegate() const { return assetsDelegate_.lock(); }
  void setAssetsDelegate(std::weak_ptr<DynamicViewAssetsDelegate> d) { assetsDelegate_ = std::move(d); }
  std::shared_ptr<DynamicViewUserPermissionDelegate> userPermissionDelegate() const {
    return userPermissionDelegate_.lock();
  }
  void setUserPermissionDelegate(std::weak_ptr<DynamicViewUserPermissionDelegate> d) {
    userPermissionDelegate_ = std::move(d);
  }
  std::shared_ptr<DynamicViewTrackingInfoDelegate> trackingInfoDelegate() const { return trackingInfoDelegate_.lock(); }
  void setTrackingInfoDelegate(std::weak_ptr<DynamicViewTrackingInfoDelegate> d) {
    trackingInfoDelegate_ = std::move(d);
  }
  std::shared_ptr<DynamicViewErrorLogDelegate> errorLogDelegate() const { return errorLogDelegate_.lock(); }
  void setErrorLogDelegate(std::weak_ptr<DynamicViewErrorLogDelegate> d) { errorLogDelegate_ = std::move(d); }

  const std::string& userAgent() const { return userAgent_; }
  void setUserAgent(std::string agent) { userAgent_ = std::move(agent); }
  /// Page-container view name → interface orientation mask (2 portrait, 24 landscape).
  const std::map<std::string, std::uint64_t>& orientationMask() const { return orientationMask_; }
  void setOrientationMask(std::map<std::string, std::uint64_t> mask) { orientationMask_ = std::move(mask); }

 private:
  DynamicView() = default;

  std::shared_ptr<EmbeddedUIElementsProvider> embeddedUIElementsProvider_;
  std::shared_ptr<DynamicViewFacebookTokenProvider> facebookTokenProvider_;
  std::shared_ptr<DynamicViewGoogleTokenProvider> googleTokenProvider_;
  std::shared_ptr<DynamicViewSurveyRepository> surveyRepository_;
  std::weak_ptr<DynamicViewLoginDelegate> loginDelegate_;
  std::weak_ptr<DynamicViewProfileDelegate> profileDelegate_;
  std::weak_ptr<DynamicViewAssetsDelegate> assetsDelegate_;
  std::weak_ptr<DynamicViewUserPermissionDelegate> userPermissionDelegate_;
  std::weak_ptr<DynamicViewTrackingInfoDelegate> trackingInfoDelegate_;
  std::weak_ptr<DynamicViewErrorLogDelegate> errorLogDelegate_;
  std::string userAgent_;
  std::map<std::string, std::uint64_t> orientationMask_;
};

}  // namespace orvik
