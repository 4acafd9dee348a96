#pragma once
// The heart of the analytics kit: stamps every event, tells the observers, appends it to the
// event file and sends batches.
//
// Batching: the first event after a send opens a burst with a hard deadline 3 s later and a
// count limit 20 events on. Each event re-arms a 1.5 s quiet timer (never past the deadline);
// the batch goes when the timer fires, at the deadline, or at once when the 21st event of the
// burst is made. A batch is every stored event not already being sent; only an accepted upload
// deletes it, anything else leaves it for a later batch (delivery is at least once). The network
// path only stamps each event's `online` flag; it never holds an upload back.
//
// The manager behaves as an actor: all its state lives on its serial queue
// ("com.orvik.OrvikPublishingSDK.AnalyticsKit") and every public call hops there. Its waits (the
// device fields on the main run loop, an upload) let other calls run meanwhile.
#include <AnalyticsKit/AnalyticsKitConfiguration.h>
#include <AnalyticsKit/AnalyticsKitManager.h>
#include <AnalyticsKit/DeviceFields.h>
#include <AnalyticsKit/Event.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/SerialQueue.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace orvik::analytics {

class AnalyticsKitLoggerDelegate;
class AnalyticsKitRequestHandler;
class AnalyticsKitStorage;
class ReachabilityProvider;

/// Lives on its own serial queue; public calls hop onto it.
class AnalyticsKitManagerImpl final : public AnalyticsKitManager,
                                      public std::enable_shared_from_this<AnalyticsKitManagerImpl> {
 public:
  static constexpr std::string_view kLocalEventCountKey = "LocalEventCount";
  static constexpr std::size_t kMaxStoredEvents = 300;
  static constexpr std::int64_t kBurstEventLimit = 20;
  static constexpr platform::Nanoseconds kHardDeadline = std::chrono::seconds(3);
  static constexpr platform::Nanoseconds kQuietDelay = std::chrono::milliseconds(1500);

  /// Reads the device fields of one event; the default reads them on the main run loop.
  using DeviceFieldsSource = std::function<platform::Task<DeviceFields>()>;

  struct Dependencies {
    std::unique_ptr<AnalyticsKitStorage> eventStorage;
    platform::UserDefaults* userDefaults = nullptr;  // must outlive the manager
    std::shared_ptr<ReachabilityProvider> reachabilityProvider;
    std::unique_ptr<AnalyticsKitRequestHandler> requestHandler;
    AnalyticsKitConfiguration configuration;
    std::shared_ptr<AnalyticsKitPayloadInjector> payloadInjector;  // optional, held weakly
    DeviceFieldsSource deviceFields;                               // optional
  };

  /// The designated constructor's work.
  static std::shared_ptr<AnalyticsKitManagerImpl> make(Dependencies dependencies);
  /// What the facade calls: installs `loggerDelegate` as the kit's logger, then builds the
  /// reachability provider (shared monitor), the event file in the container's Library folder and
  /// the request handler over the shared HTTP client.
  static std::shared_ptr<AnalyticsKitManagerImpl> make(platform::UserDefaults& userDefaults,
                                                       AnalyticsKitConfiguration configuration,
                                                       std::shared_ptr<AnalyticsKitPayloadInjector> payloadInjector,
                                                       std::shared_ptr<AnalyticsKitLoggerDelegate> loggerDelegate);

  ~AnalyticsKitManagerImpl() override;
  AnalyticsKitManagerImpl(const AnalyticsKitManagerImpl&) = delete;
  AnalyticsKitManagerImpl& operator=(const AnalyticsKitManagerImpl&) = delete;

  platform::Task<void> setOverrideUrl(platform::net::URL url) override;
  platform::Task<void> sendEvent(std::string type, std::string value) override;
  platform::Task<void> addPayloadInjector(std::weak_ptr<AnalyticsKitPayloadInjector> injector) override;
  platform::Task<void> removePayloadInjector(std::weak_ptr<AnalyticsKitPayloadInjector> injector) override;
  platform::Task<void> addObserver(std::weak_ptr<AnalyticsKitObserver> observer) override;
  platform::Task<void> removeObserver(std::weak_ptr<AnalyticsKitObserver> observer) override;

  /// Sends every stored event not already being sent.
  platform::Task<void> flushPendingEvents();
  /// The stored events, read on the queue.
  platform::Task<std::vector<Event>> storedEvents();

  /// Cancels the flushes the manager started on its own and waits until they have ended, and
  /// cancels the pending delayed send (none is armed afterwards); later events are still stored,
  /// and go with the next manager's first batch. Runs when the last holder of the pointer `make`
  /// returned lets go, or earlier when an owner calls it (a second call does nothing). Not on the
  /// manager's queue.
  void shutdown();

  const platform::Executor& executor() const { return queue_.executor(); }

 private:
  struct DebouncingLimits {
    platform::WallTime hardDeadLine;
    std::int64_t eventIndex = 0;
  };

  explicit AnalyticsKitManagerImpl(Dependencies dependencies);

  platform::Task<void> sendEventOnQueue(std::string type, std::string value);
  platform::Task<Event> makeEvent(std::string type, std::string value);
  std::string supplementaryPayload();
  void scheduleEventSending();
  void startFlush();
  platform::Task<void> flushOnQueue();
  void armSendTimer(platform::Nanoseconds delay);
  void cancelSendTimer();

  platform::SerialQueue queue_;
  platform::CoroutineScope flushes_;  // the flushes started by the batching timer and limits
  std::unique_ptr<AnalyticsKitStorage> eventStorage_;
  platform::UserDefaults& userDefaults_;
  std::shared_ptr<ReachabilityProvider> reachabilityProvider_;
  AnalyticsKitConfiguration configuration_;
  DeviceFieldsSource deviceFields_;
  std::vector<std::weak_ptr<AnalyticsKitPayloadInjector>> payloadInjectors_;
  std::vector<std::weak_ptr<AnalyticsKitObserver>> eventObservers_;
  // The pending delayed send: a timer on the shared clock, armed when the event is scheduled
  // (not when a task gets to run), and a generation that makes a stale firing do nothing.
  // Guarded by timerMutex_: the queue arms and fires it, `shutdown` cancels it from outside.
  std::mutex timerMutex_;
  bool shutDown_ = false;
  platform::Clock* timerClock_ = nullptr;
  std::optional<platform::TimerId> eventSendingTimer_;
  std::uint64_t timerGeneration_ = 0;
  std::unique_ptr<AnalyticsKitRequestHandler> requestHandler_;
  std::vector<Event> inTransmissionEvents_;
  std::optional<DebouncingLimits> debouncingLimits_;
};

}  // namespace orvik::analytics
