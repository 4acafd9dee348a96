/*
 * Collects events into batches, posts each batch as a JSON array and puts a failed batch back for
 * another try. A tracker hands events to its batcher, whose jobs all run in one scope on a serial
 * queue, so the pending list and its deadline need no lock. When a delay ends, the batcher calls
 * the tracker's send closure, which refuses while the request handler's marker says busy and
 * otherwise awaits the POST. Failures travel back as exceptions and end in the batcher; callers of
 * `track` never see them.
 */
#include <PerformanceTracking/PerformanceTracking.h>

#include <Platform/Core/Json.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>

#include <algorithm>
#include <utility>

namespace orvik {

PerformanceRequestHandlerError PerformanceRequestHandlerError::httpResponse(int statusCode) {
  return {Case::httpResponseError, statusCode, "the event service answered HTTP " + std::to_string(statusCode)};
}

PerformanceRequestHandlerError PerformanceRequestHandlerError::sendRequest(const std::string& cause) {
  return {Case::sendRequestError, 0, "the events could not be sent: " + cause};
}

PerformanceTrackingRequestHandlerImpl::PerformanceTrackingRequestHandlerImpl(
    std::string appToken, std::shared_ptr<const PerformanceTrackingProject> project,
    platform::net::HTTPClient& urlSession)
    : appToken_(std::move(appToken)), project_(std::move(project)), urlSession_(urlSession) {}

// Each event is turned into text before the comma is added, so a failing one leaves no stray
// separator: with A, a bad event and C the result is [A,C]. If every event fails, the body is [].
std::string PerformanceTrackingRequestHandlerImpl::body(const std::vector<AnyEncodable>& events) {
  std::string out = "[";
  for (const AnyEncodable& event : events) {
    try {
      std::string text = platform::json::write(platform::json::convertKeysToSnakeCase(event.toJSON()));
      if (out.size() > 1) out += ',';
      out += text;
    } catch (const std::exception&) {
      // Left out alone: one event that cannot be written must not lose the others.
    }
  }
  return out + "]";
}

platform::Task<void> PerformanceTrackingRequestHandlerImpl::send(std::vector<AnyEncodable> events) {
  if (events.empty()) co_return;
  std::string base = project_->baseURL();
  while (!base.empty() && base.back() == '/') base.pop_back();
  auto url = platform::net::URL::parse(base + "/" + project_->path());
  if (!url) throw PerformanceRequestHandlerError::sendRequest("not a URL: " + base);
  platform::net::URLRequest request;
  request.url = std::move(*url);
  request.method = "POST";
  request.timeoutInterval = std::chrono::seconds(60);
  request.headers.set("X-APP-TOKEN", appToken_);
  request.body = body(events);

  // Busy from before the request leaves until it has ended, whatever the outcome.
  currentTask_->write(true);
  struct InFlight {
    std::shared_ptr<RWLock<bool>> marker;
    // Runs on normal return, on a throw and when the coroutine is destroyed. A marker left at true
    // would make the tracker refuse every later batch.
    ~InFlight() { marker->write(false); }
  } inFlight{currentTask_};

  int status = 0;
  try {
    auto answer = urlSession_.data(std::move(request));
    const platform::net::Response response = co_await std::move(answer);
    status = response.statusCode();
  } catch (const platform::CancellationError&) {
    // Passed on unchanged, so that the batcher sees a cancellation and not a failed send, and does
    // not queue the batch again.
    throw;
  } catch (const std::exception& e) {
    throw PerformanceRequestHandlerError::sendRequest(e.what());
  }
  // 399 still counts as delivered; 400 is the first status that sends the batch back for a retry.
  if (status >= 400) throw PerformanceRequestHandlerError::httpResponse(status);
}

std::shared_ptr<EventBatcher> EventBatcher::make(SendBatch onSendBatch, platform::Executor executor,
                                                 platform::Clock& clock, std::size_t maxPendingEvents) {
  return std::shared_ptr<EventBatcher>(
      new EventBatcher(std::move(onSendBatch), std::move(executor), clock, maxPendingEvents));
}

// A limit of 0 is raised to 1, so the newest event always survives the drop. scope_ takes its
// executor from queue_, which must therefore stay declared before it.
EventBatcher::EventBatcher(SendBatch onSendBatch, platform::Executor executor, platform::Clock& clock,
                           std::size_t maxPendingEvents)
    : onSendBatch_(std::move(onSendBatch)),
      queue_("com.orvik.performance-tracking", executor),
      clock_(clock),
      maxPendingEvents_(std::max<std::size_t>(maxPendingEvents, 1)),
      scope_(queue_.executor()) {}

EventBatcher::~EventBatcher() { shutdown(); }

void EventBatcher::shutdown() { scope_.cancelAndJoin(); }

// Jobs capture `this`: they all run in scope_, which the destructor cancels and joins first.
void EventBatcher::add(AnyEncodable event) {
  // The lambda captures nothing and takes its values as parameters, which are kept in the
  // coroutine frame; captures would live in the temporary closure, which may be gone when the job
  // runs.
  scope_.launch([](EventBatcher* self, AnyEncodable added) -> platform::Task<void> {
    self->batch_.push_back(std::move(added));
    self->dropOldestBeyondLimit();
    self->schedule();
    co_return;
  }(this, std::move(event)));
}

// A destination that keeps failing must not make the queue grow without end.
void EventBatcher::dropOldestBeyondLimit() {
  if (batch_.size() <= maxPendingEvents_) return;
  // With a limit of 3 and 5 pending, the first 2 go. After a failed send the returned events stand
  // in front, so they are dropped before newer ones.
  batch_.erase(batch_.begin(), batch_.begin() + static_cast<std::ptrdiff_t>(batch_.size() - maxPendingEvents_));
}

void EventBatcher::schedule() {
  if (eventSendingTask_.isValid()) eventSendingTask_.cancel();
  const platform::MonotonicTime now = clock_.monotonicNow();
  platform::Nanoseconds delay = kQuietDelay;
  if (!maxBatchSendDate_) {
    maxBatchSendDate_ = now + kMaxWait;
  } else {
    const auto left = std::chrono::duration_cast<platform::Nanoseconds>(*maxBatchSendDate_ - now);
    if (left.count() <= 0) {
      sendNow();
      return;
    }
    delay = std::min<platform::Nanoseconds>(left, kQuietDelay);
  }
  eventSendingTask_ = scope_.launch([](EventBatcher* self, platform::Nanoseconds wait) -> platform::Task<void> {
    co_await platform::sleep(self->clock_, wait);  // a cancelled wait ends the job quietly
    self->sendNow();
  }(this, delay));
}

void EventBatcher::sendNow() {
  if (batch_.empty()) return;
  // The next call to schedule opens a new window of kMaxWait.
  maxBatchSendDate_.reset();
  // A send while a batch is still on its way goes to the send closure too: it is the closure that
  // refuses it (a tracker answers `ongoingRequestError`), and the events come back for the next try.
  std::vector<AnyEncodable> events = std::move(batch_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  batch_.clear();
  // The send is a job of its own, not part of the timer's job. schedule cancels only
  // eventSendingTask_, so an event added during the request does not cut the request off.
  scope_.launch([](EventBatcher* self, std::vector<AnyEncodable> sent) -> platform::Task<void> {
    bool failed = false;
    try {
      // The closure gets a copy; `sent` keeps the events for putting them back on failure.
      auto sending = self->onSendBatch_(sent);
      co_await std::move(sending);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (...) {
      failed = true;
    }
    if (!failed) co_return;
    // Back at the front, ahead of what came meanwhile, and tried again after the next delay.
    self->batch_.insert(self->batch_.begin(), sent.begin(), sent.end());
    self->dropOldestBeyondLimit();
    // sendNow cleared the deadline, so if nothing was added meanwhile the retry comes after
    // kQuietDelay with a new deadline.
    self->schedule();
  }(this, std::move(events)));
}

ServerSidePerformanceTracker::ServerSidePerformanceTracker(std::shared_ptr<const PerformanceTrackingProject> project,
                                                           std::string appToken, platform::net::HTTPClient& urlSession,
                                                           platform::Executor executor, platform::Clock& clock,
                                                           std::size_t maxPendingEvents) {
  auto handler = std::make_shared<PerformanceTrackingRequestHandlerImpl>(std::move(appToken), std::move(project),
                                                                         urlSession);
  eventBatcher_ = EventBatcher::make(
      [handler](std::vector<AnyEncodable> events) -> platform::Task<void> {
        // Thrown inside the coroutine, this reaches the batcher at its co_await and counts as a
        // failed send. The closure and its handler live in the batcher, which joins its jobs
        // before releasing them.
        if (handler->hasRequestInFlight()) throw ServerSidePerformanceTrackerError();
        auto sending = handler->send(std::move(events));
        co_await std::move(sending);
      },
      std::move(executor), clock, maxPendingEvents);
}

ServerSidePerformanceTracker::~ServerSidePerformanceTracker() { eventBatcher_->shutdown(); }

void ServerSidePerformanceTracker::track(std::shared_ptr<const PerformanceTrackingEvent> event) {
  eventBatcher_->add(AnyEncodable{std::move(event)});
}

}  // namespace orvik
