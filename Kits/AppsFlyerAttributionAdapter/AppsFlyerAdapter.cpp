/*
 * Turns the attribution SDK's callbacks into named events with a JSON payload and hands them to
 * the event sender given at configuration. `configure` has to come first: it fills in the SDK's
 * settings, creates the observer and makes the adapter the SDK's delegate; a callback that finds
 * no observer sends nothing. Callbacks take the observer pointer under a lock and use it outside.
 * Deep-link results also go on to the delegate remembered by a process-wide proxy, which holds it
 * weakly.
 */
#include <AppsFlyerAttributionAdapter/AppsFlyerAdapter.h>

#include <Platform/Storage/UserDefaults.h>

#include <chrono>
#include <cmath>
#include <cstdint>

namespace orvik {
namespace {

namespace vendors = platform::vendors;
using Json = nlohmann::json;

// Sent in place of the raw click event when that cannot be written as JSON, so the other fields
// still get through.
constexpr const char* kUnencodableClickEvent = "Unable to encode the rawClickEvent data to JSON format";

// An absent text becomes JSON null, so the key stays in the payload.
Json optionalText(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// Cuts towards zero, so 1.2349 s gives 1234. NaN and infinity give 0, because converting them to
// an integer is undefined.
std::int64_t elapsedMilliseconds(double seconds) {
  const double ms = std::trunc(seconds * 1000);
  return std::isfinite(ms) ? static_cast<std::int64_t>(ms) : 0;
}

// Strict: text that is not valid UTF-8 cannot be written, and the caller decides what that means.
std::string compactJSON(const Json& value) { return value.dump(); }

}  // namespace

// Like the factories below, fills only the fields its kind needs. `payload` picks fields by kind,
// so the rest keep their defaults and are not read.
AppsFlyerAttributionEvent AppsFlyerAttributionEvent::attributionSucceeded(Json conversionInfo) {
  AppsFlyerAttributionEvent event;
  event.kind = Kind::attributionSucceeded;
  event.conversionInfo = std::move(conversionInfo);
  return event;
}

AppsFlyerAttributionEvent AppsFlyerAttributionEvent::attributionFailed(std::string errorMessage) {
  AppsFlyerAttributionEvent event;
  event.kind = Kind::attributionFailed;
  event.errorMessage = std::move(errorMessage);
  return event;
}

// The elapsed time is kept in seconds here and becomes milliseconds only in `payload`.
AppsFlyerAttributionEvent AppsFlyerAttributionEvent::deepLinkResolutionFound(double elapsed,
                                                                             AttributionServiceDeepLink deepLink) {
  AppsFlyerAttributionEvent event;
  event.kind = Kind::deepLinkResolutionFound;
  event.elapsedTimeSinceLaunch = elapsed;
  event.deepLink = std::move(deepLink);
  return event;
}

AppsFlyerAttributionEvent AppsFlyerAttributionEvent::deepLinkResolutionNotFound(double elapsed) {
  AppsFlyerAttributionEvent event;
  event.kind = Kind::deepLinkResolutionNotFound;
  event.elapsedTimeSinceLaunch = elapsed;
  return event;
}

AppsFlyerAttributionEvent AppsFlyerAttributionEvent::deepLinkResolutionFailed(double elapsed,
                                                                              std::string errorMessage) {
  AppsFlyerAttributionEvent event;
  event.kind = Kind::deepLinkResolutionFailed;
  event.elapsedTimeSinceLaunch = elapsed;
  event.errorMessage = std::move(errorMessage);
  return event;
}

std::string AppsFlyerAttributionEvent::name() const {
  switch (kind) {
    case Kind::attributionSucceeded:
      return "event_kit#appsflyer#user_attribution_succeeded";
    case Kind::attributionFailed:
      return "event_kit#appsflyer#user_attribution_failed";
    case Kind::deepLinkResolutionFound:
      return "event_kit#appsflyer#deep_link_resolution_found";
    case Kind::deepLinkResolutionNotFound:
      return "event_kit#appsflyer#deep_link_resolution_not_found";
    case Kind::deepLinkResolutionFailed:
      return "event_kit#appsflyer#deep_link_resolution_failed";
  }
  // Reached only if `kind` holds a value outside the enumerators. With no default case, a compiler
  // can warn when a new kind is not handled above.
  return {};
}

// Builds the object for the kind and writes it as one line. An empty string means that it could
// not be encoded, which happens when conversion info contains invalid UTF-8: its strict encoding
// throws and the outer handler catches it.
std::string AppsFlyerAttributionEvent::payload() const {
  try {
    Json body = Json::object();
    switch (kind) {
      case Kind::attributionSucceeded:
        // Stored as text inside the JSON, so a reader has to parse twice: {"a":1} travels as
        // "{\"a\":1}".
        body["appsflyer_raw_payload"] = compactJSON(conversionInfo);
        break;
      case Kind::attributionFailed:
        body["error_message"] = errorMessage;
        break;
      case Kind::deepLinkResolutionFound: {
        body["elapsed_ms_since_app_launch"] = elapsedMilliseconds(elapsedTimeSinceLaunch);
        body["deep_link_value"] = optionalText(deepLink.deepLinkValue);
        // Writes "deep_link_sub1" to "deep_link_sub10" every time, with null for those the click
        // event lacks. A value that is present keeps its JSON type and is not turned into text.
        for (int i = 1; i <= 10; ++i) {
          const std::string key = "deep_link_sub" + std::to_string(i);
          const bool present = deepLink.rawClickEvent.is_object() && deepLink.rawClickEvent.contains(key);
          body[key] = present ? deepLink.rawClickEvent.at(key) : Json(nullptr);
        }
        body["is_deferred"] = deepLink.isDeferred;
        body["click_http_referrer"] = optionalText(deepLink.clickHttpReferrer);
        // Has its own handler so that an event that cannot be encoded costs this one field.
        // Without it the exception would reach the outer handler and empty the whole payload.
        try {
          body["appsflyer_raw_click_event"] = compactJSON(deepLink.rawClickEvent);
        } catch (const Json::exception&) {
          body["appsflyer_raw_click_event"] = kUnencodableClickEvent;
        }
        break;
      }
      case Kind::deepLinkResolutionNotFound:
        body["elapsed_ms_since_app_launch"] = elapsedMilliseconds(elapsedTimeSinceLaunch);
        break;
      case Kind::deepLinkResolutionFailed:
        body["elapsed_ms_since_app_launch"] = elapsedMilliseconds(elapsedTimeSinceLaunch);
        body["error_message"] = errorMessage;
        break;
    }
    // Text from outside that is not valid UTF-8 is repaired rather than dropping the event.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const Json::exception&) {
    return {};
  }
}

AppsFlyerAttributionObserver::AppsFlyerAttributionObserver(std::shared_ptr<platform::UserDefaults> userDefaults,
                                                           std::shared_ptr<AttributionEventSender> eventSender,
                                                           platform::WallTime launchDate)
    : userDefaults_(std::move(userDefaults)), eventSender_(std::move(eventSender)), launchDate_(launchDate) {}

// Reports the first success only. The flag is kept in the user defaults, so it also holds for
// later launches, and checking and setting it under one lock stops two simultaneous callbacks from
// both passing. Without user defaults nothing is remembered and each success is sent.
void AppsFlyerAttributionObserver::attributionSucceeded(const Json& conversionInfo) {
  {
    std::lock_guard lock(markerMutex_);
    if (userDefaults_) {
      if (userDefaults_->boolValue(succeededKey)) return;
      userDefaults_->setBool(succeededKey, true);
    }
  }
  // Outside the locked block, so the sender's code does not run while the marker lock is held.
  send(AppsFlyerAttributionEvent::attributionSucceeded(conversionInfo));
}

// Without a sender the event is dropped. An event whose payload could not be encoded is still
// sent, with its name and an empty payload.
void AppsFlyerAttributionObserver::send(const AppsFlyerAttributionEvent& event) const {
  if (eventSender_) eventSender_->sendEvent(event.name(), event.payload());
}

// Fractional seconds since the launch date given to the constructor, which for the adapter is the
// moment of `configure`.
double AppsFlyerAttributionObserver::elapsedSinceLaunch() const {
  const auto elapsed = platform::Clock::shared().now() - launchDate_;
  return std::chrono::duration<double>(elapsed).count();
}

// Created on first use and shared by the whole process, so with several adapters the delegate set
// last is the one that counts.
DeepLinkDelegateProxy& DeepLinkDelegateProxy::shared() {
  static DeepLinkDelegateProxy proxy;
  return proxy;
}

// Returns an owning pointer, so the delegate cannot vanish while the caller uses it. It is null if
// none was set or if it is already gone.
std::shared_ptr<vendors::AppsFlyerDeepLinkDelegate> DeepLinkDelegateProxy::originalDelegate() const {
  std::lock_guard lock(mutex_);
  return originalDelegate_.lock();
}

void DeepLinkDelegateProxy::setOriginalDelegate(std::weak_ptr<vendors::AppsFlyerDeepLinkDelegate> delegate) {
  std::lock_guard lock(mutex_);
  originalDelegate_ = std::move(delegate);
}

void AppsFlyerAdapter::registerClass() {
  // The factory makes a shared pointer, which `configure` depends on: `weak_from_this` is empty
  // for an object that no shared pointer owns.
  platform::ClassRegistry::shared().registerClass(kClassName, [] { return std::make_shared<AppsFlyerAdapter>(); });
}

AppsFlyerAdapter::AppsFlyerAdapter() : AppsFlyerAdapter(vendors::AppsFlyerLib::shared()) {}

// Keeps only a reference, so the SDK object has to outlive the adapter.
AppsFlyerAdapter::AppsFlyerAdapter(vendors::AppsFlyerLib& appsFlyer) : appsFlyer_(appsFlyer) {}

void AppsFlyerAdapter::configure(const AttributionServiceConfiguration& configuration) {
  appsFlyer_.setAppsFlyerDevKey(configuration.devKey);
  appsFlyer_.setAppleAppID(configuration.appleAppId);
  appsFlyer_.setIsDebug(configuration.isDebug);
  appsFlyer_.setCurrentDeviceLanguage(configuration.currentDeviceLanguage);
  appsFlyer_.setDisableAdvertisingIdentifier(configuration.disableAdvertisingIdentifier);
  if (configuration.waitForTrackingAuthorizationSeconds)
    appsFlyer_.waitForATTUserAuthorization(*configuration.waitForTrackingAuthorizationSeconds);
  appsFlyer_.setCustomerUserID(configuration.customerUserId);
  {
    // The lock covers just the pointer change. The observer is in place before the delegate is set
    // below, so a callback that comes at once already finds it.
    std::lock_guard lock(mutex_);
    observer_ = std::make_shared<AppsFlyerAttributionObserver>(configuration.userDefaults, configuration.eventSender,
                                                               platform::Clock::shared().now());
  }
  // Weak, so that handing the adapter to the SDK does not keep it alive.
  const std::weak_ptr<AppsFlyerAdapter> self = weak_from_this();
  appsFlyer_.setDelegate(self);
  // Whoever had the deep-link delegate keeps getting every result, after the adapter; whoever
  // sets one later only reaches the proxy, and the adapter stays the SDK's delegate.
  DeepLinkDelegateProxy::shared().setOriginalDelegate(appsFlyer_.deepLinkDelegate());
  // The delegate found so far was stored just before this, since from here on the adapter takes
  // that place. Later assignments arrive in the callback and replace the stored one.
  appsFlyer_.interceptDeepLinkDelegate(self, [](std::weak_ptr<vendors::AppsFlyerDeepLinkDelegate> delegate) {
    DeepLinkDelegateProxy::shared().setOriginalDelegate(std::move(delegate));
  });
}

void AppsFlyerAdapter::start() { appsFlyer_.start(); }

std::string AppsFlyerAdapter::attributionUserId() const { return appsFlyer_.getAppsFlyerUID(); }

void AppsFlyerAdapter::logAdRevenue(const AttributionServiceAdRevenueEvent& event) {
  const vendors::AppsFlyerAdRevenueData data{event.monetizationNetwork,
                                             vendors::AppsFlyerLib::mediationNetworkAppLovinMax,
                                             event.currencyIso4217Code, event.revenue};
  Json parameters{{"ad_type", event.adType}, {"ad_unit", event.adUnitId}};
  // Left out when absent, unlike the optional texts of the event payloads, which are written as
  // null.
  if (event.placement) parameters["placement"] = *event.placement;
  appsFlyer_.logAdRevenue(data, parameters);
}

// Answers false whatever the SDK does with the URL, whereas `continueUserActivity` returns the
// SDK's own answer.
bool AppsFlyerAdapter::handleOpenURL(const std::string& url, const Json& options) {
  appsFlyer_.handleOpenUrl(url, options);
  return false;
}

bool AppsFlyerAdapter::continueUserActivity(const platform::UserActivity& activity) {
  return appsFlyer_.continueUserActivity(activity);
}

// Hands out a copy of the pointer, so a callback can finish with its observer even if `configure`
// replaces it meanwhile.
std::shared_ptr<AppsFlyerAttributionObserver> AppsFlyerAdapter::appsflyerObserver() const {
  std::lock_guard lock(mutex_);
  return observer_;
}

void AppsFlyerAdapter::onConversionDataSuccess(const Json& conversionInfo) {
  if (auto observer = appsflyerObserver()) observer->attributionSucceeded(conversionInfo);
}

// Failures are not limited to one as the success is: each callback sends an event.
void AppsFlyerAdapter::onConversionDataFail(const std::string& errorDescription) {
  if (auto observer = appsflyerObserver())
    observer->send(AppsFlyerAttributionEvent::attributionFailed(errorDescription));
}

// Every status leads to one event: 1 with a link is found, 0 is not found, and all else is a
// failure. An unknown status is named in the message, so 7 gives "Unknown deep link status 7".
void AppsFlyerAdapter::didResolveDeepLink(const vendors::AppsFlyerDeepLinkResult& result) {
  if (auto observer = appsflyerObserver()) {
    const double elapsed = observer->elapsedSinceLaunch();
    using Event = AppsFlyerAttributionEvent;
    // Both conditions are needed before the link is dereferenced. A status of 1 without a link
    // falls through to its own branch further down.
    if (result.status == 1 && result.deepLink) {
      const auto& link = *result.deepLink;
      observer->send(Event::deepLinkResolutionFound(
          elapsed,
          AttributionServiceDeepLink{link.deeplinkValue, link.isDeferred, link.clickHTTPReferrer, link.clickEvent}));
    } else if (result.status == 0) {
      observer->send(Event::deepLinkResolutionNotFound(elapsed));
    } else if (result.status == 2) {
      observer->send(Event::deepLinkResolutionFailed(elapsed, result.error.value_or("Unknown error")));
    } else if (result.status == 1) {
      // A success without its link cannot be reported as found; it is a failure to resolve.
      observer->send(Event::deepLinkResolutionFailed(elapsed, "Deep link found without its link"));
    } else {
      observer->send(
          Event::deepLinkResolutionFailed(elapsed, "Unknown deep link status " + std::to_string(result.status)));
    }
  }
  // Outside the observer check, so the other delegate gets the result even when the adapter has
  // not been configured.
  auto original = DeepLinkDelegateProxy::shared().originalDelegate();
  // If the remembered delegate is this adapter, forwarding would call this method again without
  // end. The cast makes both sides pointers to the same base type.
  if (original && original.get() != static_cast<vendors::AppsFlyerDeepLinkDelegate*>(this))
    original->didResolveDeepLink(result);
}

}  // namespace orvik
