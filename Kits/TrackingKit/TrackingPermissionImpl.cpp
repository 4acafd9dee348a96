/*
 * Asks for tracking consent on the main run loop, then posts the attribution token from the I/O
 * pool. requestAuthorization starts requestOnMain, which may wait for the app to become active,
 * runs doRequest to prompt, check and report, and then launches retrieveAttributionToken. The
 * status questions read the platform afresh, while the status stream comes from a subject that
 * doRequest updates after a prompt. Copies of the permission share the event sender, defaults,
 * subject and token scope, but the coroutines work on a copy without the scope.
 */
#include <Platform/Core/Json.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/Vendors/AdServices.h>
#include <Primitives/AwaitNotification.h>
#include <TrackingKit/AttributionPayload.h>
#include <TrackingKit/AttributionPost.h>
#include <TrackingKit/Logger.h>
#include <TrackingKit/TrackingPermissionImpl.h>
#include <fmt/core.h>

#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

namespace orvik {

using namespace std::chrono_literals;
using platform::system::TrackingAuthorization;
using platform::system::TrackingAuthorizationStatus;

namespace {

TrackingAuthorizationStatus platformStatus() { return TrackingAuthorization::shared().trackingAuthorizationStatus(); }

void sendTrackingEvent(const TrackingPermissionImpl& self, std::string_view name, TrackingAuthorizationStatus status,
                       const std::map<std::string, bool>& extras) {
  nlohmann::json value(nlohmann::json::value_t::object);
  // The extras go in first, so "authorization_status" would win if a key clashed.
  for (const auto& [key, flag] : extras) value[key] = flag;
  value["authorization_status"] = authorizationStatusName(status);
  self.eventSender()->sendEvent(name, platform::json::write(value));
}

// Compares the answer the prompt handed back (R) with what the platform records (S), and when
// they differ, waits for the platform to record something. It runs on the request's executor:
// it only sleeps and reads the status, so it holds the main run loop no longer than a hop away
// would, and its sleeps stay in step with the request.
platform::Task<AttBugCheckResult> checkForAttBug(TrackingAuthorizationStatus returned) {
  const auto recorded = platformStatus();
  if (returned == recorded) co_return AttBugCheckResult::none;
  // Chosen from the first reading but returned only once the platform has a status. Denied against
  // NotDetermined gives retry; Authorized against NotDetermined gives resolved.
  const auto pending = returned == TrackingAuthorizationStatus::Denied &&
                               recorded == TrackingAuthorizationStatus::NotDetermined
                           ? AttBugCheckResult::retry
                           : AttBugCheckResult::resolved;
  int waits = 0;
  // A status already on record needs no sleep: Denied returned with Authorized recorded ends here
  // as resolved.
  if (platformStatus() != TrackingAuthorizationStatus::NotDetermined) co_return pending;
  for (;;) {
    try {
      co_await platform::sleep(500ms);
    } catch (const std::exception& e) {
      // A cancelled sleep counts as a finished one.
      if (!platform::isCancellation(e)) throw;
    }
    // Counted before the status is read, so the thirtieth sleep ends the check, after about 15
    // seconds (30 times 500 ms). The count also bounds the loop when cancelled sleeps end early.
    if (++waits >= 30) co_return AttBugCheckResult::unresolved;
    if (platformStatus() != TrackingAuthorizationStatus::NotDetermined) co_return pending;
  }
}

// On the main run loop.
platform::Task<void> doRequest(TrackingPermissionImpl self) {
  const auto status = platformStatus();
  if (status != TrackingAuthorizationStatus::NotDetermined) {
    // The system had an answer before this app could prompt. On a first launch that is reported,
    // and Denied counts as well as Restricted; later launches return silently.
    if (self.isFirstLaunch() && status != TrackingAuthorizationStatus::Authorized) {
      sendTrackingEvent(self, "att_tracking_authorization_restricted", status, {});
    }
    co_return;
  }
  tracking::Logger::log(LogLevel::debug, "ATT - Request tracking", "Tracking", "doRequest()");
  sendTrackingEvent(self, "att_tracking_authorization_requested", status, {});

  // Named first: a capturing lambda must not be a temporary inside the co_await expression.
  platform::UniqueFunction<void(platform::Continuation<TrackingAuthorizationStatus>)> prompt =
      [](platform::Continuation<TrackingAuthorizationStatus> continuation) {
        // The continuation is captured by value because the answer may arrive after the outer
        // lambda has returned.
        TrackingAuthorization::shared().requestTrackingAuthorization(
            [continuation](TrackingAuthorizationStatus answer) { continuation.resume(answer); });
      };
  const auto returned = co_await platform::withContinuation<TrackingAuthorizationStatus>(std::move(prompt));

  const auto result = co_await checkForAttBug(returned);
  // The event and the subject carry the platform's record, not the prompt's answer; after an
  // unresolved check it may still be NotDetermined.
  sendTrackingEvent(self, "att_tracking_authorization_completed", platformStatus(),
                    TrackingPermissionImpl::extras(result));
  self.statusSubject()->send(permissionStatus(platformStatus()));
}

// `self` is a reference, which holds because retrieveAttributionToken awaits this coroutine while
// its own frame keeps the object. Launched on its own, it would need a copy.
platform::Task<void> sendAttributionToken(const TrackingPermissionImpl& self, std::string token) {
  const AttributionPayload payload{std::move(token), "ios", self.appId(), self.installationId()};
  const auto status = co_await tracking::postForStatus(
      self.settings().httpClient, self.settings().attributionTokenServiceURL, std::string("application/json"),
      payload.encoded(), TrackingPermissionImpl::kTimeout, "attribution-token service");
  if (status < 200 || status > 299) throw TrackingPermissionImpl::TrackingPermissionError(status);
  // Set last, so an exception or a refused post leaves the flag unset and a later request tries
  // again: 204 sets it, 404 does not.
  self.userDefaults()->setBool(TrackingPermissionImpl::kAttributionTokenSentKey, true);
}

// On the I/O pool; never fails. The token is a credential of the installation: it goes to the
// service and nowhere else (no log line, no event, no error text).
platform::Task<void> retrieveAttributionToken(TrackingPermissionImpl self) {
  // Once a post has been accepted, the stored flag ends later attempts before a token is even
  // fetched.
  if (self.userDefaults()->boolValue(TrackingPermissionImpl::kAttributionTokenSentKey)) co_return;
  std::string token;
  std::exception_ptr failure;
  try {
    token = platform::vendors::AdServices::shared().attributionToken();
    co_await sendAttributionToken(self, std::move(token));
  } catch (...) {
    failure = std::current_exception();
  }
  // Cancelled: the permission's last copy went; the next launch tries again.
  if (platform::isCancellation(failure)) co_return;
  if (failure) {
    tracking::Logger::log(LogLevel::error, "[ERROR] Attribution token retrieving failed", "TrackingAttribution",
                          "retrieveAttributionToken()", failure);
  }
}

// On the main run loop.
platform::Task<bool> requestOnMain(TrackingPermissionImpl self, std::weak_ptr<platform::CoroutineScope> tokenAttempts) {
  auto& lifecycle = platform::system::ApplicationLifecycle::shared();
  // The system shows its tracking prompt only while the app is active, so an inactive app waits
  // first; other states go straight on.
  if (lifecycle.state() == platform::system::ApplicationState::Inactive) {
    // A cancelled wait gives nothing and the request goes on; its next wait ends it.
    auto activation = awaitNotification(platform::system::NotificationCenter::defaultCenter(),
                                        std::string(platform::system::kApplicationDidBecomeActiveNotification));
    co_await std::move(activation);
  }
  co_await doRequest(self);
  // Launched whatever the answer was and not awaited, so the caller does not wait for the network.
  // If the last copy of the permission has gone, the lock gives null and nothing starts.
  if (auto attempts = tokenAttempts.lock()) attempts->launch(retrieveAttributionToken(self));
  co_return platformStatus() == TrackingAuthorizationStatus::Authorized;
}

}  // namespace

// The text carries the status and nothing of the token, since the error is passed to the logger
// delegate.
TrackingPermissionImpl::TrackingPermissionError::TrackingPermissionError(int statusCode)
    : std::runtime_error(
          fmt::format("attributionTokenSendingError: the attribution-token service answered HTTP {}", statusCode)),
      statusCode_(statusCode) {}

TrackingPermissionImpl::TrackingPermissionImpl(std::string appId, std::string installationId, bool isFirstLaunch,
                                               std::shared_ptr<TrackingKitEventDelegate> eventSender,
                                               std::shared_ptr<platform::UserDefaults> userDefaults,
                                               std::shared_ptr<AsyncSubject<TrackingPermissionStatus>> statusSubject,
                                               TrackingKitSettings settings)
    : appId_(std::move(appId)),
      installationId_(std::move(installationId)),
      isFirstLaunch_(isFirstLaunch),
      eventSender_(std::move(eventSender)),
      userDefaults_(std::move(userDefaults)),
      statusSubject_(std::move(statusSubject)),
      settings_(std::move(settings)),
      tokenAttempts_(new platform::CoroutineScope(platform::ioPool()), [](platform::CoroutineScope* scope) {
        // Runs when the last copy of the permission goes. The attempts must have ended before the
        // scope is deleted, so that last release blocks until they have.
        scope->cancelAndJoin();
        delete scope;
      }) {}

// An attempt holding the scope strongly would keep it alive, and with it the cancellation that
// depends on its release; the deleter could even run inside the attempt and wait for itself. The
// request therefore gets the scope as a weak pointer beside this copy.
TrackingPermissionImpl TrackingPermissionImpl::unowned() const {
  auto copy = *this;
  copy.tokenAttempts_.reset();
  return copy;
}

bool TrackingPermissionImpl::isDetermined() const {
  return platformStatus() != TrackingAuthorizationStatus::NotDetermined;
}

bool TrackingPermissionImpl::isAuthorized() const {
  return platformStatus() == TrackingAuthorizationStatus::Authorized;
}

std::string TrackingPermissionImpl::authorizationStatusName() const {
  // The qualifier is needed: in here the member of the same name hides the free function.
  return std::string(orvik::authorizationStatusName(platformStatus()));
}

// A status changed outside a request shows in isAuthorized() at once, but doRequest does not send
// it to this stream.
TrackingPermission::StatusStream TrackingPermissionImpl::statusStream() const { return statusSubject_->stream(); }

platform::Task<bool> TrackingPermissionImpl::requestAuthorization() const {
  // The task owns its copy, so the request can finish after this object has gone.
  return platform::runOn(platform::mainExecutor(), requestOnMain(unowned(), tokenAttempts_));
}

// No mismatch adds no keys. Both retry and unresolved report "iosAttBug_resolved" as false; the
// "retry" key tells them apart.
std::map<std::string, bool> TrackingPermissionImpl::extras(AttBugCheckResult result) {
  switch (result) {
    case AttBugCheckResult::none:
      return {};
    case AttBugCheckResult::retry:
      return {{"iosAttBug_detected", true}, {"iosAttBug_resolved", false}, {"retry", true}};
    case AttBugCheckResult::resolved:
      return {{"iosAttBug_detected", true}, {"iosAttBug_resolved", true}};
    case AttBugCheckResult::unresolved:
      return {{"iosAttBug_detected", true}, {"iosAttBug_resolved", false}};
  }
  return {};
}

}  // namespace orvik
