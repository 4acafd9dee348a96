/*
 * Stamps events, stores them and uploads them in batches. `sendEvent` hops onto the queue, where
 * `makeEvent` fills the event, the observers hear of it, the storage appends it and
 * `scheduleEventSending` either starts a flush or re-arms the timer that will start one.
 * `flushOnQueue` then uploads what is stored and deletes it on success. The registrations, burst
 * limits and in-transmission list are touched on the queue without a lock; the timer fields and
 * the shutdown flag need `timerMutex_`, because `shutdown` and the destructor run elsewhere.
 */
#include <AnalyticsKit/AnalyticsKitLogger.h>
#include <Platform/Core/Utf8.h>
#include <AnalyticsKit/AnalyticsKitManagerImpl.h>
#include <AnalyticsKit/AnalyticsKitObserver.h>
#include <AnalyticsKit/AnalyticsKitPayloadInjector.h>
#include <AnalyticsKit/AnalyticsKitRequestHandlerImpl.h>
#include <AnalyticsKit/AnalyticsKitStorageImpl.h>
#include <AnalyticsKit/ReachabilityProviderImpl.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/UserDefaults.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace orvik::analytics {

namespace {

constexpr std::string_view kManagerCategory = "AnalyticsKitManager";

// Compares ownership, not addresses, so a registration whose object has already died can still be
// matched and removed. Two empty pointers also count as the same.
template <typename T>
bool sameObject(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

template <typename T>
void addRegistration(std::vector<std::weak_ptr<T>>& list, const std::weak_ptr<T>& item) {
  // A dead object could never be called, so it is not listed.
  if (item.expired()) return;
  for (const auto& existing : list) {
    // Registering twice keeps one entry; otherwise an observer would hear of each event twice.
    if (sameObject(existing, item)) return;
  }
  list.push_back(item);
}

template <typename T>
void removeRegistration(std::vector<std::weak_ptr<T>>& list, const std::weak_ptr<T>& item) {
  auto it = std::find_if(list.begin(), list.end(), [&](const std::weak_ptr<T>& e) { return sameObject(e, item); });
  // One erase is enough, since no object is listed twice.
  if (it != list.end()) list.erase(it);
}

platform::Task<DeviceFields> readDeviceFieldsOnMain() {
  co_return co_await DeviceFields::readOnMain(platform::mainExecutor());
}

std::int64_t millisSince1970(platform::WallTime time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

std::shared_ptr<AnalyticsKitManagerImpl> AnalyticsKitManagerImpl::make(Dependencies dependencies) {
  // The manager's own jobs (a flush, a call on its queue) hold it; the last user letting go stops
  // a flush in flight all the same.
  return platform::shutDownWithLastUser(
      std::shared_ptr<AnalyticsKitManagerImpl>(new AnalyticsKitManagerImpl(std::move(dependencies))));
}

std::shared_ptr<AnalyticsKitManagerImpl> AnalyticsKitManagerImpl::make(
    platform::UserDefaults& userDefaults, AnalyticsKitConfiguration configuration,
    std::shared_ptr<AnalyticsKitPayloadInjector> payloadInjector,
    std::shared_ptr<AnalyticsKitLoggerDelegate> loggerDelegate) {
  // Installed before anything is built, so that the constructor's own log line already reaches the
  // new delegate.
  AnalyticsKitLogger::setDelegate(std::move(loggerDelegate));
  Dependencies dependencies;
  dependencies.reachabilityProvider = std::make_shared<ReachabilityProviderImpl>();
  dependencies.eventStorage = std::make_unique<AnalyticsKitStorageImpl>();
  // The handler gets a copy; this has to come before the configuration is moved away two lines
  // below.
  dependencies.requestHandler = std::make_unique<AnalyticsKitRequestHandlerImpl>(configuration);
  dependencies.userDefaults = &userDefaults;
  dependencies.configuration = std::move(configuration);
  dependencies.payloadInjector = std::move(payloadInjector);
  return make(std::move(dependencies));
}

// Members are initialized in the order the class declares them, so `queue_` must stay declared
// ahead of `flushes_`, which takes its executor. `userDefaults` is dereferenced here and must not
// be null.
AnalyticsKitManagerImpl::AnalyticsKitManagerImpl(Dependencies dependencies)
    : queue_("com.orvik.OrvikPublishingSDK.AnalyticsKit"),
      flushes_(queue_.executor()),
      eventStorage_(std::move(dependencies.eventStorage)),
      userDefaults_(*dependencies.userDefaults),
      reachabilityProvider_(std::move(dependencies.reachabilityProvider)),
      configuration_(std::move(dependencies.configuration)),
      deviceFields_(dependencies.deviceFields ? std::move(dependencies.deviceFields) : readDeviceFieldsOnMain),
      requestHandler_(std::move(dependencies.requestHandler)) {
  AnalyticsKitLogger::log(LogLevel::debug, "AnalyticsKit initialization", kManagerCategory, "init");
  // Only a weak reference is kept: the caller has to hold the injector for as long as its fields
  // are wanted.
  if (dependencies.payloadInjector) payloadInjectors_.push_back(dependencies.payloadInjector);
}

AnalyticsKitManagerImpl::~AnalyticsKitManagerImpl() {
  AnalyticsKitLogger::log(LogLevel::debug, "AnalyticsKit deinit", kManagerCategory, "deinit");
  cancelSendTimer();
}

// The flag goes up first, so the queue can arm no new timer while the flushes are joined. The lock
// is released before the join: queue work waiting for the mutex would block the serial queue, and
// a flush that needs the queue to finish could then never end.
void AnalyticsKitManagerImpl::shutdown() {
  {
    std::lock_guard lock(timerMutex_);
    if (shutDown_) return;
    shutDown_ = true;
  }
  flushes_.cancelAndJoin();
  // Cancelled while the clock still exists: a manager let go at the process's end must not reach
  // a clock already destroyed.
  cancelSendTimer();
}

// Each public operation is a coroutine hopping onto the queue; its body runs there.

platform::Task<void> AnalyticsKitManagerImpl::setOverrideUrl(platform::net::URL url) {
  auto self = shared_from_this();
  // The manager and the argument are parameters, not captures: parameters are copied into the
  // coroutine's frame, while captures would be read through the lambda object and depend on its
  // lifetime. The other operations here follow the same pattern.
  auto body = [](std::shared_ptr<AnalyticsKitManagerImpl> me, platform::net::URL u) -> platform::Task<void> {
    me->requestHandler_->setOverrideUrl(std::move(u));
    co_return;
  };
  auto task = body(self, std::move(url));
  co_await platform::runOn(queue_.executor(), std::move(task));
}

// Completes once the event has been handed to the storage and a send is scheduled or started; it
// does not await the upload.
platform::Task<void> AnalyticsKitManagerImpl::sendEvent(std::string type, std::string value) {
  auto task = sendEventOnQueue(std::move(type), std::move(value));
  co_await platform::runOn(queue_.executor(), std::move(task));
}

platform::Task<void> AnalyticsKitManagerImpl::addPayloadInjector(std::weak_ptr<AnalyticsKitPayloadInjector> injector) {
  auto body = [](std::shared_ptr<AnalyticsKitManagerImpl> me,
                 std::weak_ptr<AnalyticsKitPayloadInjector> i) -> platform::Task<void> {
    addRegistration(me->payloadInjectors_, i);
    co_return;
  };
  auto task = body(shared_from_this(), std::move(injector));
  co_await platform::runOn(queue_.executor(), std::move(task));
}

platform::Task<void> AnalyticsKitManagerImpl::removePayloadInjector(
    std::weak_ptr<AnalyticsKitPayloadInjector> injector) {
  auto body = [](std::shared_ptr<AnalyticsKitManagerImpl> me,
                 std::weak_ptr<AnalyticsKitPayloadInjector> i) -> platform::Task<void> {
    removeRegistration(me->payloadInjectors_, i);
    co_return;
  };
  auto task = body(shared_from_this(), std::move(injector));
  co_await platform::runOn(queue_.executor(), std::move(task));
}

platform::Task<void> AnalyticsKitManagerImpl::addObserver(std::weak_ptr<AnalyticsKitObserver> observer) {
  auto body = [](std::shared_ptr<AnalyticsKitManagerImpl> me,
                 std::weak_ptr<AnalyticsKitObserver> o) -> platform::Task<void> {
    addRegistration(me->eventObservers_, o);
    co_return;
  };
  auto task = body(shared_from_this(), std::move(observer));
  co_await platform::runOn(queue_.executor(), std::move(task));
}

platform::Task<void> AnalyticsKitManagerImpl::removeObserver(std::weak_ptr<AnalyticsKitObserver> observer) {
  auto body = [](std::shared_ptr<AnalyticsKitManagerImpl> me,
                 std::weak_ptr<AnalyticsKitObserver> o) -> platform::Task<void> {
    removeRegistration(me->eventObservers_, o);
    co_return;
  };
  auto task = body(shared_from_this(), std::move(observer));
  co_await platform::runOn(queue_.executor(), std::move(task));
}

// Awaited by the caller and run outside `flushes_`, so `shutdown` does not cancel it. It leaves
// the timer and burst limits alone, and completes normally even when the upload fails.
platform::Task<void> AnalyticsKitManagerImpl::flushPendingEvents() {
  auto task = flushOnQueue();
  co_await platform::runOn(queue_.executor(), std::move(task));
}

// Includes events being uploaded at the moment, as they are deleted only after acceptance.
platform::Task<std::vector<Event>> AnalyticsKitManagerImpl::storedEvents() {
  auto body = [](std::shared_ptr<AnalyticsKitManagerImpl> me) -> platform::Task<std::vector<Event>> {
    co_return me->eventStorage_->cachedEvents();
  };
  auto task = body(shared_from_this());
  co_return co_await platform::runOn(queue_.executor(), std::move(task));
}

platform::Task<void> AnalyticsKitManagerImpl::sendEventOnQueue(std::string type, std::string value) {
  auto self = shared_from_this();  // alive across the waits below
  Event event = co_await makeEvent(std::move(type), std::move(value));
  bool quitting = false;
  {
    // Read after the wait in `makeEvent`, during which `shutdown` may have run. The flag is copied
    // out so that the lock is not held while storage or observers work.
    std::lock_guard lock(timerMutex_);
    quitting = shutDown_;
  }
  if (quitting) {
    // Made after the owners' quit, perhaps while the process's statics go: the event is only
    // stored, reaching neither the loggers nor the observers, which may be gone already.
    try {
      eventStorage_->appendEvents({event}, kMaxStoredEvents);
    } catch (...) {
    }
    co_return;
  }
  AnalyticsKitLogger::log(LogLevel::info, "📬 Sending event: \n" + event.description(), kManagerCategory,
                          "sendEvent(type:value:)");
  // The list is read after the wait, so an observer removed meanwhile is not told. Injectors, in
  // contrast, were asked before it.
  for (const auto& registration : eventObservers_) {
    if (auto observer = registration.lock()) observer->eventWillBeSent(event);
  }
  try {
    eventStorage_->appendEvents({event}, kMaxStoredEvents);
  } catch (...) {
    // Logged by the storage; the event is lost, the queue goes on.
  }
  // Runs even if storing failed, since earlier events may still be waiting to go.
  scheduleEventSending();
}

platform::Task<Event> AnalyticsKitManagerImpl::makeEvent(std::string type, std::string value) {
  Event event;
  // The index is taken before the first wait, so indexes follow the order events start.
  event.localEventIndex = userDefaults_.integer(kLocalEventCountKey);
  userDefaults_.setInteger(kLocalEventCountKey, userDefaults_.integer(kLocalEventCountKey) + 1);
  // Reachability, time and injected fields are taken before the wait, so they describe the moment
  // the event was made and not the later one when the device fields arrive.
  event.online = reachabilityProvider_->isReachable();
  event.localTsMillis = millisSince1970(platform::Clock::shared().now());
  event.supplementaryFields = supplementaryPayload();
  // Other events can run on the queue during this wait, so events may be stored in a different
  // order than their indexes.
  const DeviceFields fields = co_await deviceFields_();
  event.vendorId = fields.vendorId;
  event.osVersion = fields.osVersion;
  event.osName = fields.osName;
  event.screenDensity = formatScreenDensity(fields.nativeScale);
  // Stored and sent as JSON, so the phone's strings (always valid UTF-8) are what they become.
  event.eventType = platform::replacingInvalidUtf8(type);
  event.value = platform::replacingInvalidUtf8(value);
  event.emittingAppVersion = configuration_.appVersion;
  co_return event;
}

// Merges in registration order and the later injector wins: {"a": 1} followed by {"a": 2} yields
// {"a": 2}. The merge is shallow, so a nested object is replaced whole.
std::string AnalyticsKitManagerImpl::supplementaryPayload() {
  nlohmann::json merged = nlohmann::json::object();
  for (const auto& registration : payloadInjectors_) {
    auto injector = registration.lock();
    if (!injector) continue;
    nlohmann::json payload = injector->supplementaryPayload();
    if (!payload.is_object()) continue;
    for (auto it = payload.begin(); it != payload.end(); ++it) merged[it.key()] = it.value();
  }
  try {
    return platform::json::write(merged);
  } catch (...) {
    // A value JSON cannot carry (a non-finite number, say): the event goes without extras.
    AnalyticsKitLogger::log(LogLevel::error, "Supplementary payload is not valid JSON; sent without it",
                            kManagerCategory, "makeEvent(type:value:)", std::current_exception());
    return "{}";
  }
}

// `makeEvent` has already counted this event. If a burst opens with the counter at 1, the limit is
// 21, and the event that brings the counter to 21 sends at once. With events at 0, 1 and 2 s, the
// timer is due at 1.5 s, then 2.5 s, then at 3 s, because only 1 s is left before the deadline.
void AnalyticsKitManagerImpl::scheduleEventSending() {
  const auto now = platform::Clock::shared().now();
  const std::int64_t count = userDefaults_.integer(kLocalEventCountKey);
  if (!debouncingLimits_) debouncingLimits_ = DebouncingLimits{now + kHardDeadline, count + kBurstEventLimit};
  // Cancelled ahead of both outcomes, so an immediate flush leaves no older timer behind to start
  // another.
  cancelSendTimer();
  const auto timeLeft = debouncingLimits_->hardDeadLine - now;
  if (timeLeft <= platform::Nanoseconds::zero() || count >= debouncingLimits_->eventIndex) {
    // With the limits cleared, the next event opens a new burst.
    debouncingLimits_.reset();
    startFlush();
    return;
  }
  armSendTimer(std::min<platform::Nanoseconds>(timeLeft, kQuietDelay));
}

void AnalyticsKitManagerImpl::armSendTimer(platform::Nanoseconds delay) {
  std::lock_guard lock(timerMutex_);
  if (shutDown_) return;
  const std::uint64_t generation = ++timerGeneration_;
  // Weak, so that a pending timer does not keep the manager alive.
  std::weak_ptr<AnalyticsKitManagerImpl> weak = weak_from_this();
  // Remembered so that `cancelSendTimer` addresses the clock that issued the timer id.
  timerClock_ = &platform::Clock::shared();
  eventSendingTimer_ = timerClock_->schedule(delay, queue_.executor(), [weak, generation] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard firing(self->timerMutex_);
      // A firing already queued can outrun its cancellation. If it carries generation 5, a later
      // event raises the number to 6 on cancelling and 7 on arming, and the old firing stops here.
      if (self->timerGeneration_ != generation) return;  // re-armed or cancelled meanwhile
      self->eventSendingTimer_.reset();
    }
    self->debouncingLimits_.reset();
    self->startFlush();
  });
}

void AnalyticsKitManagerImpl::cancelSendTimer() {
  std::lock_guard lock(timerMutex_);
  // Raised even when no timer is set, so a callback already on its way to the queue turns stale
  // too.
  ++timerGeneration_;
  if (eventSendingTimer_ && timerClock_) timerClock_->cancel(*eventSendingTimer_);
  eventSendingTimer_.reset();
}

// Launched in the scope that `shutdown` cancels and joins.
void AnalyticsKitManagerImpl::startFlush() { flushes_.launch(flushOnQueue()); }

platform::Task<void> AnalyticsKitManagerImpl::flushOnQueue() {
  auto self = shared_from_this();
  std::vector<Event> batch;
  // Choosing and marking the batch happen without a wait in between, so overlapping flushes on the
  // queue take disjoint batches: with events 1, 2 and 3 stored and 1 and 2 in transmission, this
  // one sends only 3.
  for (const auto& event : eventStorage_->cachedEvents()) {
    if (std::find(inTransmissionEvents_.begin(), inTransmissionEvents_.end(), event) == inTransmissionEvents_.end()) {
      batch.push_back(event);
    }
  }
  if (batch.empty()) co_return;
  inTransmissionEvents_.insert(inTransmissionEvents_.end(), batch.begin(), batch.end());
  bool accepted = false;
  try {
    // The batch is passed as a copy, because it is needed afterwards for deleting and unmarking.
    co_await requestHandler_->sendRequest(batch);
    accepted = true;
  } catch (...) {
    // The failure ends here and arms no timer; the events stay stored and go with whichever flush
    // comes next.
    AnalyticsKitLogger::log(LogLevel::info, "Couldn't send the events, will retry", kManagerCategory,
                            "flushPendingEvents()", std::current_exception());
  }
  if (accepted) {
    try {
      eventStorage_->deleteEvents(batch);
    } catch (...) {
      // Logged by the storage; the batch goes again later.
    }
  }
  // Done after success and failure alike. Events left marked after a failed upload would be
  // skipped by every later flush of this manager.
  std::erase_if(inTransmissionEvents_,
                [&](const Event& event) { return std::find(batch.begin(), batch.end(), event) != batch.end(); });
}

}  // namespace orvik::analytics
