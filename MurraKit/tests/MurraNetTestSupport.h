#pragma once
// Shared pieces of the HTTP and remote-file tests: a scripted token provider, a client pointed at
// loopback services, running a task to its end without moving virtual time (network waits are
// real), and capturing log lines.
#include <core/MurraLog.h>
#include <v2/config/MurraConfig.h>
#include <v2/network/MurraHttpClientImpl.h>

#include <core/DevTool.h>

#include <Platform/Core/Log.h>
#include <Platform/TestSupport/TestLoop.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace murra::test {

using AccessToken = v2::config::MurraConfig::Network::AccessToken;

/// Lets `owned` go on this thread, or, with `elsewhere`, on a thread of its own (joined).
template <class T>
void destroyHereOrElsewhere(std::unique_ptr<T>& owned, bool elsewhere) {
  if (elsewhere) {
    std::thread([&owned] { owned.reset(); }).join();
  } else {
    owned.reset();
  }
}

/// Hands out "Bearer <token>" and "Bearer <refreshed>", counting the calls; either may be none.
/// With `answerDelay` set, each answer comes only after that much virtual time.
class FakeTokenProvider final : public v2::config::MurraConfig::Network::TokenProvider {
 public:
  std::optional<std::string> token = std::string("token-1");
  std::optional<std::string> refreshed = std::string("token-2");
  std::optional<platform::Nanoseconds> answerDelay;
  std::atomic<int> getCalls{0};
  std::atomic<int> refreshCalls{0};

  platform::Task<std::optional<AccessToken>> getToken() override {
    ++getCalls;
    if (answerDelay) co_await platform::sleep(*answerDelay);
    co_return token ? std::optional<AccessToken>(AccessToken{*token, "Bearer"}) : std::nullopt;
  }
  platform::Task<std::optional<AccessToken>> refreshToken() override {
    ++refreshCalls;
    if (answerDelay) co_await platform::sleep(*answerDelay);
    co_return refreshed ? std::optional<AccessToken>(AccessToken{*refreshed, "Bearer"}) : std::nullopt;
  }
};

inline v2::config::MurraConfig::App testApp() {
  v2::config::MurraConfig::App app;
  app.deviceType = v2::config::MurraConfig::App::DeviceType::IOS;
  app.id = "com.velloro.dotwell";
  app.version = "3.1.0";
  return app;
}

inline std::shared_ptr<v2::network::MurraHttpClientImpl> makeClient(
    std::vector<std::string> authorizedBaseUrls, std::shared_ptr<FakeTokenProvider> tokens,
    v2::config::MurraConfig::Network::LogLevel level = v2::config::MurraConfig::Network::LogLevel::NONE,
    std::shared_ptr<core::NetworkDevTool> devTool = std::make_shared<core::NetworkDevTool>()) {
  v2::network::MurraHttpClientOptions options;
  options.authorizedBaseUrls = std::move(authorizedBaseUrls);
  options.requestTimeout = std::chrono::seconds(10);
  return std::make_shared<v2::network::MurraHttpClientImpl>(testApp(), std::move(devTool), level, std::move(tokens),
                                                            options);
}

/// Runs `task` on the loop to its end. Virtual time stands still unless `advanceTime`: the waits
/// here are for real sockets.
template <class T>
T run(platform::test::TestLoop& loop, platform::Task<T> task, bool advanceTime = false) {
  auto handle = platform::spawn(loop.executor(), std::move(task));
  loop.runUntil([&] { return handle.isDone(); }, advanceTime);
  return loop.await(handle.value());
}

/// Captures the log lines of the test's lifetime, at every level.
class LogCapture {
 public:
  LogCapture() : installedHere_(core::installConsoleLogDestination()) {
    previous_ = platform::logLevel();
    platform::setLogLevel(platform::LogLevel::Debug);
    platform::setLogSink([this](const platform::LogRecord& record) {
      std::lock_guard lock(mutex_);
      records_.push_back(record);
    });
  }
  ~LogCapture() {
    platform::setLogSink({});
    platform::setLogLevel(previous_);
    if (installedHere_) core::uninstallConsoleLogDestinationForTesting();
  }
  std::vector<platform::LogRecord> records(const std::string& category) const {
    std::lock_guard lock(mutex_);
    std::vector<platform::LogRecord> out;
    for (const auto& r : records_)
      if (r.category == category) out.push_back(r);
    return out;
  }
  bool contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const auto& r : records_)
      if (r.message.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  bool installedHere_;  // the library writes its lines only once installed
  platform::LogLevel previous_;
  mutable std::mutex mutex_;
  std::vector<platform::LogRecord> records_;
};

}  // namespace murra::test
