/*
 * Tells a server that a session is alive by sending a ping when it starts and again after each
 * interval until it stops. OrvikSessions starts and stops one emitter with the app's active and
 * background notifications, and others by kind on request. Each HeartbeatEmitter rearms its own
 * timer and hands its session to the shared PingRequestSender, which logs the outcome and reports
 * nothing back. Setup has to come before a custom kind is started or stopped, or the process ends.
 * The setup state is guarded by mutex_, while the map of custom emitters is touched only by jobs
 * on its own queue.
 */
#include <OrvikSessions/OrvikSessions.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Fatal.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/PropertyList.h>
#include <Platform/System/NotificationCenter.h>

#include <cstdio>
#include <future>

namespace orvik::sessions {
namespace {

constexpr const char* kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
constexpr const char* kDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
constexpr std::size_t kMaxInfoPlistBytes = 1024 * 1024;

std::mutex gOutputMutex;
// Guarded by gOutputMutex; while it is empty, lines go to standard output.
std::function<void(std::string_view)> gOutput;

void printLine(std::string_view message) {
  std::string line = "[OrvikSessions] ";
  line += message;
  line += '\n';
  // Held while the line is written, so lines from different threads don't mix. An output function
  // must therefore not log or replace the output itself, as that would lock the same mutex again.
  std::lock_guard lock(gOutputMutex);
  if (gOutput) {
    gOutput(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushed line by line, so that output to a pipe or file appears at once instead of waiting in
  // the buffer.
  std::fflush(stdout);
}

// "[<now>] <emoji>", the heartbeat's debug line.
std::string stamped(std::string_view emoji) {
  return "[" + platform::formatISO8601(platform::Clock::shared().now()) + "] " + std::string(emoji);
}

// Two fields A and B with values 1 and 2 print as ["A": "1", "B": "2"], and no fields as [].
// Quotes within a value aren't escaped, so the text is for reading, not parsing.
std::string printedHeaders(const platform::net::HTTPHeaders& headers) {
  std::string out = "[";
  bool first = true;
  for (const auto& field : headers.fields()) {
    if (!first) out += ", ";
    first = false;
    out += "\"" + field.first + "\": \"" + field.second + "\"";
  }
  return out + "]";
}

// There is no default environment: a missing or unusable bundle ends the process rather than
// letting pings go to a server nobody chose.
Environment environmentOfMainBundle() {
  const auto plist = platform::Bundle::main().resourcePath() / "OrvikPublishingData.bundle" / "Info.plist";
  const auto environment = Configuration::environmentFromInfoPlist(plist);
  if (!environment) platform::fatal("Couldn't read environment from OrvikPublishingData.bundle");
  return *environment;
}

}  // namespace

void setLogOutputForTesting(std::function<void(std::string_view line)> output) {
  std::lock_guard lock(gOutputMutex);
  gOutput = std::move(output);
}

std::string_view environmentName(Environment environment) {
  return environment == Environment::production ? "Production" : "Development";
}

std::string_view healthStatusName(HealthStatus status) { return status == HealthStatus::alive ? "alive" : "dead"; }

// A message is printed when the logger's level is at or above the message's own, so the order of
// the LogLevel enumerators carries meaning.
void Logger::error(std::string_view message) const {
  if (level >= LogLevel::error) printLine(message);
}

void Logger::debug(std::string_view message) const {
  if (level >= LogLevel::debug) printLine(message);
}

Configuration::Configuration(std::string appVersion, std::string installationId, std::string appId)
    : environment_(environmentOfMainBundle()),
      appVersion_(std::move(appVersion)),
      installationId_(std::move(installationId)),
      appId_(std::move(appId)) {}

Configuration::Configuration(Environment, std::string appVersion, std::string installationId, std::string appId)
    : Configuration(std::move(appVersion), std::move(installationId), std::move(appId)) {}

// Environment is looked at first, and DebugMode decides when that key is missing or has an unknown
// text. With Environment "staging" and DebugMode false, neither text matches and the answer is
// production. A file that is missing, can't be parsed or has neither usable key gives nullopt.
std::optional<Environment> Configuration::environmentFromInfoPlist(const std::filesystem::path& infoPlist) {
  std::optional<platform::DefaultsValue::Dictionary> dictionary;
  try {
    const auto bytes = platform::readFile(infoPlist, kMaxInfoPlistBytes);
    if (bytes) dictionary = platform::PropertyList::parse(*bytes).dictionaryValue();
  } catch (const std::exception&) {
    // Reading and parsing may both throw; to the caller that is the same as a file with no answer.
    return std::nullopt;
  }
  if (!dictionary) return std::nullopt;
  if (const auto found = dictionary->find("Environment"); found != dictionary->end()) {
    const auto text = found->second.stringValue();
    if (text == "prod") return Environment::production;
    if (text == "dev") return Environment::development;
  }
  if (const auto found = dictionary->find("DebugMode"); found != dictionary->end()) {
    if (const auto debug = found->second.boolValue())
      return *debug ? Environment::development : Environment::production;
  }
  return std::nullopt;
}

HeartbeatEmitterError::HeartbeatEmitterError(HealthStatus expected, HealthStatus was)
    : std::runtime_error("Expected health status to be " + std::string(healthStatusName(expected)) + " but was " +
                         std::string(healthStatusName(was))),
      expected_(expected),
      was_(was) {}

// The configuration is copied, not moved, into the first argument: the third one reads it too, and
// the order in which arguments are evaluated isn't fixed.
PingRequestSender::PingRequestSender(Configuration configuration, Logger logger)
    : PingRequestSender(configuration, logger,
                        configuration.environment() == Environment::production
                            ? std::string(kProductionRoot)
                            : platform::LocalServices::url(kDevelopmentPath)) {}

PingRequestSender::PingRequestSender(Configuration configuration, Logger logger, std::string rootUrl)
    : logger_(logger), configuration_(std::move(configuration)) {
  // Read from the member, since the parameter has been moved from. The headers are built once, so
  // a changed configuration needs a new sender.
  headers_ = {{"X-Installation-ID", configuration_.installationId()},
              {"X-Server-App-Key", configuration_.appId()},
              {"X-Device-Type", "ios"},
              {"X-App-Version", configuration_.appVersion()},
              {"X-Sdk-Version", kSdkVersion}};
  auto parsed = platform::net::URL::parse(rootUrl);
  if (!parsed) platform::fatal("Could not create url from baseUrl: " + rootUrl);
  rootUrl_ = std::move(*parsed);
}

// A root ending in "v1" gives "v1/ping", and with the custom kind "game" it gives "v1/ping/game".
platform::net::URLRequest PingRequestSender::request(const SessionType& session) const {
  std::string path = "ping";
  // Encoded as one segment, so that characters in the kind can't change the shape of the path.
  if (session.customKind) path += "/" + platform::net::percentEncodePathSegment(*session.customKind);
  std::string base = rootUrl_.string();
  // Without the slash "ping" would run into the root's last segment, as in "v1ping".
  if (base.empty() || base.back() != '/') base += '/';
  // Dereferenced unchecked: this relies on the root having parsed in the constructor and on the
  // kind being encoded above.
  platform::net::URLRequest request(*platform::net::URL::parse(base + path), verb_);
  request.timeoutInterval = std::chrono::seconds(60);
  for (const auto& [name, value] : headers_) request.headers.set(name, value);
  return request;
}

platform::net::HTTPClient& PingRequestSender::session() {
  // Asked for by the main loop and the custom sessions' queue alike: made once.
  std::call_once(sessionOnce_, [this] { session_ = std::make_unique<platform::net::HTTPClient>(); });
  return *session_;
}

// Returns without waiting for the answer. A failed ping is logged and not retried; the next
// heartbeat is the next attempt.
void PingRequestSender::sendPing(const SessionType& session) {
  auto pingRequest = request(session);
  // Taken before the request is moved into the task, for the messages that come later.
  const std::string url = pingRequest.url.string();
  logger_.debug("Sending ping to " + url);
  logger_.debug("ping request headers : " + printedHeaders(pingRequest.headers));
  // Weak, so that a request under way doesn't keep the sender alive; if the sender is gone when
  // the answer comes, the outcome goes unlogged. It works only for a sender owned by a shared_ptr.
  const std::weak_ptr<PingRequestSender> weakSelf = weak_from_this();
  this->session().dataTask(
      std::move(pingRequest),
      [weakSelf, url](std::optional<platform::net::Response> response, std::optional<platform::net::URLError> error) {
        const auto self = weakSelf.lock();
        if (!self) return;
        if (error) {
          self->logger_.error(std::string("Error: ") + error->what());
        } else if (!response) {
          // Reached when there is neither an error nor a response, so the status below is read
          // from a response that exists.
          self->logger_.error("Error: Could not parse url URLResponse to HTTPURLResponse");
        } else if (response->statusCode() >= 200 && response->statusCode() <= 299) {
          self->logger_.debug("Ping sent with success " + url);
        } else {
          self->logger_.error("Error: The response status from the server is invalid: " +
                              std::to_string(response->statusCode()));
        }
      },
      platform::ioPool());
}

HeartbeatEmitter::HeartbeatEmitter(SessionType sessionType, std::shared_ptr<PingRequestSenderInterface> pingSender,
                                   Logger logger)
    : sessionType_(std::move(sessionType)), pingSender_(std::move(pingSender)), logger_(logger) {}

// The timer holds just a weak reference and would do nothing after this, but cancelling keeps it
// from lingering in the clock.
HeartbeatEmitter::~HeartbeatEmitter() {
  std::lock_guard lock(mutex_);
  if (timer_) platform::Clock::shared().cancel(*timer_);
}

HealthStatus HeartbeatEmitter::healthStatus() const {
  std::lock_guard lock(mutex_);
  return healthStatus_;
}

// Sends the first ping at once, then arms the timer for the next. Throws if the emitter is already
// alive and leaves the running heartbeat as it was.
void HeartbeatEmitter::start() {
  {
    std::lock_guard lock(mutex_);
    if (healthStatus_ != HealthStatus::dead) throw HeartbeatEmitterError(HealthStatus::dead, healthStatus_);
    healthStatus_ = HealthStatus::alive;
    // Gives this run its own number, by which a timer left over from an earlier run is recognised.
    ++generation_;
  }
  logger_.debug(stamped("\U0001F37C"));
  // Outside the lock, because scheduleNext takes it again and sending shouldn't block a stop. If a
  // stop comes in between, scheduleNext finds the emitter dead and arms nothing.
  sendHeartbeat();
  scheduleNext();
}

void HeartbeatEmitter::stop() {
  {
    std::lock_guard lock(mutex_);
    if (healthStatus_ != HealthStatus::alive) throw HeartbeatEmitterError(HealthStatus::alive, healthStatus_);
    healthStatus_ = HealthStatus::dead;
    // Cancelling may be too late for a callback that is already on its way; the new number makes
    // that callback return without sending.
    ++generation_;
    if (timer_) platform::Clock::shared().cancel(*timer_);
    timer_.reset();
  }
  logger_.debug(stamped("\u2620\uFE0F"));
}

void HeartbeatEmitter::sendHeartbeat() {
  logger_.debug(stamped("\U0001F497"));
  pingSender_->sendPing(sessionType_);
}

// Arms a single timer, whose callback sends and calls this again. The repetition lasts until the
// callback or this method finds the emitter stopped.
void HeartbeatEmitter::scheduleNext() {
  std::lock_guard lock(mutex_);
  if (healthStatus_ != HealthStatus::alive) return;
  // The clock holds the callback, so a strong reference here would keep a dropped emitter alive
  // and pinging.
  const std::weak_ptr<HeartbeatEmitter> weakSelf = weak_from_this();
  const std::uint64_t generation = generation_;
  // The timer fires on the main loop, whichever thread started the heartbeat.
  timer_ = platform::Clock::shared().schedule(kInterval, platform::mainExecutor(), [weakSelf, generation] {
    const auto self = weakSelf.lock();
    if (!self) return;
    {
      std::lock_guard guard(self->mutex_);
      // The status alone isn't enough. If a timer was armed in run 5, a stop makes the number 6
      // and a quick start 7: the emitter is alive again, but the old callback sees 7 instead of 5
      // and returns, so two chains of heartbeats don't run side by side.
      if (self->generation_ != generation || self->healthStatus_ != HealthStatus::alive) return;
      // This timer has fired, so there is nothing left for a stop or the destructor to cancel.
      self->timer_.reset();
    }
    self->sendHeartbeat();
    self->scheduleNext();
  });
}

OrvikSessions::OrvikSessions() : customHeartbeatEmitterQueue_("com.orvik.sessions.custom_emitter") {}

OrvikSessions& OrvikSessions::shared() {
  static OrvikSessions* instance = new OrvikSessions();  // lives for the whole run, as its timers may
  return *instance;
}

void OrvikSessions::setupWithConfiguration(const Configuration& configuration, LogLevel logLevel) {
  shared().setup(configuration, logLevel);
}

// Builds the sender and the foreground emitter but doesn't start the emitter; its first ping comes
// with the next notification that the app became active.
void OrvikSessions::setup(const Configuration& configuration, LogLevel logLevel) {
  const Logger logger{logLevel};
  logger.debug("Environment target is " + std::string(environmentName(configuration.environment())));
  std::shared_ptr<PingRequestSender> sender;
  {
    // Locked for the read of testRootUrl_, which, when set, replaces the root that the environment
    // would choose.
    std::lock_guard lock(mutex_);
    sender = testRootUrl_ ? std::make_shared<PingRequestSender>(configuration, logger, *testRootUrl_)
                          : std::make_shared<PingRequestSender>(configuration, logger);
  }
  auto foreground = std::make_shared<HeartbeatEmitter>(SessionType::foreground(), sender, logger);
  {
    // Stored under one lock, so whoever sees fullySetup_ as true also finds the sender and logger
    // in place.
    std::lock_guard lock(mutex_);
    fullySetup_ = true;
    foregroundHeartbeatEmitter_ = std::move(foreground);
    logger_ = logger;
    pingSender_ = std::move(sender);
  }
  auto& center = platform::system::NotificationCenter::defaultCenter();
  // Registered after the emitter is stored, so the first notification finds it.
  observations_.push_back(center.addObserver(kDidBecomeActive, [this](const auto&) { applicationDidBecomeActive(); }));
  observations_.push_back(
      center.addObserver(kDidEnterBackground, [this](const auto&) { applicationDidEnterBackground(); }));
}

void OrvikSessions::applicationDidBecomeActive() { moveForegroundEmitter(&HeartbeatEmitterInterface::start); }

void OrvikSessions::applicationDidEnterBackground() { moveForegroundEmitter(&HeartbeatEmitterInterface::stop); }

// Copies the emitter and logger under the lock and calls without it, so pings and log output don't
// hold up the setup state. A notification that doesn't fit the state, such as entering the
// background before ever being active, is logged as "Expected health status to be alive but was
// dead" and changes nothing.
void OrvikSessions::moveForegroundEmitter(void (HeartbeatEmitterInterface::*transition)()) {
  std::shared_ptr<HeartbeatEmitterInterface> emitter;
  Logger logger;
  {
    std::lock_guard lock(mutex_);
    emitter = foregroundHeartbeatEmitter_;
    logger = logger_.value_or(Logger{});
  }
  if (!emitter) return;
  try {
    ((*emitter).*transition)();
  } catch (const std::exception& error) {
    logger.error(std::string("Error: ") + error.what());
  }
}

// Returns before the emitter has started, so a failure to start shows in the log and not to the
// caller.
void OrvikSessions::startEmitterForSessionKind(const std::string& kind) {
  OrvikSessions& self = shared();
  if (!self.isFullySetup()) platform::fatal("Please call OrvikSessions.setup before starting an emitter");
  // The kind is copied because the caller's string may be gone when the job runs; the reference to
  // the shared instance stays valid for the whole run.
  self.customHeartbeatEmitterQueue_.post([&self, kind] {
    std::shared_ptr<PingRequestSenderInterface> sender;
    Logger logger;
    {
      std::lock_guard lock(self.mutex_);
      sender = self.pingSender_;
      logger = self.logger_.value_or(Logger{});
    }
    // Indexing adds a null entry for a new kind, which the next line fills. An emitter already
    // there is kept, together with the sender it was made with.
    auto& emitter = self.customHeartbeatEmitters_[kind];
    if (!emitter) emitter = std::make_shared<HeartbeatEmitter>(SessionType::custom(kind), sender, logger);
    try {
      // Starting a kind that is already running throws here; the error is logged and its heartbeat
      // goes on.
      emitter->start();
    } catch (const std::exception& error) {
      logger.error(std::string("Error: ") + error.what());
    }
  });
}

// Queued behind earlier starts, so a stop that follows a start of the same kind finds its emitter.
void OrvikSessions::stopEmitterForSessionKind(const std::string& kind) {
  OrvikSessions& self = shared();
  if (!self.isFullySetup()) platform::fatal("Please call OrvikSessions.setup before stopping an emitter");
  self.customHeartbeatEmitterQueue_.post([&self, kind] {
    Logger logger;
    {
      std::lock_guard lock(self.mutex_);
      logger = self.logger_.value_or(Logger{});
    }
    const auto found = self.customHeartbeatEmitters_.find(kind);
    if (found == self.customHeartbeatEmitters_.end()) {
      logger.debug("Trying to Stop an emitter, but not emitter was started for session kind " + kind + ".");
      return;
    }
    // Copied before the erase, which drops the map's reference and could otherwise destroy the
    // emitter before it is stopped.
    const auto emitter = found->second;
    // Removed rather than kept for reuse, so the next start of this kind makes a new emitter with
    // the sender and logger current by then.
    self.customHeartbeatEmitters_.erase(found);
    try {
      emitter->stop();
    } catch (const std::exception& error) {
      logger.error(std::string("Error: ") + error.what());
    }
  });
}

bool OrvikSessions::isFullySetup() const {
  std::lock_guard lock(mutex_);
  return fullySetup_;
}

// Waits for a job posted behind those already queued. Must not be called from the queue itself,
// where it would wait for a job that can't begin.
void OrvikSessions::drainCustomQueueForTesting() {
  std::promise<void> drained;
  customHeartbeatEmitterQueue_.post([&drained] { drained.set_value(); });
  drained.get_future().wait();
}

// Takes effect at the next setup; a sender that already exists keeps its root.
void OrvikSessions::setRootUrlForTesting(std::optional<std::string> rootUrl) {
  std::lock_guard lock(mutex_);
  testRootUrl_ = std::move(rootUrl);
}

// Observers go first, so that no notification starts an emitter during the reset. Dropping the
// emitters cancels their timers in their destructors.
void OrvikSessions::resetForTesting() {
  observations_.clear();
  std::promise<void> cleared;
  customHeartbeatEmitterQueue_.post([this, &cleared] {
    customHeartbeatEmitters_.clear();
    cleared.set_value();
  });
  // Waited for before mutex_ is taken: jobs still in the queue lock it themselves, so holding it
  // here would block them and this wait for good.
  cleared.get_future().wait();
  std::lock_guard lock(mutex_);
  fullySetup_ = false;
  foregroundHeartbeatEmitter_.reset();
  logger_.reset();
  pingSender_.reset();
  testRootUrl_.reset();
}

}  // namespace orvik::sessions
