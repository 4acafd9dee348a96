/*
 * Gives each test a loop with a virtual clock, a loopback server, a store in a temporary directory
 * and recorders, and resets the process-wide platform singletons before and after it. A test
 * scripts the singletons and the server, adjusts `settings`, builds a kit with makeKit(), drives
 * it on the loop and then reads the recorders. The HTTP client is shared by the settings and the
 * work started from them, so its use count tells settle() when background work has ended. The
 * recorders lock, because calls may come from pool threads as well as from the loop.
 */
#pragma once
// A container per test, scripted platform stand-ins, loopback attribution services, and the
// kit's events and log lines recorded with the virtual time they happened at.
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Vendors/AdServices.h>
#include <Platform/Vendors/AppTransaction.h>
#include <TrackingKit/Logger.h>
#include <TrackingKit/TrackingKitImpl.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvik::test {

struct RecordedEvent {
  std::string name;
  std::string value;
  platform::WallTime at;
};

class RecordingEvents final : public TrackingKitEventDelegate {
 public:
  void sendEvent(std::string_view name, std::string_view value) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), std::string(value), platform::Clock::shared().now()});
  }
  // Returns a copy, so a test can go through the events while more are being added.
  std::vector<RecordedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedEvent> events_;
};

struct RecordedLine {
  LogLevel level;
  std::string message;
  std::string category;
  std::string error;  // the error's text, empty when none
};

class RecordingLogger final : public TrackingKitLoggerDelegate {
 public:
  void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
           std::string_view category, std::string_view, std::string_view, int) override {
    EXPECT_EQ(subsystem, "com.orvik.OrvikPublishingSDK.Tracking");
    std::string errorText;
    if (error) {
      try {
        // An exception_ptr gives access to its error only by rethrowing it. A null one skips this
        // and leaves the text empty, and a type outside std::exception becomes "?", so it still
        // differs from no error.
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        errorText = e.what();
      } catch (...) {
        errorText = "?";
      }
    }
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message), std::string(category), errorText});
  }
  std::vector<RecordedLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::size_t count(std::string_view message) const {
    std::size_t n = 0;
    // Takes its copy through lines(), which locks; holding the mutex here as well would deadlock,
    // since std::mutex is not recursive.
    for (const auto& line : lines()) n += line.message == message;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedLine> lines_;
};

class TrackingFixture : public ::testing::Test {
 protected:
  TrackingFixture() {
    platform::system::TrackingAuthorization::shared().reset();
    platform::system::ApplicationLifecycle::shared().reset();
    platform::vendors::AdServices::shared().reset();
    platform::vendors::AppTransaction::shared().reset();
    // Prompt answers arrive on the test's loop, in step with the virtual clock.
    platform::system::TrackingAuthorization::shared().setCompletionExecutor(loop.executor());
    // The port is known only once the server exists; members are initialized before this body
    // runs, so the address is ready here.
    settings.attributionTokenServiceURL = server.baseURL() + "/attribution/token";
    settings.appTransactionServiceURL = server.baseURL() + "/store-attribution";
    settings.httpClient = client;
  }
  ~TrackingFixture() override {
    // The delegate is process-wide; clearing it keeps lines logged after this test out of its
    // recorder.
    tracking::Logger::setDelegate(nullptr);
    platform::system::TrackingAuthorization::shared().reset();
    platform::system::ApplicationLifecycle::shared().reset();
    platform::vendors::AdServices::shared().reset();
    platform::vendors::AppTransaction::shared().reset();
  }

  std::unique_ptr<TrackingKitImpl> makeKit(bool isFirstLaunch) {
    return std::make_unique<TrackingKitImpl>("install-1", "app-1", isFirstLaunch, events, logger, defaults, settings);
  }

  /// Lets go of `kit` and waits until no background work holds the HTTP client any more, so the
  /// client closes its connections before the server stops.
  void settle(std::unique_ptr<TrackingKitImpl>& kit) {
    kit.reset();
    // Both `settings` and `client` hold the client, so the count could not fall to 1 without this.
    // A kit made afterwards would get settings without a client.
    settings.httpClient.reset();
    loop.runUntil([&] { return client.use_count() == 1; });
  }

  // Members are destroyed in reverse order, and the order here relies on that: the client goes
  // before the server, the store before its directory, and the loop last.
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::test::LoopbackServer server;
  std::shared_ptr<platform::net::HTTPClient> client = std::make_shared<platform::net::HTTPClient>();
  std::shared_ptr<platform::UserDefaults> defaults = std::make_shared<platform::UserDefaults>("tracking", dir.path());
  std::shared_ptr<RecordingEvents> events = std::make_shared<RecordingEvents>();
  std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
  TrackingKitSettings settings;
};

}  // namespace orvik::test
