#pragma once
// Small technical events (how long a configuration or an asset took to load, whether it failed)
// sent to the maker's event services. A caller keeps one `ServerSidePerformanceTracker` per
// destination ("project") and calls `track` with any event; the tracker never blocks and never
// reports a result. An `EventBatcher` waits for a quiet moment (1.5 s after the last event, at
// most 3 s after the first of a batch), then posts every pending event as one JSON array; a batch
// that fails goes back to the front of the queue and is retried with the next send.
//
// Threading: `track` from any thread. The batcher's state lives on its own serial queue; the
// request handler's in-flight marker is shared under a reader-writer lock. Destroying a tracker
// cancels its timer and its request in flight and waits for them; events not yet sent are lost
// (nothing is stored on disk).
#include <Platform/Core/Clock.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPClient.h>
#include <Primitives/RWLock.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvik {

/// An event that can write itself as JSON; each event type has its own keys.
class PerformanceTrackingEvent {
 public:
  virtual ~PerformanceTrackingEvent() = default;
  virtual nlohmann::ordered_json toJSON() const = 0;
};

/// One event of any type, written as the event itself (no extra nesting).
struct AnyEncodable {
  std::shared_ptr<const PerformanceTrackingEvent> item;
  nlohmann::ordered_json toJSON() const { return item->toJSON(); }
};

/// Where a tracker's events go: the event service's base URL and the path appended to it.
class PerformanceTrackingProject {
 public:
  virtual ~PerformanceTrackingProject() = default;
  virtual std::string baseURL() const = 0;
  virtual std::string path() const = 0;
};

// The event hosts are build settings: production is HTTPS; development is a path on the local
// services that ./run.sh starts (`platform::LocalServices`).
inline constexpr const char* kAssetEventsHostProd = "https://asset-events.orvik.com";
inline constexpr const char* kAssetEventsPathDev = "/asset-events";
inline constexpr const char* kDynamicScreenHostProd = "https://dynamic-screen.orvik.com";
inline constexpr const char* kDynamicScreenPathDev = "/dynamic-screen";

struct AssetPerformanceTrackingProjectProd final : PerformanceTrackingProject {
  std::string baseURL() const override { return kAssetEventsHostProd; }
  std::string path() const override { return "event"; }
};
struct AssetPerformanceTrackingProjectDev final : PerformanceTrackingProject {
  std::string baseURL() const override { return platform::LocalServices::url(kAssetEventsPathDev); }
  std::string path() const override { return "event"; }
};
struct DynamicScreenPerformanceTrackingProjectProd final : PerformanceTrackingProject {
  std::string baseURL() const override { return kDynamicScreenHostProd; }
  std::string path() const override { return "performance-tracking"; }
};
struct DynamicScreenPerformanceTrackingProjectDev final : PerformanceTrackingProject {
  std::string baseURL() const override { return platform::LocalServices::url(kDynamicScreenPathDev); }
  std::string path() const override { return "performance-tracking"; }
};

class PerformanceRequestHandlerError : public std::runtime_error {
 public:
  enum class Case { httpResponseError, sendRequestError };
  static PerformanceRequestHandlerError httpResponse(int statusCode);
  static PerformanceRequestHandlerError sendRequest(const std::string& cause);
  Case errorCase() const { return case_; }
  /// The HTTP status of an httpResponseError (0 otherwise).
  int statusCode() const { return statusCode_; }

 private:
  PerformanceRequestHandlerError(Case c, int status, const std::string& message)
      : std::runtime_error(message), case_(c), statusCode_(status) {}
  Case case_;
  int statusCode_;
};

class PerformanceTrackingRequestHandler {
 public:
  virtual ~PerformanceTrackingRequestHandler() = default;
  /// Whether a request is in flight.
  virtual bool hasRequestInFlight() const = 0;
  virtual platform::Task<void> send(std::vector<AnyEncodable> events) = 0;
};

/// Posts a batch as one JSON array (keys in snake_case) with "X-APP-TOKEN".
class PerformanceTrackingRequestHandlerImpl final : public PerformanceTrackingRequestHandler {
 public:
  PerformanceTrackingRequestHandlerImpl(std::string appToken, std::shared_ptr<const PerformanceTrackingProject> project,
                                        platform::net::HTTPClient& urlSession);

  bool hasRequestInFlight() const override { return currentTask_->read(); }
  platform::Task<void> send(std::vector<AnyEncodable> events) override;

  /// The body of a batch: every event's keys in snake_case, in batch order. An event that cannot
  /// be written (a non-finite number) is left out alone.
  static std::string body(const std::vector<AnyEncodable>& events);

 private:
  std::string appToken_;
  std::shared_ptr<const PerformanceTrackingProject> project_;
  platform::net::HTTPClient& urlSession_;
  // Copies share the marker, so the batcher's sends and the tracker see the same request.
  std::shared_ptr<RWLock<bool>> currentTask_ = std::make_shared<RWLock<bool>>(false);
};

class EventBatcher : public std::enable_shared_from_this<EventBatcher> {
 public:
  static constexpr std::chrono::milliseconds kQuietDelay{1500};
  static constexpr std::chrono::milliseconds kMaxWait{3000};
  /// Pending events kept while a destination keeps failing; beyond it the oldest are dropped.
  static constexpr std::size_t kDefaultMaxPendingEvents = 1000;
  using SendBatch = std::function<platform::Task<void>(std::vector<AnyEncodable>)>;

  /// Runs on a serial queue over `executor`, timing with `clock`.
  static std::shared_ptr<EventBatcher> make(SendBatch onSendBatch, platform::Executor executor = platform::ioPool(),
                                            platform::Clock& clock = platform::Clock::shared(),
                                            std::size_t maxPendingEvents = kDefaultMaxPendingEvents);
  ~EventBatcher();

  /// Queues `event` (from any thread) and schedules the send.
  void add(AnyEncodable event);
  /// Cancels the timer and a send in flight and waits for them; later events are dropped.
  void shutdown();

 private:
  EventBatcher(SendBatch onSendBatch, platform::Executor executor, platform::Clock& clock,
               std::size_t maxPendingEvents);
  void schedule();
  void dropOldestBeyondLimit();
  void sendNow();

  SendBatch onSendBatch_;
  platform::SerialQueue queue_;
  platform::Clock& clock_;
  std::size_t maxPendingEvents_;
  platform::CoroutineScope scope_;
  // Touched on queue_ only.
  std::vector<AnyEncodable> batch_;
  platform::TaskHandle<void> eventSendingTask_;
  std::optional<platform::MonotonicTime> maxBatchSendDate_;
};

class PerformanceTracker {
 public:
  virtual ~PerformanceTracker() = default;
  virtual void track(std::shared_ptr<const PerformanceTrackingEvent> event) = 0;
};

class ServerSidePerformanceTracker final : public PerformanceTracker {
 public:
  class ServerSidePerformanceTrackerError : public std::runtime_error {
   public:
    enum class Case { ongoingRequestError };
    ServerSidePerformanceTrackerError() : std::runtime_error("a request of this tracker is in flight") {}
    Case errorCase() const { return Case::ongoingRequestError; }
  };

  ServerSidePerformanceTracker(std::shared_ptr<const PerformanceTrackingProject> project, std::string appToken,
                               platform::net::HTTPClient& urlSession = platform::net::HTTPClient::shared(),
                               platform::Executor executor = platform::ioPool(),
                               platform::Clock& clock = platform::Clock::shared(),
                               std::size_t maxPendingEvents = EventBatcher::kDefaultMaxPendingEvents);
  ~ServerSidePerformanceTracker() override;

  void track(std::shared_ptr<const PerformanceTrackingEvent> event) override;

 private:
  std::shared_ptr<EventBatcher> eventBatcher_;
};

}  // namespace orvik
