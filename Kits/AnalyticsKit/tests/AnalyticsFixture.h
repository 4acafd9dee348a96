/*
 * Gives each test a manager with local surroundings: events and defaults live in a temporary
 * folder, uploads go to a loopback server, and tasks and virtual time belong to the test's loop. A
 * test makes a manager, pushes its operations through run, moves time itself, and then looks at
 * the stored events, the received uploads or the log lines. Managers made in one test share the
 * event file and the defaults, so a second one carries on from the first.
 */
#pragma once
// Shared pieces of the analytics kit's tests: a recording log delegate, a manager wired to a
// loopback endpoint, a reachability monitor the test forces, and helpers that run the manager's
// operations on the test loop without moving virtual time.
#include <AnalyticsKit/AnalyticsKitLogger.h>
#include <AnalyticsKit/AnalyticsKitManagerImpl.h>
#include <AnalyticsKit/AnalyticsKitRequestHandlerImpl.h>
#include <AnalyticsKit/AnalyticsKitStorageImpl.h>
#include <AnalyticsKit/ReachabilityProviderImpl.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/ReachabilityMonitor.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace orvik::analytics::test {

// One log call reduced to four values; of the error only its presence is kept.
struct LogLine {
  LogLevel level;
  std::string message;
  std::string category;
  bool hasError;
};

/// Any thread.
class RecordingLogger final : public AnalyticsKitLoggerDelegate {
 public:
  void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view,
           std::string_view category, std::string_view, std::string_view, int) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message), std::string(category), error != nullptr});
  }
  std::vector<LogLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    // lines() returns a copy taken under the lock, so this loop runs without holding it.
    for (const auto& l : lines()) out.push_back(l.message);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

inline DeviceFields testDeviceFields() {
  return DeviceFields{"0a1b2c3d-0000-4000-8000-00000000abcd", "17.2", "iOS", 3};
}

inline platform::Task<DeviceFields> fixedDeviceFields() { co_return testDeviceFields(); }

/// The fixed fields, read on the main run loop as the app's are: an event is made only once the
/// test's loop runs.
inline platform::Task<DeviceFields> deviceFieldsFromTheMainLoop() {
  auto fields = platform::runOn(platform::mainExecutor(), fixedDeviceFields());
  co_return co_await std::move(fields);
}

class AnalyticsFixture : public ::testing::Test {
 protected:
  AnalyticsFixture()
      : defaults(std::make_unique<platform::UserDefaults>("analytics-test", dir / "Preferences")),
        logger(std::make_shared<RecordingLogger>()) {
    AnalyticsKitLogger::setDelegate(logger);
    // Uploads are answered with success until a test sets another fallback.
    server.setFallback(
        [](const platform::test::LoopbackRequest&) { return platform::test::LoopbackAnswer::text("ok"); });
  }
  // The delegate is set for the whole process, so it is taken back before another test's fixture
  // sets its own.
  ~AnalyticsFixture() override { AnalyticsKitLogger::setDelegate(nullptr); }

  AnalyticsKitConfiguration configuration(std::optional<std::string> apiKey = std::nullopt) const {
    return AnalyticsKitConfiguration{"2.4.0", "app-token-1",
                                     *platform::net::URL::parse(server.baseURL() + "/gcp-project/ios/"), apiKey};
  }

  std::filesystem::path eventFile() const { return dir / "Library" / "Events.archive"; }

  // The manager gets raw pointers to defaults and client, which the fixture owns, so it must not
  // be used once the fixture is gone. Each call also replaces monitor, so a test that forces
  // reachability acts on the latest manager.
  std::shared_ptr<AnalyticsKitManagerImpl> makeManager(
      std::optional<std::string> apiKey = std::nullopt,
      AnalyticsKitManagerImpl::DeviceFieldsSource deviceFields = fixedDeviceFields) {
    monitor = std::make_shared<platform::net::ReachabilityMonitor>(
        t.executor(), [] { return true; }, std::chrono::hours(1), t.clock());
    AnalyticsKitManagerImpl::Dependencies d;
    d.eventStorage = std::make_unique<AnalyticsKitStorageImpl>(eventFile());
    d.userDefaults = defaults.get();
    d.reachabilityProvider = std::make_shared<ReachabilityProviderImpl>(monitor);
    d.requestHandler = std::make_unique<AnalyticsKitRequestHandlerImpl>(configuration(apiKey), &client);
    d.configuration = configuration(apiKey);
    d.deviceFields = std::move(deviceFields);
    return AnalyticsKitManagerImpl::make(std::move(d));
  }

  /// Runs `task` on the test loop to its end without moving virtual time.
  template <typename T>
  T run(platform::Task<T> task) {
    auto handle = platform::spawn(t.executor(), std::move(task));
    t.runUntil([&] { return handle.isDone(); });
    // The task has ended here, so this only collects its result.
    return t.await(handle.value());
  }

  std::vector<Event> stored(AnalyticsKitManagerImpl& manager) { return run(manager.storedEvents()); }

  /// The uploads the endpoint received, each as its "events" array.
  std::vector<nlohmann::json> uploads() const {
    std::vector<nlohmann::json> out;
    // Throws when a body is not JSON or has no "events", which fails the test.
    for (const auto& r : server.requests()) out.push_back(nlohmann::json::parse(r.body).at("events"));
    return out;
  }

  void waitForUploads(std::size_t count) {
    // Counts all requests the server has recorded, not those since the last wait, so waiting for a
    // second upload takes a count of 2. It returns once the request has arrived; the manager may
    // not have removed the events yet.
    t.runUntil([&] { return server.requests().size() >= count; });
  }

  // The order matters, as members are built downwards and destroyed upwards: dir must exist before
  // defaults, whose path lies in it, and the loop must come before the monitor, which uses its
  // executor and clock.
  platform::test::TestLoop t;
  platform::test::TempDir dir;
  std::unique_ptr<platform::UserDefaults> defaults;
  std::shared_ptr<RecordingLogger> logger;
  platform::test::LoopbackServer server;
  platform::net::HTTPClient client;
  std::shared_ptr<platform::net::ReachabilityMonitor> monitor;
};

}  // namespace orvik::analytics::test
