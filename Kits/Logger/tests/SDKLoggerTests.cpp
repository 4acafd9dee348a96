// The SDK logger's routing (app handler or system log), its level mapping and logger cache, and
// the error-log reporter.
#include <Logger/OrvikEnvironment.h>
#include <Logger/OrvikErrorLogReporter.h>
#include <Logger/OrvikLogsDelegate.h>
#include <Logger/PSDKLogger.h>

#include <Platform/Core/Log.h>
#include <Platform/Core/Uuid.h>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace orvik {
namespace {

// Owns copies of its texts, because logWith receives string views that need not outlive the call.
struct HandledLine {
  int level;
  std::string message;
  bool hasError;
  std::string function;
  std::string file;
  std::uint64_t line;
};

/// Any thread.
class RecordingLogHandler final : public OrvikLogsDelegate {
 public:
  void logWith(int level, std::string_view message, std::exception_ptr error, std::string_view function,
               std::string_view file, std::uint64_t line) override {
    // Lines may arrive from several threads, so appending is locked. The tests read lines
    // directly, after their logging calls have returned; a test that logs from another thread must
    // wait for it or take the mutex.
    std::lock_guard lock(mutex);
    // Follows the field order of HandledLine, which puts the error flag before the function,
    // unlike the parameter order of logWith.
    lines.push_back({level, std::string(message), error != nullptr, std::string(function), std::string(file), line});
  }
  std::mutex mutex;
  std::vector<HandledLine> lines;
};

// Captures what reaches the system log by replacing the process-wide sink and level, and puts both
// back afterwards. Tests that install an app handler leave its removal to the destructor.
class SDKLoggerTests : public ::testing::Test {
 protected:
  SDKLoggerTests() {
    // Must be read before the next statement overwrites it; the destructor restores this value.
    previousLevel_ = platform::logLevel();
    // Lets the lowest type through. With a higher threshold the debug rows of the level table
    // would record nothing.
    platform::setLogLevel(platform::LogLevel::Debug);
    platform::setLogSink([this](const platform::LogRecord& record) {
      std::lock_guard lock(mutex_);
      system_.push_back(record);
    });
  }
  ~SDKLoggerTests() override {
    // The sink captured this fixture, so it has to be removed before mutex_ and system_ are
    // destroyed, which happens after this body ends.
    platform::setLogSink({});
    platform::setLogLevel(previousLevel_);
    setLogsHandler(nullptr);
  }
  // Returns a copy made under the lock, so a test can go through the lines without holding the
  // mutex while the sink may still be called.
  std::vector<platform::LogRecord> systemLines() {
    std::lock_guard lock(mutex_);
    return system_;
  }

  PSDKLogger logger;

 private:
  platform::LogLevel previousLevel_;
  std::mutex mutex_;
  std::vector<platform::LogRecord> system_;
};

TEST_F(SDKLoggerTests, WithoutAHandlerKitLinesGoToTheSystemLogByLevel) {
  // The names do not match one to one: warning is written as Notice and critical as Fault. The
  // last row shows that an attached error lifts even a debug line to Error.
  struct Case {
    LogLevel level;
    bool withError;
    platform::LogLevel type;
  };
  const Case cases[] = {
      {LogLevel::debug, false, platform::LogLevel::Debug},    {LogLevel::info, false, platform::LogLevel::Info},
      {LogLevel::warning, false, platform::LogLevel::Notice}, {LogLevel::error, false, platform::LogLevel::Error},
      {LogLevel::critical, false, platform::LogLevel::Fault}, {LogLevel::debug, true, platform::LogLevel::Error},
  };
  for (const auto& c : cases) {
    // Records pile up over the loop, so each case checks that exactly one was added and then looks
    // at the last one.
    const auto before = systemLines().size();
    const auto error = c.withError ? std::make_exception_ptr(std::runtime_error("disk full")) : nullptr;
    // PSDKLogger implements a logging interface for each of several kits. The cast selects the
    // interface under test, so the call goes in the way that kit would make it.
    static_cast<analytics::AnalyticsKitLoggerDelegate&>(logger).log(c.level, "a line", error,
                                                                    "com.orvik.OrvikPublishingSDK.AnalyticsKit",
                                                                    "AnalyticsKitManager", "f", "file.cpp", 3);
    const auto lines = systemLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back().level, c.type);
    EXPECT_EQ(lines.back().subsystem, "com.orvik.OrvikPublishingSDK.AnalyticsKit");
    EXPECT_EQ(lines.back().category, "AnalyticsKitManager");
    // The system log gets the error as text behind the message: "a line" with a disk full error
    // becomes "a line, error: disk full".
    EXPECT_EQ(lines.back().message, c.withError ? "a line, error: disk full" : "a line");
  }
}

// Sends one line through each of five kit interfaces and checks that all of them end in the same
// handler, in call order, with the source location kept.
TEST_F(SDKLoggerTests, WithAHandlerEveryLineGoesToItAndNothingToTheSystemLog) {
  auto handler = std::make_shared<RecordingLogHandler>();
  setLogsHandler(handler);
  static_cast<metrics::MetricsLoggerDelegate&>(logger).log(LogLevel::debug, "m1", nullptr,
                                                           "com.orvik.OrvikPublishingSDK.MXMetrics", "Metrics",
                                                           "sendMetric(_:startMetric:)", "MetricsKitImpl.cpp", 77);
  static_cast<TrackingKitLoggerDelegate&>(logger).log(
      LogLevel::critical, "m2", std::make_exception_ptr(std::runtime_error("x")), "s", "c", "f", "g", 1);
  // This interface takes the SDK's own level type, which has verbose below debug. The other four
  // calls use the kits' LogLevel.
  static_cast<logger::LoggerDelegate&>(logger).log(logger::LogLevel::verbose, "m3", nullptr, "s", "c", "f", "g", 2);
  static_cast<ledger::LedgerKitLoggerDelegate&>(logger).log(LogLevel::error, "m4", nullptr,
                                                            "com.orvik.OrvikPublishingSDK.LedgerKit", "LedgerKit",
                                                            "mapNetworkError(_:operation:)", "LedgerKitService.cpp", 9);
  static_cast<DynamicConfigurationSynchronizerLoggerDelegate&>(logger).log(
      LogLevel::warning, "m5", nullptr, "com.orvik.OrvikPublishingSDK.ConfigurationSynchronizer",
      "ConfigurationSynchronizer", "requestNewSynchronization(for:)",
      "DynamicConfigurationKit/DynamicConfigurationSynchronizer", 272);

  ASSERT_EQ(handler->lines.size(), 5u);
  // Kit levels arrive one higher than their position: debug is 1, warning 3, error 4 and critical
  // 5. That leaves 0 for verbose, as sent by m3.
  EXPECT_EQ(handler->lines[0].level, 1);
  EXPECT_EQ(handler->lines[0].message, "[com.orvik.OrvikPublishingSDK.MXMetrics - Metrics] m1");
  EXPECT_EQ(handler->lines[0].function, "sendMetric(_:startMetric:)");
  EXPECT_EQ(handler->lines[0].file, "MetricsKitImpl.cpp");
  EXPECT_EQ(handler->lines[0].line, 77u);
  EXPECT_EQ(handler->lines[1].level, 5);
  EXPECT_TRUE(handler->lines[1].hasError);
  EXPECT_EQ(handler->lines[2].level, 0);
  EXPECT_EQ(handler->lines[3].level, 4) << "the ledger's error is the SDK logger's error";
  EXPECT_EQ(handler->lines[3].message, "[com.orvik.OrvikPublishingSDK.LedgerKit - LedgerKit] m4");
  EXPECT_EQ(handler->lines[4].level, 3);
  EXPECT_EQ(handler->lines[4].message,
            "[com.orvik.OrvikPublishingSDK.ConfigurationSynchronizer - ConfigurationSynchronizer] m5");
  EXPECT_EQ(handler->lines[4].line, 272u);
  // The handler replaces the system log and does not merely add to it. The fixture's Debug
  // threshold ensures that a stray line would have been recorded here.
  EXPECT_TRUE(systemLines().empty());
}

TEST_F(SDKLoggerTests, AccountKitLinesReachTheHandlerOneLevelUp) {
  auto handler = std::make_shared<RecordingLogHandler>();
  setLogsHandler(handler);
  // The account kit holds its delegate statically, so it is set for this call and cleared right
  // after; otherwise it would remain in place for later tests.
  account::AccountKitLogger::setDelegate(std::make_shared<PSDKLogger>());
  account::AccountKitLogger::log(LogLevel::info, "SignIn with email pasword failed. Error: Incorrect email or password",
                                 account::kAccountKitLogCategory, "signIn(email:password:)");
  account::AccountKitLogger::setDelegate(nullptr);
  ASSERT_EQ(handler->lines.size(), 1u);
  EXPECT_EQ(handler->lines[0].level, 2);
  // The call passes only a category. The subsystem in the prefix is added on the way to the
  // handler.
  EXPECT_EQ(handler->lines[0].message,
            "[com.orvik.OrvikPublishingSDK.AccountKit - AccountKit] SignIn with email pasword failed. Error: Incorrect "
            "email or password");
  EXPECT_EQ(handler->lines[0].function, "signIn(email:password:)");
}

TEST_F(SDKLoggerTests, OneCachedSystemLoggerPerSubsystemAndCategory) {
  // The cache lives for the process: a subsystem of its own keeps the count meaningful.
  const std::string subsystem = "cache.test." + platform::Uuid::random().lowercased();
  // Earlier tests may already have filled the cache, so only the growth from this point is
  // checked.
  const auto before = PSDKLogger::cachedLoggerCount();
  PSDKLogger::systemLog(logger::LogLevel::info, "a", nullptr, subsystem, "one");
  // Same subsystem and category as the line before, so the cached logger is reused. Changing only
  // the category, as in the third call, adds another entry.
  PSDKLogger::systemLog(logger::LogLevel::info, "b", nullptr, subsystem, "one");
  EXPECT_EQ(PSDKLogger::cachedLoggerCount(), before + 1);
  PSDKLogger::systemLog(logger::LogLevel::info, "c", nullptr, subsystem, "two");
  EXPECT_EQ(PSDKLogger::cachedLoggerCount(), before + 2);
}

TEST_F(SDKLoggerTests, DisabledTypesAreNotWritten) {
  // Warning is written as Notice, which is below this threshold, while critical is written as
  // Fault, which is above it. The fixture's destructor restores the level.
  platform::setLogLevel(platform::LogLevel::Error);
  PSDKLogger::systemLog(logger::LogLevel::warning, "quiet", nullptr, "s", "c");
  PSDKLogger::systemLog(logger::LogLevel::critical, "loud", nullptr, "s", "c");
  const auto lines = systemLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "loud");
}

TEST(LogLevels, KitLevelsMapByPositionPlusOneAndRawValuesRoundTrip) {
  EXPECT_EQ(logger::fromKitLevel(LogLevel::debug), logger::LogLevel::debug);
  EXPECT_EQ(logger::fromKitLevel(LogLevel::critical), logger::LogLevel::critical);
  EXPECT_EQ(logger::rawValue(logger::fromKitLevel(LogLevel::warning)), 3);
  // Covers the whole range: 0 to 5 each convert to a level and back to the same number, and 6, the
  // first value past the end, gives no level.
  for (int raw = 0; raw <= 5; ++raw) EXPECT_EQ(logger::rawValue(*logger::logLevelFromRawValue(raw)), raw);
  EXPECT_FALSE(logger::logLevelFromRawValue(6));
}

TEST(Environment, RawValuesAndTextForm) {
  struct Case {
    int raw;
    std::optional<OrvikEnvironment> environment;
    const char* text;
  };
  // The unknown numbers 2 and -1 sit on either side of the valid range and must give no
  // environment instead of a default. Their text is not used.
  for (const Case& c : {Case{0, OrvikEnvironment::production, "PROD"}, Case{1, OrvikEnvironment::development, "DEV"},
                        Case{2, std::nullopt, ""}, Case{-1, std::nullopt, ""}}) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(orvikEnvironmentFromRawValue(c.raw), c.environment);
    // Without this the unknown rows would dereference an empty optional in the checks below.
    if (!c.environment) continue;
    EXPECT_EQ(rawValue(*c.environment), c.raw);
    EXPECT_EQ(description(*c.environment), c.text);
    std::ostringstream printed;
    printed << *c.environment;
    EXPECT_EQ(printed.str(), c.text) << "printed upper case, unlike the data bundle's spelling";
  }
}

/// Test thread.
class RecordingObserver final : public OrvikErrorLogReporterObserver {
 public:
  void onLogReceived(std::string_view log) override { logs.emplace_back(log); }
  void onErrorRaised(const ReportedError& error) override { errors.push_back(error); }
  std::vector<std::string> logs;
  std::vector<ReportedError> errors;
};

/// Test thread.
class ErrorsOnlyObserver final : public OrvikErrorLogReporterObserver {
 public:
  // Leaves out onLogReceived, which compiles only because the base class supplies a default. An
  // observer may therefore listen for errors alone.
  void onErrorRaised(const ReportedError& error) override { errors.push_back(error); }
  std::vector<ReportedError> errors;
};

TEST(ErrorLogReporter, ObserversGetTaggedLogsAndErrors) {
  OrvikErrorLogReporter reporter;
  auto all = std::make_shared<RecordingObserver>();
  auto errorsOnly = std::make_shared<ErrorsOnlyObserver>();
  auto gone = std::make_shared<RecordingObserver>();
  reporter.addObserver(all);
  // Added twice on purpose: the single log and single error expected below show that a repeated
  // observer is notified once.
  reporter.addObserver(all);
  reporter.addObserver(errorsOnly);
  reporter.addObserver(gone);
  // Releases the only reference, so the sends below run with a registered observer that no longer
  // exists.
  gone.reset();

  reporter.sendLog("missing image", "Renderer");
  reporter.sendErrorWithDescription("bad page");
  EXPECT_EQ(all->logs, (std::vector<std::string>{"[Renderer] missing image"}));
  // The caller gives only a description; the reporter fills in this domain and code itself.
  const ReportedError expected{"NSCocoaErrorDomain", -1001, "bad page"};
  EXPECT_EQ(all->errors, (std::vector<ReportedError>{expected}));
  EXPECT_EQ(errorsOnly->errors, (std::vector<ReportedError>{expected}));

  reporter.removeObserver(all);
  reporter.sendLog("again", "T");
  // The count stays at the one log received before removal, so "again" did not arrive.
  EXPECT_EQ(all->logs.size(), 1u);
}

}  // namespace
}  // namespace orvik
