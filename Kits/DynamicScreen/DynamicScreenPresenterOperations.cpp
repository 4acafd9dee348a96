// The presenter's bookkeeping of the operations pages start (sign-in, registration, leaving,
// survey answers, permission and rating requests) and of web-page buttons: one operation chain
// per operation a user starts, advanced by each result, one event per call. Calls the renderer
// makes out of order or with values it never sends are logged and dropped: a page must never be
// able to stop the app.
#include <DynamicScreen/DynamicScreenPresenter.h>

#include <DynamicScreen/DynamicScreenLogger.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>

#include <array>

namespace orvik {

namespace {

constexpr std::string_view kOperationsFile = "DynamicScreen/DynamicScreenPresenter+OperationDelegate";

constexpr std::array<const char*, 6> kAuthProviders{
    "orvik", "apple", "google", "facebook", "orvik-connection-code", "orvik-one-time-code"};
constexpr std::array<const char*, 6> kPermissionIds{"notification", "readPhotoLibrary", "camera",
                                                    "microphone",   "location",         "speechRecognition"};

void operationLog(LogLevel level, const std::string& message, std::string_view function) {
  DynamicScreenLogger::log(level, message, nullptr, function, kOperationsFile);
}

std::optional<std::string> tableText(const std::array<const char*, 6>& table, std::int64_t value) {
  if (value < 0 || value >= static_cast<std::int64_t>(table.size())) return std::nullopt;
  return table[static_cast<std::size_t>(value)];
}

std::int64_t msFrom(std::chrono::system_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now() - start).count();
}

}  // namespace

bool DynamicScreenPresenter::startOperationChain(OperationChainOrigin origin, const platform::Uuid& pageContainerId,
                                                 const std::string& pageId) {
  const auto& context = *deps_.navigationContextProvider;
  auto graph = context.currentConfiguration ? context.currentConfiguration->navigationGraph(context.placementKey)
                                            : nullptr;
  if (!graph || !context.navigationStartDate || !context.currentConfiguration->navigationPack()) {
    operationLog(LogLevel::error, "An operation chain start have been attempted before the start of a navigation flow.",
                 "startOperationChain(origin:pageContainerId:pageId:)");
    return false;
  }
  deps_.operationChainContextProvider->setContext(OperationChainContext{
      .placementKey = context.placementKey,
      .placementRequestId = context.placementRequestId,
      .navigationPackId = context.currentConfiguration->navigationPack()->id().rawValue,
      .navigationGraphId = graph->id().rawValue,
      .navigationFlowId = context.navigationFlowId,
      .navigationStartDate = *context.navigationStartDate,
      .operationChainId = platform::Uuid::random(),
      .operationChainIndex = 0,
      .operationChainOrigin = origin,
      .operationChainOriginPageContainerId = pageContainerId,
      .operationChainOriginPageId = pageId,
  });
  return true;
}

void DynamicScreenPresenter::startOperation(DynamicScreenOperationEvent::EventType type, const std::string& pageId,
                                            OperationExtra extra) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  if (!context.pageContainer) return;
  if (!startOperationChain(OperationChainOrigin::user, context.pageContainer->rawIdValue(), pageId)) return;
  sendOperationEvent(type, extra);
}

void DynamicScreenPresenter::advanceOperation(DynamicScreenOperationEvent::EventType type, OperationExtra extra) {
  platform::assertOnMainLoop();
  try {
    deps_.operationChainContextProvider->incrementOperationChainIndex();
  } catch (const OperationChainContextProviderError&) {
    operationLog(LogLevel::error,
                 "An operation result without a started operation chain was dropped: " +
                     std::string(DynamicScreenOperationEvent::name(type)),
                 "incrementOperationChainIndex()");
    return;
  }
  sendOperationEvent(type, extra);
}

void DynamicScreenPresenter::sendOperationEvent(DynamicScreenOperationEvent::EventType type,
                                                const OperationExtra& extra) {
  using Type = DynamicScreenOperationEvent::EventType;
  const auto& context = *deps_.navigationContextProvider;
  const auto& chain = deps_.operationChainContextProvider->context();
  auto flow = context.navigationStartDate ? flowFields(msFrom(*context.navigationStartDate)) : std::nullopt;
  if (!flow || !chain) {
    operationLog(LogLevel::error, "Operation Chain FAILURE", "sendEvent(type:extra:)");
    return;
  }
  std::unique_ptr<DynamicScreenOperationEvent> event;
  switch (type) {
    case Type::registerStarted:
    case Type::registerSucceeded:
    case Type::registerFailed:
    case Type::loginStarted:
    case Type::loginSucceeded:
    case Type::loginFailed: {
      auto account = std::make_unique<DynamicScreenAccountOperationEvent>();
      account->authProvider = extra.authProvider.value_or("");
      event = std::move(account);
      break;
    }
    case Type::surveyAnswered: {
      auto survey = std::make_unique<DynamicScreenSurveyAnswerOperationEvent>();
      if (extra.surveyAnswer) {
        survey->surveyQuestionId = extra.surveyAnswer->first;
        survey->surveyAnswerIds = extra.surveyAnswer->second;
      }
      event = std::move(survey);
      break;
    }
    case Type::permissionRequestStarted:
    case Type::permissionRequestSucceeded:
    case Type::permissionRequestFailed: {
      auto permission = std::make_unique<DynamicScreenPermissionRequestOperationEvent>();
      if (extra.permission) permission->permissionIds = {*tableText(kPermissionIds, *extra.permission)};
      event = std::move(permission);
      break;
    }
    case Type::ratingRequestStarted:
    case Type::ratingRequestSucceeded:
    case Type::ratingRequestFailed: {
      auto rating = std::make_unique<DynamicScreenRatingRequestOperationEvent>();
      rating->elapsedMsSinceStarted = extra.ratingElapsedMs;
      rating->errorMessage = extra.ratingErrorMessage;
      event = std::move(rating);
      break;
    }
    case Type::onboardingCompleted:
    case Type::buttonCliked:
      event = std::make_unique<DynamicScreenOperationEvent>();
      break;
  }
  event->placementKey = context.placementKey;
  event->placementRequestId = context.placementRequestId.lowercased();
  event->flow = *flow;
  event->eventType = type;
  event->operationChainOrigin = chain->operationChainOrigin;
  event->operationOrigin = chain->operationChainOrigin;
  event->operationChainId = chain->operationChainId;
  event->operationChainIndex = chain->operationChainIndex;
  event->operationChainOriginPageContainerId = chain->operationChainOriginPageContainerId;
  event->operationChainOriginPageId = chain->operationChainOriginPageId;
  event->operationId = platform::Uuid::random();
  send(*event);
}

namespace {

/// The provider's text, or none (logged) for a value the renderer never sends.
std::optional<std::string> authProviderText(std::int64_t kind, std::string_view function) {
  auto provider = tableText(kAuthProviders, kind);
  if (!provider) operationLog(LogLevel::error, "Unhandeled account provider value " + std::to_string(kind), function);
  return provider;
}

bool knownPermission(std::int64_t type, std::string_view function) {
  if (tableText(kPermissionIds, type)) return true;
  operationLog(LogLevel::error, "Unhandeled permission request type " + std::to_string(type), function);
  return false;
}

}  // namespace

void DynamicScreenPresenter::onLoginOperationRequest(std::int64_t kind, const std::string& fromPageId) {
  auto provider = authProviderText(kind, "onLoginOperationRequest(_:fromPageId:)");
  if (provider)
    startOperation(DynamicScreenOperationEvent::EventType::loginStarted, fromPageId, {.authProvider = provider});
}
void DynamicScreenPresenter::onLoginOperationSucceeded(std::int64_t kind) {
  auto provider = authProviderText(kind, "onLoginOperationSucceeded(_:)");
  if (provider) advanceOperation(DynamicScreenOperationEvent::EventType::loginSucceeded, {.authProvider = provider});
}
void DynamicScreenPresenter::onLoginOperationFailed(std::int64_t kind) {
  auto provider = authProviderText(kind, "onLoginOperationFailed(_:)");
  if (provider) advanceOperation(DynamicScreenOperationEvent::EventType::loginFailed, {.authProvider = provider});
}
void DynamicScreenPresenter::onRegisterOperationRequest(std::int64_t kind, const std::string& fromPageId) {
  auto provider = authProviderText(kind, "onRegisterOperationRequest(_:fromPageId:)");
  if (provider) {
    startOperation(DynamicScreenOperationEvent::EventType::registerStarted, fromPageId, {.authProvider = provider});
  }
}
void DynamicScreenPresenter::onRegisterOperationSucceeded(std::int64_t kind) {
  auto provider = authProviderText(kind, "onRegisterOperationSucceeded(_:)");
  if (provider) advanceOperation(DynamicScreenOperationEvent::EventType::registerSucceeded, {.authProvider = provider});
}
void DynamicScreenPresenter::onRegisterOperationFailed(std::int64_t kind) {
  auto provider = authProviderText(kind, "onRegisterOperationFailed(_:)");
  if (provider) advanceOperation(DynamicScreenOperationEvent::EventType::registerFailed, {.authProvider = provider});
}

void DynamicScreenPresenter::onLeaveOperationFromPageId(const std::string& pageId) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  if (!context.pageContainer) return;
  startOperationChain(OperationChainOrigin::user, context.pageContainer->rawIdValue(), pageId);
}

void DynamicScreenPresenter::onSurveyAnswerOperationForSurveyId(const std::string& surveyId,
                                                                const std::vector<std::string>& answers,
                                                                const std::string& fromPageId) {
  startOperation(DynamicScreenOperationEvent::EventType::surveyAnswered, fromPageId,
                 {.surveyAnswer = std::make_pair(surveyId, answers)});
}

void DynamicScreenPresenter::onPermissionRequestOperationStarted(std::int64_t type, const std::string& fromPageId) {
  if (knownPermission(type, "onPermissionRequestOperationStarted(_:fromPageId:)")) {
    startOperation(DynamicScreenOperationEvent::EventType::permissionRequestStarted, fromPageId, {.permission = type});
  }
}
void DynamicScreenPresenter::onPermissionRequestOperationSucceeded(std::int64_t type) {
  if (knownPermission(type, "onPermissionRequestOperationSucceeded(_:)")) {
    advanceOperation(DynamicScreenOperationEvent::EventType::permissionRequestSucceeded, {.permission = type});
  }
}
void DynamicScreenPresenter::onPermissionRequestOperationFailed(std::int64_t type) {
  if (knownPermission(type, "onPermissionRequestOperationFailed(_:)")) {
    advanceOperation(DynamicScreenOperationEvent::EventType::permissionRequestFailed, {.permission = type});
  }
}

void DynamicScreenPresenter::onRatingRequestOperationStartedFromPageId(const std::string& pageId) {
  startOperation(DynamicScreenOperationEvent::EventType::ratingRequestStarted, pageId, {});
}
void DynamicScreenPresenter::onRatingRequestOperationSucceeded(std::int64_t value) {
  advanceOperation(DynamicScreenOperationEvent::EventType::ratingRequestSucceeded, {.ratingElapsedMs = value});
}
void DynamicScreenPresenter::onRatingRequestOperationFailed(std::int64_t value, const std::string& errorMessage) {
  advanceOperation(DynamicScreenOperationEvent::EventType::ratingRequestFailed,
                   {.ratingElapsedMs = value, .ratingErrorMessage = errorMessage});
}

// ---- Web pages ---------------------------------------------------------------------------------

void DynamicScreenPresenter::sendWebPageButtonEvent(DynamicScreenWebPageEvent::EventType type,
                                                    const platform::net::URL& url, std::optional<std::int64_t> retries,
                                                    const std::string& pageId) {
  platform::assertOnMainLoop();
  const auto& context = *deps_.navigationContextProvider;
  auto flow = context.navigationStartDate ? flowFields(msFrom(*context.navigationStartDate)) : std::nullopt;
  if (!flow) return;
  auto pageContainerId = deps_.webViewActivityListener->pageContainerId();
  if (!pageContainerId) {
    operationLog(LogLevel::error, "A web page report came before the page container was known; dropped",
                 "onWebPageCloseClicked(_:pageId:)");
    return;
  }
  DynamicScreenWebPageEvent event;
  event.placementKey = context.placementKey;
  event.placementRequestId = context.placementRequestId.lowercased();
  event.flow = *flow;
  event.eventType = type;
  event.pageContainerId = *pageContainerId;
  event.pageId = pageId;
  event.webPageURL = url.string();
  event.retries = retries;
  if (const auto& sender = deps_.webViewActivityListener->eventSender())
    sender->sendEvent(event.eventName(), event.jsonPayload());
}

void DynamicScreenPresenter::onWebPageCloseClicked(const platform::net::URL& url, const std::string& pageId) {
  sendWebPageButtonEvent(DynamicScreenWebPageEvent::EventType::close, url, std::nullopt, pageId);
}

void DynamicScreenPresenter::onWebPageRetryClicked(const platform::net::URL& url, std::int64_t retries,
                                                   const std::string& pageId) {
  sendWebPageButtonEvent(DynamicScreenWebPageEvent::EventType::retryLoadUrl, url, retries, pageId);
}

void DynamicScreenPresenter::onWebPageLoadStarted(const platform::net::URL& url, const std::string& attemptId) {
  deps_.webViewActivityListener->onWebPageLoadStarted(url, attemptId);
}

void DynamicScreenPresenter::onWebPageLoadFailed(const platform::net::URL& url, const std::string& attemptId,
                                                 double elapsedTime, DynamicViewErrorRef error) {
  deps_.webViewActivityListener->onWebPageLoadFailed(url, attemptId, elapsedTime, std::move(error));
}

void DynamicScreenPresenter::onWebPageLoadFinished(const platform::net::URL& url, const std::string& attemptId,
                                                   double elapsedTime) {
  deps_.webViewActivityListener->onWebPageLoadFinished(url, attemptId, elapsedTime);
}

}  // namespace orvik
