#pragma once
// The heart of one server-driven screen. Until the first page shows it announces the placement
// request, takes a held configuration or fetches one (after the app's one-time network access
// request), extracts the page container for its destination, arms the asset and web-page
// tracking, starts asset preloading, runs the host's extra loading steps once each, waits until
// the user's registration status is known, and has its view inflate and show the page container.
// Every outcome is a placement or flow event, a metric sample and a log line; every failure ends
// in the view's error state with a retry. Once shown it answers the renderer: navigation (opening
// a pushed screen, closing, returning to the app), page, element, asset and web-page reports, and
// the operations pages start. When it goes it sends the flow's "stopped" event.
//
// The view controller owns the presenter and is held weakly by it; the tasks of a held
// configuration and of a received one keep the presenter alive until they end, the configuration
// request holds it weakly. The waits for network access and for the registration check are
// bounded (`waitLimit`): past it loading goes on with a warning, so no screen shows a loader
// forever. Bad calls from pages or the renderer (an operation before the flow starts, an unknown
// provider or permission value, a result without a chain) are logged and dropped.
//
// Main run loop only.
#include <DynamicScreen/AdditionalDynamicScreenLoadingStep.h>
#include <DynamicScreen/AssetLoader.h>
#include <DynamicScreen/DistantAssetActivityListenerImpl.h>
#include <DynamicScreen/DynamicScreenEvent.h>
#include <DynamicScreen/DynamicScreenHost.h>
#include <DynamicScreen/DynamicScreenInteractors.h>
#include <DynamicScreen/DynamicScreenRouter.h>
#include <DynamicScreen/PageContainerInflater.h>
#include <DynamicScreen/UserStatusProvider.h>
#include <DynamicScreen/WebViewActivityListenerImpl.h>

#include <DynamicView/ScreenDelegates.h>
#include <Primitives/LogLevel.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Task.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

class DynamicScreenPresenter : public WebViewContext,
                               public WebViewActivityListener,
                               public NavigationDelegate,
                               public DistantAssetLoaderDelegate,
                               public DistantAssetActivityListener,
                               public DynamicScreenEventHandler,
                               public DynamicViewOperationDelegate,
                               public std::enable_shared_from_this<DynamicScreenPresenter> {
 public:
  static constexpr std::chrono::seconds kDefaultWaitLimit{30};

  /// The presenter's collaborators, in the order the wireframe builds them.
  struct Dependencies {
    std::shared_ptr<DynamicScreenRouter> router{};
    std::shared_ptr<DynamicScreenDestinationProvider> destinationProvider{};
    std::shared_ptr<DynamicScreenPageContainerExtractor> pageContainerExtractor{};
    std::shared_ptr<DynamicConfigurationProvider> configurationProvider{};
    std::shared_ptr<UserStatusProvider> userStatusProvider{};
    std::shared_ptr<DistantAssetPerformanceTracker> distantAssetPerformanceTracker{};
    std::shared_ptr<DynamicScreenEventDelegate> eventSender{};
    std::shared_ptr<NavigationContextProvider> navigationContextProvider{};
    std::shared_ptr<InitialOrientationProvider> initialOrientationProvider{};
    std::shared_ptr<AssetLoader> assetLoader{};
    std::shared_ptr<DistantAssetActivityListener> distantAssetActivityListener{};
    std::shared_ptr<WebViewActivityListenerImpl> webViewActivityListener{};
    std::shared_ptr<AppTrackingRequestProvider> appTrackingProvider{};
    std::shared_ptr<OperationChainContextProvider> operationChainContextProvider{};
    std::shared_ptr<const AppManifestProvider> appManifestProvider{};
    std::shared_ptr<NetworkAccessProvider> networkAccessProvider{};
    std::vector<std::shared_ptr<AdditionalDynamicScreenLoadingStep>> additionalLoadingSteps{};
    std::shared_ptr<DynamicScreenMetricsManager> dynamicScreenMetricsManager{};
    /// The renderer seam the screen's view controller inflates with; screens opened by
    /// navigation use the same one.
    std::shared_ptr<PageContainerInflater> inflater{};
    /// How long the network-access and registration waits may last.
    std::chrono::nanoseconds waitLimit = kDefaultWaitLimit;
  };

  /// Logs the "initialized" line.
  static std::shared_ptr<DynamicScreenPresenter> make(Dependencies dependencies);
  ~DynamicScreenPresenter() override;

  /// Set by the wireframe once the view controller exists; held weakly.
  void setView(std::weak_ptr<DynamicScreenViewInterface> view) { view_ = std::move(view); }
  std::shared_ptr<DynamicScreenViewInterface> view() const { return view_.lock(); }
  const std::shared_ptr<PageContainerInflater>& inflater() const { return deps_.inflater; }
  const std::shared_ptr<NavigationContextProvider>& navigationContext() const {
    return deps_.navigationContextProvider;
  }

  // ---- DynamicScreenEventHandler ------------------------------------------------------------
  const std::string& placementKey() const override { return placementKey_; }
  const std::string& pageContainerId() const override { return pageContainerId_; }
  void onViewDidLoad() override;
  void onViewDidAppear() override;
  void onRetryRequested() override;
  void onCloseRequested() override;

  // ---- WebViewContext -------------------------------------------------------------------------
  bool allowDismiss() const override;

  // ---- Operations pages start (forwarded by the view controller) ----------------------------
  void onLoginOperationRequest(std::int64_t kind, const std::string& fromPageId) override;
  void onLoginOperationSucceeded(std::int64_t kind) override;
  void onLoginOperationFailed(std::int64_t kind) override;
  void onRegisterOperationRequest(std::int64_t kind, const std::string& fromPageId) override;
  void onRegisterOperationSucceeded(std::int64_t kind) override;
  void onRegisterOperationFailed(std::int64_t kind) override;
  void onLeaveOperationFromPageId(const std::string& pageId) override;
  void onSurveyAnswerOperationForSurveyId(const std::string& surveyId, const std::vector<std::string>& answers,
                                          const std::string& fromPageId) override;
  void onPermissionRequestOperationStarted(std::int64_t type, const std::string& fromPageId) override;
  void onPermissionRequestOperationSucceeded(std::int64_t type) override;
  void onPermissionRequestOperationFailed(std::int64_t type) override;
  void onRatingRequestOperationStartedFromPageId(const std::string& pageId) override;
  void onRatingRequestOperationSucceeded(std::int64_t value) override;
  void onRatingRequestOperationFailed(std::int64_t value, const std::string& errorMessage) override;

  // ---- WebViewActivityListener --------------------------------------------------------------
  void onWebPageLoadStarted(const platform::net::URL& url, const std::string& attemptId) override;
  void onWebPageLoadFailed(const platform::net::URL& url, const std::string& attemptId, double elapsedTime,
                           DynamicViewErrorRef error) override;
  void onWebPageLoadFinished(const platform::net::URL& url, const std::string& attemptId, double elapsedTime) override;
  void onWebPageCloseClicked(const platform::net::URL& url, const std::string& pageId) override;
  void onWebPageRetryClicked(const platform::net::URL& url, std::int64_t retries, const std::string& pageId) override;

  // ---- NavigationDelegate -------------------------------------------------------------------
  void didTriggerNavigationTarget(const std::string& target, std::uint64_t transitionStyle) override;
  void onPageContainerRequestClosingWithTransitionStyle(std::uint64_t transitionStyle,
                                                        const std::string& fromPageId) override;
  void onPageContainerRequestReturnToAppWithTransitionStyle(std::uint64_t transitionStyle,
                                                            const std::string& fromPageId) override;
  void onPageContainerDisplayed() override;
  void onPageContainerDismissed(double seconds) override;
  void onPageChanged(std::int32_t index, std::int32_t pagesCount, const std::string& fromPageId,
                     const std::string& toPageId, std::int64_t layerType, double elapsedTime) override;
  void onPageDidAppear(const std::string& pageId, const std::vector<std::string>& capabilities) override;
  void onPageDidDisappear(const std::string& pageId, const std::vector<std::string>& capabilities) override;
  void onEmbeddedUIViewActionType(const std::string& actionType, const std::string& actionValue,
                                  const std::string& pageId, const std::string& embeddedUIViewId,
                                  double elapsedTime) override;
  void onWebPageActionType(const std::string& actionType, const std::string& actionValue, const std::string& pageId,
                           const std::string& webPageURL, double elapsedTime) override;

  // ---- Assets ---------------------------------------------------------------------------------
  void loadImageWithiPhoneURLs(const nlohmann::json& iPhoneURLs, const nlohmann::json& iPadURLs,
                               platform::ui::ImageView* imageView, const std::string& dynamicViewName,
                               ImageCompletion completion) override;
  void onAssetLoadAttemptForURL(const platform::net::URL& url, const AssetLoadInfo& info) override;
  void onAssetLoadFailureForURL(const platform::net::URL& url, double elapsedTime, DynamicViewErrorRef error,
                                const AssetLoadInfo& info) override;
  void onAssetLoadSuccessForURL(const platform::net::URL& url, double elapsedTime, const AssetLoadInfo& info,
                                AssetLoadSuccessDataSource dataSource) override;

  /// Starts an operation chain from a page of this screen; false (logged) before the flow starts.
  bool startOperationChain(OperationChainOrigin origin, const platform::Uuid& pageContainerId,
                           const std::string& pageId);
  /// The end-of-flow report run when the host says the onboarding is finished.
  void reportOnboardingCompleted(const std::string& fromPageId);

 private:
  /// The extra data of an operation event, by its type.
  struct OperationExtra {
    std::optional<std::string> authProvider{};
    std::optional<std::pair<std::string, std::vector<std::string>>> surveyAnswer{};
    std::optional<std::int64_t> permission{};
    std::optional<std::int64_t> ratingElapsedMs{};
    std::optional<std::string> ratingErrorMessage{};
  };

  explicit DynamicScreenPresenter(Dependencies dependencies);

  // Loading (in the order the steps run).
  void requestPlacement();
  void startLoading();
  static platform::Task<void> requestConfiguration(std::weak_ptr<DynamicScreenPresenter> weakSelf,
                                                   std::shared_ptr<DynamicConfigurationProvider> provider,
                                                   std::function<void(PlacementFailureReason)> sendFailure);
  static platform::Task<void> onConfigurationReceived(std::shared_ptr<DynamicScreenPresenter> self,
                                                      DynamicConfiguration configuration);
  platform::Task<void> runAdditionalLoadingSteps();
  void waitForRegistrationStatus(std::shared_ptr<const PageContainer> pageContainer);
  void displayPageContainer(const std::shared_ptr<const PageContainer>& pageContainer);
  void startAssetPreloading(const PageContainer& pageContainer);

  // Events and samples.
  std::function<void(PlacementFailureReason)> makeFailureEventSendingClosure() const;
  void sendPlacementFailure(PlacementFailureReason reason) const;
  void sendPlacementEvent(DynamicScreenPlacementEvent::EventType type,
                          std::optional<PlacementFailureReason> reason) const;
  void sendNavigationFlowStarted() const;
  void send(const DynamicScreenEvent& event) const;
  void recordMetric(const char* category, std::optional<platform::Uuid> startId, bool isEnd = false) const;
  /// The flow fields for an event now, or none when the configuration or its graph is missing.
  std::optional<DynamicScreenFlowFields> flowFields(std::optional<std::int64_t> elapsedMs) const;
  std::int64_t msSince(std::chrono::system_clock::time_point start) const;

  // Operations.
  void startOperation(DynamicScreenOperationEvent::EventType type, const std::string& pageId, OperationExtra extra);
  void advanceOperation(DynamicScreenOperationEvent::EventType type, OperationExtra extra);
  void sendOperationEvent(DynamicScreenOperationEvent::EventType type, const OperationExtra& extra);
  void sendWebPageButtonEvent(DynamicScreenWebPageEvent::EventType type, const platform::net::URL& url,
                              std::optional<std::int64_t> retries, const std::string& pageId);
  void sendPageReport(DynamicScreenEvent& event) const;

  void log(LogLevel level, const std::string& message, std::string_view function,
           std::exception_ptr error = nullptr) const;

  Dependencies deps_;
  std::weak_ptr<DynamicScreenViewInterface> view_;
  ObservationToken userRegistrationStatusObservingToken_;
  std::vector<ObservationToken> observationTokens_;
  std::optional<platform::TimerId> registrationWaitTimer_;
  std::string placementKey_;
  std::string pageContainerId_;
  // The renderer's image loads and the page container's preload, on the I/O pool: cancelled and
  // waited for when the presenter goes, so no work outlives it (a load cut short still calls its
  // block once, with no image) and no preload holds the image provider afterwards.
  platform::CoroutineScope imageLoads_{platform::ioPool()};
};

}  // namespace orvik
