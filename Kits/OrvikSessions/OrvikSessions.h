#pragma once
// The sessions heartbeat: while the app is in the foreground, a ping to the maker's sessions
// service every 10 seconds (at once when the app becomes active, none in the background); and
// named custom sessions, each with its own heartbeat, pinging a path that carries its kind.
//
// Self-contained: the environment comes from the publishing data bundle's Info.plist, requests
// are built here, and each ping's outcome is only logged ("[OrvikSessions] …" on standard output,
// by level). Set up once on the main loop after launch; custom sessions run on their own serial
// queue, and every heartbeat's timer fires on the main loop.
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {
class HTTPClient;
}

namespace orvik::sessions {

enum class Environment { production = 0, development = 1 };
std::string_view environmentName(Environment environment);  // "Production", "Development"

enum class LogLevel { none = 0, error = 1, debug = 2 };

/// Where log lines go: standard output unless replaced (tests). Each line arrives whole, with
/// its line feed. Null restores standard output.
void setLogOutputForTesting(std::function<void(std::string_view line)> output);

/// Prints "[OrvikSessions] <message>" lines by level.
struct Logger {
  LogLevel level = LogLevel::none;
  void error(std::string_view message) const;
  void debug(std::string_view message) const;
};

/// The app's identity at the sessions service. Immutable.
class Configuration {
 public:
  /// The environment is always read from the publishing data bundle of the main package;
  /// without a readable one the program stops.
  Configuration(std::string appVersion, std::string installationId, std::string appId);
  /// The given environment is ignored: the data bundle's holds (callers may not choose).
  Configuration(Environment ignored, std::string appVersion, std::string installationId, std::string appId);

  /// The environment an Info.plist at `infoPlist` names: "Environment" "prod" or "dev" (exact
  /// case), else the Boolean "DebugMode"; none when neither says.
  static std::optional<Environment> environmentFromInfoPlist(const std::filesystem::path& infoPlist);

  Environment environment() const { return environment_; }
  const std::string& appVersion() const { return appVersion_; }
  const std::string& installationId() const { return installationId_; }
  const std::string& appId() const { return appId_; }

 private:
  Environment environment_;
  std::string appVersion_;
  std::string installationId_;
  std::string appId_;
};

/// The foreground session, or a custom one of a kind.
struct SessionType {
  std::optional<std::string> customKind;  // none: the foreground session
  static SessionType foreground() { return {}; }
  static SessionType custom(std::string kind) { return {std::move(kind)}; }
};

enum class HealthStatus { alive, dead };
std::string_view healthStatusName(HealthStatus status);  // "alive", "dead"

class HeartbeatEmitterError : public std::runtime_error {
 public:
  HeartbeatEmitterError(HealthStatus expected, HealthStatus was);
  HealthStatus expected() const { return expected_; }
  HealthStatus was() const { return was_; }

 private:
  HealthStatus expected_;
  HealthStatus was_;
};

class PingRequestSenderInterface {
 public:
  virtual ~PingRequestSenderInterface() = default;
  virtual void sendPing(const SessionType& session) = 0;
};

/// POSTs one ping per call with the five identity headers; logs the outcome.
class PingRequestSender final : public PingRequestSenderInterface,
                                public std::enable_shared_from_this<PingRequestSender> {
 public:
  static constexpr const char* kSdkVersion = "ios-1.01.01";
  static constexpr const char* kProductionRoot = "https://sessions.orvik.com";
  /// The development root's path on the local services (`platform::LocalServices`).
  static constexpr const char* kDevelopmentPath = "/sessions";

  /// Stops the program when the environment's root URL does not parse.
  PingRequestSender(Configuration configuration, Logger logger);
  /// With another root (tests).
  PingRequestSender(Configuration configuration, Logger logger, std::string rootUrl);

  void sendPing(const SessionType& session) override;
  /// The request a ping for `session` sends.
  platform::net::URLRequest request(const SessionType& session) const;
  const platform::net::URL& rootUrl() const { return rootUrl_; }

 private:
  platform::net::HTTPClient& session();

  Logger logger_;
  Configuration configuration_;
  platform::net::URL rootUrl_;
  std::string verb_ = "POST";
  std::map<std::string, std::string> headers_;
  std::once_flag sessionOnce_;
  std::unique_ptr<platform::net::HTTPClient> session_;
};

class HeartbeatEmitterInterface {
 public:
  virtual ~HeartbeatEmitterInterface() = default;
  /// Throw HeartbeatEmitterError on a wrong transition, changing nothing.
  virtual void start() = 0;
  virtual void stop() = 0;
};

/// Pings at start, then every 10 seconds on the main loop until stopped.
class HeartbeatEmitter final : public HeartbeatEmitterInterface, public std::enable_shared_from_this<HeartbeatEmitter> {
 public:
  static constexpr auto kInterval = std::chrono::seconds(10);

  HeartbeatEmitter(SessionType sessionType, std::shared_ptr<PingRequestSenderInterface> pingSender, Logger logger);
  ~HeartbeatEmitter() override;

  void start() override;
  void stop() override;
  void sendHeartbeat();
  HealthStatus healthStatus() const;

 private:
  void scheduleNext();

  SessionType sessionType_;
  std::shared_ptr<PingRequestSenderInterface> pingSender_;
  Logger logger_;
  mutable std::mutex mutex_;
  HealthStatus healthStatus_ = HealthStatus::dead;
  std::optional<platform::TimerId> timer_;
  std::uint64_t generation_ = 0;  // a timer of an earlier life does nothing
};

class OrvikSessions {
 public:
  static OrvikSessions& shared();

  /// Builds the sender and the foreground heartbeat and listens for the app becoming active and
  /// entering the background. Main loop.
  static void setupWithConfiguration(const Configuration& configuration, LogLevel logLevel);
  /// Stop the program when called before setup.
  static void startEmitterForSessionKind(const std::string& kind);
  static void stopEmitterForSessionKind(const std::string& kind);

  void applicationDidBecomeActive();
  void applicationDidEnterBackground();

  bool isFullySetup() const;
  /// Back to the state before setup (tests): observers removed, heartbeats stopped.
  void resetForTesting();
  /// Waits until the custom sessions' queue has run what was posted before (tests).
  void drainCustomQueueForTesting();
  /// Pings go to `rootUrl` instead of the environment's (tests; before setup).
  void setRootUrlForTesting(std::optional<std::string> rootUrl);

 private:
  OrvikSessions();
  void setup(const Configuration& configuration, LogLevel logLevel);
  /// Starts or stops the foreground heartbeat; a wrong transition is logged.
  void moveForegroundEmitter(void (HeartbeatEmitterInterface::*transition)());

  mutable std::mutex mutex_;
  bool fullySetup_ = false;
  std::shared_ptr<HeartbeatEmitterInterface> foregroundHeartbeatEmitter_;
  platform::SerialQueue customHeartbeatEmitterQueue_;
  std::map<std::string, std::shared_ptr<HeartbeatEmitterInterface>> customHeartbeatEmitters_;  // on the queue only
  std::optional<Logger> logger_;
  std::shared_ptr<PingRequestSenderInterface> pingSender_;
  std::optional<std::string> testRootUrl_;
  std::vector<platform::AnyCancellable> observations_;
};

}  // namespace orvik::sessions
