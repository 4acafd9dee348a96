/*
 * Gives each test its own container folder, loopback service, HTTP client and recording logger,
 * and builds engines wired to them. A test sets the service's answers, makes an engine, drives its
 * coroutines on the test loop, then checks the returned value, the recorded lines, the requests
 * the server saw and the store file. Time on the loop is virtual and moves when a test advances
 * it, while sockets answer in real time.
 */
#pragma once
// A container per test, a loopback A/B-testing service, a log that records every line, and an
// engine over them.
#include <ABTestKit/ABTestEngine.h>
#include <ABTestKit/ABTestLogger.h>
#include <ABTestKit/ABTestStorageDisk.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvik::test {

struct LogLine {
  LogLevel level;
  std::string message;
  std::string category;
};

class RecordingLogger final : public ABTestLoggerDelegate {
 public:
  void log(LogLevel level, std::string_view message, std::exception_ptr, std::string_view subsystem,
           std::string_view category, std::string_view, std::string_view, int) override {
    EXPECT_EQ(subsystem, "com.orvik.OrvikPublishingSDK.ABTest");
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message), std::string(category)});
  }
  // Returns a copy taken under the lock, so a test can walk the lines while more are being logged.
  std::vector<LogLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  /// The lines whose message starts with `prefix`.
  std::vector<LogLine> startingWith(std::string_view prefix) const {
    // Must not hold mutex_ here: lines() takes it, and std::mutex is not recursive.
    std::vector<LogLine> found;
    for (auto& line : lines()) {
      // substr stops at the end of the message, so a message shorter than the prefix compares
      // unequal instead of throwing.
      if (std::string_view(line.message).substr(0, prefix.size()) == prefix) found.push_back(line);
    }
    return found;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

class ABTestFixture : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the folder already exists when the container is
  // pointed at it.
  ABTestFixture() { platform::Container::setUp(dir.path()); }
  // Detaches the logger while the fixture's members are still alive, since they are destroyed
  // after this body.
  ~ABTestFixture() override { ABTestLogger::setDelegate(nullptr); }

  /// `httpClient` null: the fixture's client (declared after the server, so its kept-alive
  /// connections close before the server stops).
  std::unique_ptr<ABTestEngine> makeEngine(std::string baseURL = {},
                                           std::shared_ptr<platform::net::HTTPClient> httpClient = nullptr) {
    // The tests register their answers under "/abtest/v1", so the base given here ends before
    // "v1".
    if (baseURL.empty()) baseURL = server.baseURL() + "/abtest";
    return std::make_unique<ABTestEngine>("install-1", "2.3.4", "regional-token", logger,
                                          *platform::net::URL::parse(baseURL), httpClient ? httpClient : client);
  }

  std::filesystem::path storeFile() const { return dir.path() / "Library" / "ab_test_values"; }
  std::optional<std::string> storeBytes() const { return platform::readFile(storeFile(), 1 << 20); }

  /// Runs `task` to its end without moving virtual time: network answers arrive in real time.
  template <typename T>
  T run(platform::Task<T> task) {
    // The handle is awaited only once it is done, so a task waiting on a virtual timer would never
    // finish here; such tests spawn and advance the loop themselves.
    auto handle = platform::spawn(loop.executor(), std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    return loop.await(handle.value());
  }

  static ABTestRequest request(std::string key, std::string defaultVariation = "control",
                               std::vector<std::string> usable = {}) {
    ABTestRequest r{std::move(key), std::move(defaultVariation), nullptr};
    // An empty list leaves the validator null instead of installing one that would reject every
    // variation.
    if (!usable.empty()) {
      r.validator = [usable](const std::string& v) {
        return std::find(usable.begin(), usable.end(), v) != usable.end();
      };
    }
    return r;
  }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::test::LoopbackServer server;
  std::shared_ptr<platform::net::HTTPClient> client = std::make_shared<platform::net::HTTPClient>();
  std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
};

}  // namespace orvik::test
