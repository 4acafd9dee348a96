/*
 * Stands in for the host and the services around the presenter and keeps what they receive in
 * public fields that tests read directly. Sent events are parsed back into JSON, metrics and log
 * lines are flattened to text, and performance events are stored as ordered JSON. The scripted
 * types also answer: a test sets flags, URL maps or a gate first, and the code under test then
 * meets that user status, blocked network or image result. Doubles meant for several threads guard
 * their records with a mutex; the others have no lock and must stay on one thread.
 */
#pragma once
// Recording doubles shared by the presenter's tests: an event sink, a metrics kit, a performance
// tracker, a log delegate, a host user-status delegate, a network access gate and an image
// provider. Main run loop unless said otherwise.
#include <DynamicScreen/DistantAssetProvider.h>
#include <DynamicScreen/DynamicScreenHost.h>
#include <DynamicScreen/DynamicScreenLogger.h>

#include <MetricsKit/MetricsKit.h>
#include <PerformanceTracking/PerformanceTracking.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Graphics/Image.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace orvik::screen_test {

struct SentEvent {
  std::string name;
  nlohmann::json payload;
};

class RecordingEventSender final : public DynamicScreenEventDelegate {
 public:
  // Both views are copied into owned data before returning, since a string_view does not keep its
  // text alive. A value that is not valid JSON throws out of this call instead of being recorded.
  void sendEvent(std::string_view type, std::string_view value) override {
    events.push_back({std::string(type), nlohmann::json::parse(value)});
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
  }
  // Gives the first event of that name in sending order, and throws when there is none so that the
  // test fails with the name. The reference points into the vector and may dangle once another
  // event is sent.
  const SentEvent& named(const std::string& name) const {
    for (const auto& e : events) {
      if (e.name == name) return e;
    }
    throw std::runtime_error("no event " + name);
  }
  std::vector<SentEvent> events;
};

class RecordingMetricsKit final : public metrics::MetricsKit {
 public:
  void sendMetric(const metrics::MetricType& type, std::string_view category, std::string_view subsystem) override {
    // Stored as type:category@subsystem, so one string comparison covers all three parts.
    samples.push_back(std::string(metrics::toString(type)) + ":" + std::string(category) + "@" +
                      std::string(subsystem));
  }
  std::vector<std::string> samples;
};

/// Any thread.
class RecordingTracker final : public PerformanceTracker {
 public:
  void track(std::shared_ptr<const PerformanceTrackingEvent> event) override {
    std::lock_guard lock(mutex);
    // Converted on arrival, so the record keeps the event as it was at that moment. The ordered
    // form preserves the order in which the keys were written.
    events.push_back(event->toJSON());
  }
  // Returns a copy, so the caller can go through it without the lock while other threads keep
  // tracking.
  std::vector<nlohmann::ordered_json> snapshot() const {
    std::lock_guard lock(mutex);
    return events;
  }
  mutable std::mutex mutex;
  std::vector<nlohmann::ordered_json> events;
};

inline std::string levelName(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return "debug";
    case LogLevel::info:
      return "info";
    case LogLevel::warning:
      return "warning";
    case LogLevel::error:
      return "error";
    case LogLevel::critical:
      return "critical";
  }
  // Reached only by a value outside the enumerators; the switch has no default, which lets the
  // compiler warn when a new level is not handled.
  return "?";
}

/// Any thread.
class RecordingLog final : public DynamicScreenLoggerDelegate {
 public:
  void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view, std::string_view,
           std::string_view function, std::string_view, int) override {
    std::lock_guard lock(mutex);
    // The level comes first and an attached exception adds a suffix, for example "error Cannot
    // load [error]". A test can thus match the level and the start of the message with one
    // fragment.
    lines.push_back(levelName(level) + " " + std::string(message) + (error ? " [error]" : ""));
    // Pushed under the same lock as the line, so equal indexes in both vectors belong to the same
    // log call.
    functions.push_back(std::string(function));
  }
  bool contains(const std::string& fragment) const {
    std::lock_guard lock(mutex);
    for (const auto& line : lines) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  mutable std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::string> functions;
};

/// Installs a recording log delegate for a test's lifetime.
struct ScopedScreenLog {
  // The member initializer below runs before this body, so the delegate is already a live recorder
  // here.
  ScopedScreenLog() { DynamicScreenLogger::setDelegate(log); }
  // Resets the delegate to null, not to the one set before, so these scopes must not be nested:
  // the end of an inner one would also stop the outer one's recording.
  ~ScopedScreenLog() { DynamicScreenLogger::setDelegate(nullptr); }
  std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
};

class ScriptedUserStatus final : public UserStatusProviderDelegate {
 public:
  bool isUserRegistrationInitialStatusChecked() const override { return checked; }
  // Only counts the request; the check finishes when the test calls finishCheck.
  void retryUserRegistrationCheck() override { ++retries; }
  bool isUserRegistered() const override { return registered; }
  bool isUserValidated() const override { return validated; }
  void addUserStatusesListener(const std::shared_ptr<UserStatusesListener>& listener) override {
    listeners.push_back(listener);
  }
  void finishCheck() {
    // Set before the listeners are told, so one that asks back during the call already reads true.
    checked = true;
    for (auto& weak : listeners) {
      // Listeners are held weakly, so this double does not keep them alive. Expired ones are
      // skipped, and the locked pointer keeps a live one in place during its call.
      if (auto l = weak.lock()) l->onUserRegistrationInitialStatusChecked();
    }
  }
  bool checked = true;
  bool registered = false;
  bool validated = false;
  int retries = 0;
  std::vector<std::weak_ptr<UserStatusesListener>> listeners;
};

/// Done at once unless `gate` is set; `open()` releases the waiters.
class ScriptedNetworkAccess final : public NetworkAccessProvider {
 public:
  bool isNetworkAccessRequestDone() const override { return done; }
  platform::Task<void> checkNetworkAccess() override {
    ++waits;
    // The local copy keeps the event alive while this call is suspended, even if block() puts a
    // new one in the member. Without a gate the call finishes at once but is still counted.
    auto event = gate;
    if (event) co_await platform::detail::waitEvent(event);
  }
  void block() {
    done = false;
    gate = platform::detail::makeEvent();
  }
  void open() {
    // Set before the waiters are released, so whoever resumes finds the request done.
    done = true;
    if (gate) platform::detail::setEvent(gate);
  }
  bool done = true;
  int waits = 0;
  std::shared_ptr<platform::detail::Event> gate;
};

/// Images by URL: a cache and a "network" map; any other URL fails. Any thread.
class ScriptedImageProvider final : public DistantAssetProvider {
 public:
  std::string providerName() const override { return "scripted"; }
  std::string providerVersion() const override { return "1.0"; }
  ImagePtr cachedImage(const platform::net::URL& url) const override {
    std::lock_guard lock(mutex);
    // Only the presence of the URL counts; the bool stored with it is not read, so an entry set to
    // false is a hit too.
    return cache.contains(url.string()) ? image() : nullptr;
  }
  platform::Task<void> preloadImages(std::vector<platform::net::URL> urls) override {
    {
      // The inner block frees the mutex before the wait below. Holding it across a suspension
      // would block the other methods for that long, and a mutex must be unlocked by the thread
      // that locked it.
      std::lock_guard lock(mutex);
      std::vector<std::string> texts;
      for (const auto& u : urls) texts.push_back(u.string());
      // One entry for each call, so tests can tell a single batch of two URLs from two batches of
      // one.
      preloads.push_back(texts);
    }
    if (holdPreloads) {
      auto wait = waitAnHour(preloadsHeld);
      co_await std::move(wait);
    }
  }
  platform::Task<ImagePtr> loadImage(platform::net::URL url) override {
    {
      std::lock_guard lock(mutex);
      loads.push_back(url.string());
      // The attempt is recorded before this check, so failed loads appear in loads as well. An
      // unknown URL fails without waiting, even while holdLoads is set.
      if (!network.contains(url.string())) throw std::runtime_error("not found: " + url.string());
    }
    if (holdLoads) {
      auto wait = waitAnHour(loadsHeld);
      co_await std::move(wait);
    }
    co_return image();
  }
  // Makes a new 2 by 2 image on each call, so two results for the same URL are different pointers.
  static ImagePtr image() { return std::make_shared<platform::ui::Image>(platform::ui::Bitmap(2, 2)); }
  /// Waits an hour of the shared clock, counted in `held` meanwhile (a cancellation ends it).
  static platform::Task<void> waitAnHour(std::atomic<int>& held) {
    ++held;
    // The count goes down in a destructor so that it also drops when a cancellation ends the wait
    // by an exception and skips the rest of the body.
    struct Leave {
      std::atomic<int>& held;
      ~Leave() { --held; }
    } leave{held};
    co_await platform::sleep(std::chrono::hours(1));
  }

  mutable std::mutex mutex;
  std::map<std::string, bool> cache;
  std::map<std::string, bool> network;
  std::vector<std::string> loads;
  /// While set, a network load waits an hour of the shared clock.
  std::atomic<bool> holdLoads{false};
  std::atomic<int> loadsHeld{0};  // network loads now waiting
  /// While set, a preload waits an hour of the shared clock.
  std::atomic<bool> holdPreloads{false};
  std::atomic<int> preloadsHeld{0};  // preloads now waiting
  std::vector<std::vector<std::string>> preloads;
};

}  // namespace orvik::screen_test
