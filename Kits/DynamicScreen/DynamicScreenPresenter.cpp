/*
 * Takes a screen from view load to a displayed page container and reports each stage as events and
 * metrics. A held configuration goes straight to onConfigurationReceived; otherwise the loader
 * shows while requestConfiguration fetches one. Then the container is extracted, image preloading
 * starts, the additional steps run, and the display waits for the user's registration check or a
 * time limit. The navigation context carries the configuration, the container and the start dates
 * between these stages. The view can go at any wait, so it is asked for again after each one, and
 * its absence is reported as a cancelled placement.
 */
#include <DynamicScreen/DynamicScreenPresenter.h>

#include <DynamicScreen/DynamicScreenLogger.h>

#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicScreenCore/Page.h>
#include <MetricsKit/MetricsKit.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>

namespace orvik {

namespace {

constexpr std::string_view kPresenterFile = "DynamicScreen/DynamicScreenPresenter";
constexpr const char* kMetricSubsystem = "dynamic_screen";

// Needs no presenter, so the failure closure and requestConfiguration can still log after theirs
// has gone. No line number is passed, so the logger's default of 0 is used.
void presenterLog(LogLevel level, const std::string& message, std::string_view function,
                  std::exception_ptr error = nullptr) {
  DynamicScreenLogger::log(level, message, std::move(error), function, kPresenterFile);
}

std::chrono::system_clock::time_point now() { return platform::Clock::shared().now(); }

// Part milliseconds are cut off: 1.9996 s gives 1999. These are wall-clock times, so the result is
// negative if the clock was set back in between.
std::int64_t millisecondsBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

const char* text(bool value) { return value ? "true" : "false"; }

/// The placement failure event, from values captured while the screen was alive.
void sendFailureEvent(std::chrono::system_clock::time_point startDate, const std::string& placementKey,
                      const platform::Uuid& requestId, const std::shared_ptr<DynamicScreenEventDelegate>& sender,
                      PlacementFailureReason reason) {
  DynamicScreenPlacementEvent event;
  event.placementKey = placementKey;
  event.placementRequestId = requestId.lowercased();
  event.eventType = DynamicScreenPlacementEvent::EventType::failed;
  // Measured when the event is sent, not when the values were captured, so it includes the whole
  // wait.
  event.elapsedMsSincePlacementRequested = millisecondsBetween(startDate, now());
  event.failureReason = std::string(toString(reason));
  if (reason == PlacementFailureReason::cancelled) {
    presenterLog(LogLevel::warning, "Placement '" + placementKey + "' has been dismissed out-of-band.",
                 "makeFailureEventSendingClosure()");
  }
  if (sender) sender->sendEvent(event.eventName(), event.jsonPayload());
}

/// The flow fields of an event of this screen, or none without a configuration or a graph for
/// the placement.
std::optional<DynamicScreenFlowFields> flowFieldsOf(const NavigationContextProvider& context, std::int64_t elapsedMs) {
  // The pack and graph ids exist only in a configuration, so before one has arrived there is
  // nothing to fill in and the callers send no flow event.
  if (!context.currentConfiguration) return std::nullopt;
  const auto& configuration = *context.currentConfiguration;
  auto graph = configuration.navigationGraph(context.placementKey);
  if (!graph || !configuration.navigationPack()) return std::nullopt;
  return DynamicScreenFlowFields{
      .navigationPackId = configuration.navigationPack()->id().rawValue,
      .navigationGraphId = graph->id().rawValue,
      .elapsedMsSinceFlowStarted = elapsedMs,
      .navigationFlowId = context.navigationFlowId,
  };
}

// Sends nothing for a screen that never appeared, since onViewDidAppear is what sets the
// navigation start date. A flow with a start date but no graph for its placement is silent too.
void sendFlowStopped(const NavigationContextProvider& context,
                     const std::shared_ptr<DynamicScreenEventDelegate>& sender) {
  if (!context.navigationStartDate || !sender) return;
  auto flow = flowFieldsOf(context, millisecondsBetween(*context.navigationStartDate, now()));
  if (!flow) return;
  DynamicScreenNavigationFlowEvent event;
  event.placementKey = context.placementKey;
  event.placementRequestId = context.placementRequestId.lowercased();
  event.flow = *flow;
  event.eventType = DynamicScreenNavigationFlowEvent::EventType::stopped;
  sender->sendEvent(event.eventName(), event.jsonPayload());
}

}  // namespace

// The first log line is written here, once a shared_ptr owns the object. That ownership is also
// what weak_from_this and shared_from_this in the later methods rely on.
std::shared_ptr<DynamicScreenPresenter> DynamicScreenPresenter::make(Dependencies dependencies) {
  std::shared_ptr<DynamicScreenPresenter> presenter(new DynamicScreenPresenter(std::move(dependencies)));
  presenter->log(LogLevel::info,
                 "DynamicScreenEventHandler has been initialized - placement " + presenter->placementKey_ +
                     " - pageContainer " + presenter->pageContainerId_,
                 "init");
  return presenter;
}

// Works out the two labels used in log lines. A container already in the context wins over the
// destination's id. A placement opened without a container gets "N/A" as its container label, and
// extraction later stores the container in the context, not in this label.
DynamicScreenPresenter::DynamicScreenPresenter(Dependencies dependencies) : deps_(std::move(dependencies)) {
  const auto& destination = deps_.destinationProvider->destination().value;
  if (const auto* placement = std::get_if<DynamicScreenDestination::Placement>(&destination)) {
    placementKey_ = placement->placementKey;
  } else {
    placementKey_ = "N/A";
  }
  if (deps_.navigationContextProvider->pageContainer) {
    pageContainerId_ = deps_.navigationContextProvider->pageContainer->rawIdValue().uppercased();
  } else if (const auto* container = std::get_if<DynamicScreenDestination::PageContainer>(&destination)) {
    pageContainerId_ = container->pageContainerId.rawValue.uppercased();
  } else {
    pageContainerId_ = "N/A";
  }
}

DynamicScreenPresenter::~DynamicScreenPresenter() {
  // Joined first, while the other members still exist, so that no image load outlives the
  // presenter that launched it.
  imageLoads_.cancelAndJoin();
  // The timer's closure holds the presenter weakly and would do nothing now; cancelling spares the
  // clock a pointless wake-up.
  if (registrationWaitTimer_) platform::Clock::shared().cancel(*registrationWaitTimer_);
  log(LogLevel::info,
      "DynamicScreenEventHandler has been deinitialized - placement " + placementKey_ + " - pageContainer " +
          pageContainerId_,
      "deinit");
  // The stopped event goes out from the context and sender alone, after this presenter is gone.
  platform::post(platform::mainExecutor(), [context = deps_.navigationContextProvider, sender = deps_.eventSender] {
    sendFlowStopped(*context, sender);
  });
}

void DynamicScreenPresenter::log(LogLevel level, const std::string& message, std::string_view function,
                                 std::exception_ptr error) const {
  presenterLog(level, message, function, std::move(error));
}

std::int64_t DynamicScreenPresenter::msSince(std::chrono::system_clock::time_point start) const {
  return millisecondsBetween(start, now());
}

// Without an id it records a single event and `isEnd` has no effect. With an id it records the
// start or the end of a span, so both calls must pass the same id for the two to be paired.
void DynamicScreenPresenter::recordMetric(const char* category, std::optional<platform::Uuid> startId,
                                          bool isEnd) const {
  auto manager = deps_.dynamicScreenMetricsManager;
  if (!manager || !manager->metricsKit) return;
  const auto type = !startId ? metrics::MetricType::event()
                             : (isEnd ? metrics::MetricType::end(*startId) : metrics::MetricType::start(*startId));
  manager->metricsKit->sendMetric(type, category, kMetricSubsystem);
}

void DynamicScreenPresenter::send(const DynamicScreenEvent& event) const {
  if (deps_.eventSender) deps_.eventSender->sendEvent(event.eventName(), event.jsonPayload());
}

// An absent elapsed time counts as 0.
std::optional<DynamicScreenFlowFields> DynamicScreenPresenter::flowFields(std::optional<std::int64_t> elapsedMs) const {
  return flowFieldsOf(*deps_.navigationContextProvider, elapsedMs.value_or(0));
}

// ---- View controller calls -----------------------------------------------------------------

void DynamicScreenPresenter::onViewDidLoad() {
  platform::assertOnMainLoop();
  // The presenter keeps the token of this observation, so a strong capture could make it keep
  // itself alive through its own observer.
  std::weak_ptr<DynamicScreenPresenter> weakSelf = weak_from_this();
  observationTokens_.push_back(
      deps_.userStatusProvider->observeUserRegisteredStatus([weakSelf](bool registered, bool validated) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->log(LogLevel::info,
                  "User Registration status updated - placement " + self->placementKey_ + " - pageContainer " +
                      self->pageContainerId_ + ", value isRegistered = " + text(registered) +
                      ", value isValidated = " + text(validated),
                  "onViewDidLoad()");
        if (auto view = self->view()) view->updateViewForRegistrationStatus(registered, validated);
      }));
  if (auto view = this->view()) {
    // A first guess from the app manifest, for the time of loading. displayPageContainer replaces
    // it with the container's own orientation.
    view->setSupportedOrientation(
        deps_.initialOrientationProvider->initialOrientation(deps_.navigationContextProvider->placementKey));
  } else {
    log(LogLevel::error, "the view was not attached before it loaded", "onViewDidLoad()");
  }
  // Last, so that the status observer and the orientation are in place before any loading starts.
  requestPlacement();
}

void DynamicScreenPresenter::onViewDidAppear() {
  platform::assertOnMainLoop();
  auto& context = *deps_.navigationContextProvider;
  // Only the first appearance counts. Coming back to the screen keeps the date, so the stopped
  // event measures the whole flow.
  if (!context.navigationStartDate) context.navigationStartDate = now();
}

void DynamicScreenPresenter::onRetryRequested() {
  platform::assertOnMainLoop();
  auto view = this->view();
  if (!view) return;
  view->showLoader();
  // fetchConfiguration returns a held configuration without asking the synchroniser, so a retry
  // that left it in place would run on the same data again. The synchroniser's cache is cleared
  // for the same reason.
  deps_.configurationProvider->setConfiguration(std::nullopt);
  if (const auto& synchronizer = deps_.configurationProvider->configurationSynchronizer()) {
    synchronizer->clearCachedConfiguration();
  }
  deps_.userStatusProvider->retryUserRegistrationCheck();
  // The placement's start date is not reset, so later events count from the first request:
  // requested at 0 s, retried at 5 s and shown at 8 s gives 8000 ms in the succeeded event.
  startLoading();
  const auto& context = *deps_.navigationContextProvider;
  if (context.placementRequestStartDate)
    sendPlacementEvent(DynamicScreenPlacementEvent::EventType::retryClicked, std::nullopt);
}

void DynamicScreenPresenter::onCloseRequested() {
  platform::assertOnMainLoop();
  auto view = this->view();
  auto controller = view ? view->viewController() : nullptr;
  // The flag tells the router whether a container had been extracted by now. The controller is
  // null when the view has gone.
  deps_.router->dismiss(controller, deps_.navigationContextProvider->pageContainer != nullptr, 0, {});
}

bool DynamicScreenPresenter::allowDismiss() const { return deps_.navigationContextProvider->allowDismiss; }

// ---- Loading -----------------------------------------------------------------------------------

void DynamicScreenPresenter::sendPlacementEvent(DynamicScreenPlacementEvent::EventType type,
                                                std::optional<PlacementFailureReason> reason) const {
  const auto& context = *deps_.navigationContextProvider;
  DynamicScreenPlacementEvent event;
  event.placementKey = context.placementKey;
  event.placementRequestId = context.placementRequestId.lowercased();
  event.eventType = type;
  // A requested event carries 0 by definition, as the start date was set just before it. The other
  // types also fall back to 0 when no date is set.
  event.elapsedMsSincePlacementRequested = type == DynamicScreenPlacementEvent::EventType::requested ||
                                                   !context.placementRequestStartDate
                                               ? 0
                                               : msSince(*context.placementRequestStartDate);
  if (reason) event.failureReason = std::string(toString(*reason));
  send(event);
}

void DynamicScreenPresenter::requestPlacement() {
  auto& context = *deps_.navigationContextProvider;
  // Must be set before anything can fail: without this date neither sendPlacementFailure nor the
  // failure closure reports anything.
  context.placementRequestStartDate = now();
  sendPlacementEvent(DynamicScreenPlacementEvent::EventType::requested, std::nullopt);
  if (const auto& held = deps_.configurationProvider->configuration()) {
    // Skips the loader, the network wait and the fetch. The coroutine gets a strong reference and
    // its own copy of the configuration, so neither can vanish while it is suspended.
    platform::spawn(platform::mainExecutor(), onConfigurationReceived(shared_from_this(), *held));
    return;
  }
  startLoading();
}

// Captures copies of the values and no presenter, so that a cancelled placement can still be
// reported after the screen has gone. The result is an empty function when no placement was
// requested, and the caller must test it before calling.
std::function<void(PlacementFailureReason)> DynamicScreenPresenter::makeFailureEventSendingClosure() const {
  const auto& context = *deps_.navigationContextProvider;
  if (!context.placementRequestStartDate) return {};
  return [start = *context.placementRequestStartDate, key = context.placementKey,
          requestId = context.placementRequestId, sender = deps_.eventSender](PlacementFailureReason reason) {
    sendFailureEvent(start, key, requestId, sender, reason);
  };
}

void DynamicScreenPresenter::sendPlacementFailure(PlacementFailureReason reason) const {
  const auto& context = *deps_.navigationContextProvider;
  if (!context.placementRequestStartDate) return;
  sendFailureEvent(*context.placementRequestStartDate, context.placementKey, context.placementRequestId,
                   deps_.eventSender, reason);
}

void DynamicScreenPresenter::startLoading() {
  recordMetric("display_loading_screen", std::nullopt);
  if (auto view = this->view()) view->showLoader();
  // The fetch gets only a weak reference, so a slow load does not keep a closed screen alive. The
  // failure closure is built now because its values cannot be read once the presenter is gone.
  platform::spawn(platform::mainExecutor(), requestConfiguration(weak_from_this(), deps_.configurationProvider,
                                                                 makeFailureEventSendingClosure()));
}

// Locks the presenter only for short stretches and never across a wait. The provider is held
// strongly instead, so the fetch can finish without the screen.
platform::Task<void> DynamicScreenPresenter::requestConfiguration(
    std::weak_ptr<DynamicScreenPresenter> weakSelf, std::shared_ptr<DynamicConfigurationProvider> provider,
    std::function<void(PlacementFailureReason)> sendFailure) {
  std::shared_ptr<NetworkAccessProvider> network;
  std::chrono::nanoseconds waitLimit{};
  // The wait is skipped when there is no provider, when its request is already done or when the
  // presenter has gone. The provider and limit are copied out so that the lock ends with this
  // block.
  if (auto self = weakSelf.lock();
      self && self->deps_.networkAccessProvider && !self->deps_.networkAccessProvider->isNetworkAccessRequestDone()) {
    network = self->deps_.networkAccessProvider;
    waitLimit = self->deps_.waitLimit;
  }
  if (network) {
    // Bounded: a host whose request never ends must not leave the loader up for good.
    try {
      auto wait = network->checkNetworkAccess();
      // Only the timeout is swallowed, and loading then goes on. Another exception, such as a
      // cancellation, leaves the coroutine before the fetch.
      co_await platform::withTimeout(platform::Clock::shared(), waitLimit, std::move(wait));
    } catch (const platform::TimeoutError&) {
      presenterLog(LogLevel::warning, "The network access request is still not done; loading goes on",
                   "requestConfiguration()");
    }
  }

  const platform::Uuid sampleId = platform::Uuid::random();
  if (auto self = weakSelf.lock()) self->recordMetric("request_configuration", sampleId);
  std::optional<DynamicConfiguration> configuration;
  std::exception_ptr failure;
  try {
    auto fetch = provider->fetchConfiguration();
    configuration = co_await std::move(fetch);
  } catch (...) {
    failure = std::current_exception();
  }

  // The presenter may have gone during the fetch, so from here on `self` can be null.
  auto self = weakSelf.lock();
  if (failure) {
    if (self) self->recordMetric("request_configuration", sampleId, true);
    std::optional<DynamicScreenError> error;
    // Rethrown to sort it by type: a DynamicScreenError reaches the view unchanged, and anything
    // else is wrapped as a fetching error that carries its description.
    try {
      std::rethrow_exception(failure);
    } catch (const DynamicScreenError& screenError) {
      error = screenError;
    } catch (...) {
      error = DynamicScreenError(DynamicScreenError::ErrorType::fetchingConfiguration,
                                 platform::describeError(failure));
    }
    presenterLog(LogLevel::error, "Error during DynamicConfiguration fetching", "requestConfiguration()",
                 std::make_exception_ptr(*error));
    if (!self) co_return;
    // With a view the user sees the error and the placement failed for want of a configuration.
    // Without one nobody was left to see it, so it counts as cancelled.
    if (auto view = self->view()) {
      view->showLoadingError(*error, self->deps_.navigationContextProvider->allowDismiss);
      self->sendPlacementFailure(PlacementFailureReason::noConfiguration);
    } else {
      self->sendPlacementFailure(PlacementFailureReason::cancelled);
    }
    co_return;
  }
  if (self) {
    // The strong reference passed here keeps the presenter alive through the next stage, unlike
    // during the fetch.
    platform::spawn(platform::mainExecutor(), onConfigurationReceived(self, std::move(*configuration)));
    self->recordMetric("request_configuration", sampleId, true);
  } else if (sendFailure) {
    // The configuration arrived but the screen has gone. The captured closure is the one way left
    // to report it.
    sendFailure(PlacementFailureReason::cancelled);
  }
}

// Both parameters are taken by value and live in the coroutine frame, so they stay valid while the
// additional steps are awaited. The strong `self` does not make the view certain, which is why
// each outcome checks view() again.
platform::Task<void> DynamicScreenPresenter::onConfigurationReceived(std::shared_ptr<DynamicScreenPresenter> self,
                                                                     DynamicConfiguration configuration) {
  auto& context = *self->deps_.navigationContextProvider;
  // Stored before the view check, since the flow fields of later events, including the stopped
  // event sent after destruction, are read from it.
  context.currentConfiguration = configuration;
  if (!self->view()) {
    self->sendPlacementFailure(PlacementFailureReason::cancelled);
    co_return;
  }
  std::shared_ptr<const PageContainer> pageContainer;
  try {
    const auto& destination = self->deps_.destinationProvider->destination().value;
    // A placement leads to the root container of its graph, while a page container id is looked up
    // directly.
    if (const auto* placement = std::get_if<DynamicScreenDestination::Placement>(&destination)) {
      pageContainer = self->deps_.pageContainerExtractor->extractPageContainer(placement->placementKey, configuration);
    } else {
      const auto& id = std::get<DynamicScreenDestination::PageContainer>(destination).pageContainerId;
      pageContainer = self->deps_.pageContainerExtractor->extractPageContainer(id, configuration);
    }
  } catch (const DynamicScreenError& error) {
    self->log(LogLevel::info, "Page container failed to be extracted - placement " + self->placementKey_,
              "onConfigurationReceived(_:)", std::current_exception());
    if (auto view = self->view()) {
      view->showLoadingError(error, context.allowDismiss);
      self->sendPlacementFailure(PlacementFailureReason::invalidConfiguration);
    } else {
      self->sendPlacementFailure(PlacementFailureReason::cancelled);
    }
    co_return;
  }
  self->log(LogLevel::info,
            "Page container successfully extracted - placement " + self->placementKey_ + " - pageContainer " +
                pageContainer->rawIdValue().uppercased(),
            "onConfigurationReceived(_:)");
  // From now on the router is told, on dismissal, that a container exists.
  context.pageContainer = pageContainer;
  // The ids are set before preloading starts below; in the other order the first image loads could
  // run while the tracker still lacked them.
  self->deps_.distantAssetPerformanceTracker->setConfigurationId(configuration.id());
  self->deps_.distantAssetPerformanceTracker->setPageContainerId(pageContainer->rawIdValue());
  self->deps_.webViewActivityListener->setConfigurationId(configuration.id());
  self->deps_.webViewActivityListener->setPageContainerId(pageContainer->rawIdValue());

  // Not awaited, so slow images do not hold back the display.
  self->startAssetPreloading(*pageContainer);

  std::exception_ptr stepFailure;
  try {
    auto steps = self->runAdditionalLoadingSteps();
    co_await std::move(steps);
  } catch (...) {
    stepFailure = std::current_exception();
  }
  if (stepFailure) {
    self->log(LogLevel::info, "Dynamic screen additional loading steps failure", "onConfigurationReceived(_:)");
    // Wraps whatever the step threw, so that the view deals with one error type.
    const auto error = DynamicScreenError::additionalStep(stepFailure);
    if (auto view = self->view()) {
      view->showLoadingError(error, context.allowDismiss);
      self->sendPlacementFailure(PlacementFailureReason::other);
    } else {
      self->sendPlacementFailure(PlacementFailureReason::cancelled);
    }
    co_return;
  }
  self->waitForRegistrationStatus(std::move(pageContainer));
}

platform::Task<void> DynamicScreenPresenter::runAdditionalLoadingSteps() {
  const platform::Uuid sampleId = platform::Uuid::random();
  recordMetric("additional_loading_steps", sampleId);
  // The list is used up from the front and survives a retry. With steps A, B and C where B throws,
  // A and B are already removed, so the next attempt starts at C.
  while (!deps_.additionalLoadingSteps.empty()) {
    auto view = this->view();
    auto controller = view ? view->viewController() : nullptr;
    // Released before the wait below, so that a long step does not hold the view through this
    // frame. The controller is moved into the step for the same reason.
    view.reset();
    if (!controller) {
      sendPlacementFailure(PlacementFailureReason::cancelled);
      break;
    }
    // Removed before it runs: each step runs at most once, also across retries.
    auto step = deps_.additionalLoadingSteps.front();
    deps_.additionalLoadingSteps.erase(deps_.additionalLoadingSteps.begin());
    std::exception_ptr failure;
    try {
      auto run = step->run(std::move(controller));
      co_await std::move(run);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      // Closes the span before the exception leaves, so a failed run is measured too.
      recordMetric("additional_loading_steps", sampleId, true);
      std::rethrow_exception(failure);
    }
  }
  recordMetric("additional_loading_steps", sampleId, true);
}

// Two triggers compete to show the container: the registration check reporting done, and the time
// limit. Whichever comes first runs `act`, and the shared flag turns the other into a no-op.
void DynamicScreenPresenter::waitForRegistrationStatus(std::shared_ptr<const PageContainer> pageContainer) {
  const platform::Uuid sampleId = platform::Uuid::random();
  recordMetric("user_registration_status", sampleId);
  // On the heap because `act` is copied into both the observer and the timer, and all copies must
  // see the same flag.
  auto handled = std::make_shared<bool>(false);
  std::weak_ptr<DynamicScreenPresenter> weakSelf = weak_from_this();
  auto act = [weakSelf, handled, sampleId, pageContainer](bool timedOut) {
    if (*handled) return;
    auto self = weakSelf.lock();
    if (!self) return;
    *handled = true;
    // Not set yet when the check reports while the observer is still being registered.
    if (self->registrationWaitTimer_) {
      platform::Clock::shared().cancel(*self->registrationWaitTimer_);
      self->registrationWaitTimer_.reset();
    }
    if (timedOut) {
      self->log(LogLevel::warning, "The user's registration check is still not done; the page container shows anyway",
                "waitForRegistrationStatus");
    }
    self->recordMetric("user_registration_status", sampleId, true);
    // Dropping the token ends the observation, so later status reports do not come back here.
    self->userRegistrationStatusObservingToken_.reset();
    self->recordMetric("display_page_container", std::nullopt);
    self->displayPageContainer(pageContainer);
  };
  auto token = deps_.userStatusProvider->observeUserRegistrationStatusVerification([act](bool checked) {
    // A report of "not checked" is ignored and the wait goes on until a true report or the time
    // limit.
    if (checked) act(false);
  });
  // The observer may have been called during registration, when the check was already done. The
  // container has then been handled, so the token is let go and no timer is started.
  if (*handled) return;
  userRegistrationStatusObservingToken_ = std::move(token);
  // Bounded: a check that never reports would leave the loader up for good.
  registrationWaitTimer_ = platform::Clock::shared().schedule(deps_.waitLimit, platform::mainExecutor(),
                                                              [act] { act(true); });
}

void DynamicScreenPresenter::displayPageContainer(const std::shared_ptr<const PageContainer>& pageContainer) {
  auto view = this->view();
  if (!view) {
    sendPlacementFailure(PlacementFailureReason::cancelled);
    return;
  }
  // Set before showing, so that the container appears in an orientation it supports.
  view->setSupportedOrientation(pageContainer->orientation());
  try {
    view->showPageContainer(pageContainer);
  } catch (const DynamicScreenViewInterfaceError&) {
    log(LogLevel::critical,
        "Page Container Inflater could not allocate view controller, possibly empty - page container id: " +
            pageContainerId_ + " - placement key: " + placementKey_,
        "displayPageContainer(_:)");
    deps_.router->dismiss(view->viewController(), deps_.navigationContextProvider->pageContainer != nullptr, 0, {});
    // A container that never showed is a failed placement, not a started flow.
    sendPlacementFailure(PlacementFailureReason::invalidConfiguration);
    return;
  }
  // The flow's started event goes out before the placement's succeeded event, and only once
  // showPageContainer has returned without throwing.
  sendNavigationFlowStarted();
  if (deps_.navigationContextProvider->placementRequestStartDate) {
    sendPlacementEvent(DynamicScreenPlacementEvent::EventType::succeeded, std::nullopt);
  }
}

void DynamicScreenPresenter::startAssetPreloading(const PageContainer& pageContainer) {
  // One group per page, in page order. Null pages and pages without images add none: pages with 2,
  // 0 and 4 images give two groups.
  std::vector<ImageElementGroup> groups;
  for (const auto& page : pageContainer.allPages()) {
    if (!page) continue;
    auto images = page->imageTypeParameters();
    if (images.empty()) continue;
    groups.push_back(std::move(images));
  }
  auto preload = deps_.assetLoader->preloadAssets(std::move(groups));
  // Launched into the member that the destructor cancels and joins, which ties the loads to the
  // presenter's life.
  imageLoads_.launch(std::move(preload));
}

void DynamicScreenPresenter::sendNavigationFlowStarted() const {
  // Elapsed time is 0 because this event marks the beginning. Without a graph for the context's
  // placement nothing is sent.
  auto flow = flowFields(0);
  if (!flow) return;
  const auto& context = *deps_.navigationContextProvider;
  DynamicScreenNavigationFlowEvent event;
  event.placementKey = context.placementKey;
  event.placementRequestId = context.placementRequestId.lowercased();
  event.flow = *flow;
  event.eventType = DynamicScreenNavigationFlowEvent::EventType::started;
  send(event);
}

}  // namespace orvik
