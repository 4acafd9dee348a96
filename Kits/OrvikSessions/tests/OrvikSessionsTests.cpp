/*
 * Runs the sessions service end to end: pings travel over HTTP to a loopback server, the tests
 * move time by advancing the loop, and results are read from the requests received and the log
 * lines captured. The service is one instance shared by the whole process, so the fixture resets
 * it before and after each test and sets the root URL ahead of setup. Posted notifications drive
 * the foreground session; static calls drive custom ones, and their queue is drained before time
 * is advanced. The plist and death tests do without the fixture.
 */
#include <OrvikSessions/OrvikSessions.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvik::sessions {
namespace {

using platform::test::LoopbackAnswer;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(SessionsConfigurationTests, TheEnvironmentComesFromTheDataBundleOnly) {
  platform::test::TempDir folder;
  // Each call overwrites the same Info.plist in the temporary folder, so a case sees its own
  // entries alone.
  const auto plist = [&](const std::string& entries) {
    const auto path = folder / "Info.plist";
    platform::writeFileAtomically(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                            entries + "</dict></plist>");
    return Configuration::environmentFromInfoPlist(path);
  };
  // The rows pin the fallback order. "Prod" fails the exact-case match, so DebugMode true decides
  // and gives development; without DebugMode the same "Prod" gives none. An integer Environment
  // counts as absent, so DebugMode false gives production. A DebugMode that is the string "true"
  // is not a Boolean and decides nothing.
  const struct {
    const char* entries;
    std::optional<Environment> expected;
  } cases[] = {
      {"<key>Environment</key><string>prod</string>", Environment::production},
      {"<key>Environment</key><string>dev</string>", Environment::development},
      {"<key>Environment</key><string>Prod</string><key>DebugMode</key><true/>", Environment::development},
      {"<key>Environment</key><string>Prod</string>", std::nullopt},
      {"<key>Environment</key><integer>1</integer><key>DebugMode</key><false/>", Environment::production},
      {"<key>DebugMode</key><string>true</string>", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    EXPECT_EQ(plist(c.entries), c.expected);
  }
  EXPECT_EQ(Configuration::environmentFromInfoPlist(folder / "missing.plist"), std::nullopt);

  // The app package's data bundle says "dev"; a caller's choice is ignored.
  const Configuration chosen(Environment::production, "1.2.3", "install", "dotwell-dev");
  EXPECT_EQ(chosen.environment(), Environment::development);
}

// Every line the service logs, from whichever thread.
class LogLines {
 public:
  // The installed callback holds `this`, so the destructor has to take it out again before the
  // text and its mutex go away.
  LogLines() {
    setLogOutputForTesting([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      text_ += line;
    });
  }
  ~LogLines() { setLogOutputForTesting(nullptr); }
  // Hands out a copy made under the lock, so a caller can search it while other threads go on
  // logging.
  std::string text() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    text_.clear();
  }
  bool contains(std::string_view part) const { return text().find(part) != std::string::npos; }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

struct SessionsFixture : ::testing::Test {
  // The root URL is set before any test calls setUp, because setup is what builds the ping sender.
  SessionsFixture() {
    OrvikSessions::shared().resetForTesting();
    OrvikSessions::shared().setRootUrlForTesting(server.baseURL() + "/sessions");
    server.setFallback([](const platform::test::LoopbackRequest&) { return LoopbackAnswer::text("ok"); });
  }
  ~SessionsFixture() override { OrvikSessions::shared().resetForTesting(); }

  void setUp(LogLevel level = LogLevel::error) {
    OrvikSessions::setupWithConfiguration(Configuration("3.4.0", "install-1", "dotwell-dev"), level);
  }
  void post(const char* name) { platform::system::NotificationCenter::defaultCenter().post(name); }
  // Counts all requests since the server started and accepts more than n. A test that must rule
  // out extra pings follows up with runUntilIdle and an exact comparison.
  void waitForPings(std::size_t n) {
    loop.runUntil([&] { return server.requests().size() >= n; });
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const auto& request : server.requests()) out.push_back(request.method + " " + request.path);
    return out;
  }

  // Members are destroyed in reverse order after the fixture's destructor body, so the service is
  // reset while the log, the server and the loop still exist.
  platform::test::TestLoop loop;
  platform::test::LoopbackServer server;
  LogLines log;
};

TEST_F(SessionsFixture, TheForegroundPingsAtOnceThenEveryTenSecondsUntilTheBackground) {
  setUp();
  post("UIApplicationDidBecomeActiveNotification");
  waitForPings(1);
  const auto first = server.requests().at(0);
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.path, "/sessions/ping");
  EXPECT_EQ(first.body, "");
  EXPECT_EQ(first.header("X-Installation-ID"), "install-1");
  EXPECT_EQ(first.header("X-Server-App-Key"), "dotwell-dev");
  EXPECT_EQ(first.header("X-Device-Type"), "ios");
  EXPECT_EQ(first.header("X-App-Version"), "3.4.0");
  EXPECT_EQ(first.header("X-Sdk-Version"), "ios-1.01.01");

  // Pings are due at 0, 10 and 20 s: nothing new at 9 s, the second one second later, the third
  // after ten more.
  loop.advance(std::chrono::seconds(9));
  loop.runUntilIdle();
  EXPECT_EQ(server.requests().size(), 1u);
  loop.advance(std::chrono::seconds(1));
  waitForPings(2);
  loop.advance(std::chrono::seconds(10));
  waitForPings(3);

  post("UIApplicationDidEnterBackgroundNotification");
  // A heartbeat still running would send six more pings in these 60 s.
  loop.advance(std::chrono::seconds(60));
  loop.runUntilIdle();
  EXPECT_EQ(server.requests().size(), 3u);

  post("UIApplicationDidBecomeActiveNotification");
  waitForPings(4);
  EXPECT_EQ(paths().back(), "POST /sessions/ping");
}

TEST_F(SessionsFixture, ASecondActivationLogsOneErrorAndKeepsOneTimer) {
  setUp();
  post("UIApplicationDidBecomeActiveNotification");
  post("UIApplicationDidBecomeActiveNotification");
  waitForPings(1);
  // The whole log is compared, so this also shows that the first activation and the ping print
  // nothing at error level.
  EXPECT_EQ(log.text(), "[OrvikSessions] Error: Expected health status to be dead but was alive\n");
  loop.advance(std::chrono::seconds(10));
  waitForPings(2);
  // Lets a ping from a second timer, also due at 10 s, show up before the exact count.
  loop.runUntilIdle();
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(SessionsFixture, CustomSessionsPingTheirKindAndStartAfreshAfterAStop) {
  setUp(LogLevel::debug);
  OrvikSessions::startEmitterForSessionKind("level_3");
  // Starting only posts work to the custom queue. Without the drain, time could be advanced before
  // the heartbeat has set its timer.
  OrvikSessions::shared().drainCustomQueueForTesting();
  waitForPings(1);
  EXPECT_EQ(paths(), std::vector<std::string>{"POST /sessions/ping/level_3"});
  EXPECT_EQ(server.requests().at(0).header("X-App-Version"), "3.4.0");

  OrvikSessions::startEmitterForSessionKind("level_3");  // alive already: only an error
  OrvikSessions::shared().drainCustomQueueForTesting();
  // The refused second start sent no ping of its own and left the first timer running, so the
  // total after 10 s is 2.
  loop.advance(std::chrono::seconds(10));
  waitForPings(2);

  OrvikSessions::stopEmitterForSessionKind("level_3");
  OrvikSessions::stopEmitterForSessionKind("never_started");
  OrvikSessions::shared().drainCustomQueueForTesting();
  // Long enough for three pings had the stop not taken effect.
  loop.advance(std::chrono::seconds(30));
  loop.runUntilIdle();
  EXPECT_EQ(server.requests().size(), 2u);

  OrvikSessions::startEmitterForSessionKind("level_3");
  OrvikSessions::shared().drainCustomQueueForTesting();
  waitForPings(3);
  // A kind is one path segment, whatever it holds.
  OrvikSessions::startEmitterForSessionKind("a/../b c");
  OrvikSessions::shared().drainCustomQueueForTesting();
  waitForPings(4);
  const std::string out = log.text();
  // Both slashes become %2F and the space %20, while the dots stay. The ".." is therefore part of
  // one segment and cannot climb out of /ping/.
  EXPECT_EQ(paths().back(), "POST /sessions/ping/a%2F..%2Fb%20c");
  EXPECT_THAT(out, HasSubstr("[OrvikSessions] Error: Expected health status to be dead but was alive\n"));
  EXPECT_THAT(
      out,
      HasSubstr(
          "[OrvikSessions] Trying to Stop an emitter, but not emitter was started for session kind never_started.\n"));
  EXPECT_THAT(out, HasSubstr("[OrvikSessions] Sending ping to " + server.baseURL() + "/sessions/ping/level_3\n"));
  EXPECT_THAT(out, HasSubstr("\U0001F37C\n"));
  EXPECT_THAT(out, HasSubstr("\U0001F497\n"));
  EXPECT_THAT(out, HasSubstr("\u2620\uFE0F\n"));
}

// The table tests both sides of the upper limit, 299 and 300, and shows that level none hides even
// a 500.
TEST_F(SessionsFixture, StatusesOutsideTwoHundredsAreLoggedAsErrorsByLevel) {
  const struct {
    int status;
    LogLevel level;
    const char* expected;  // the line printed for the answer, or "" for none
  } cases[] = {
      {200, LogLevel::error, ""},
      {299, LogLevel::debug, "Ping sent with success "},
      {300, LogLevel::error, "Error: The response status from the server is invalid: 300"},
      {404, LogLevel::error, "Error: The response status from the server is invalid: 404"},
      {500, LogLevel::none, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The log level is handed over at setup, so each row goes back to the state before setup.
    OrvikSessions::shared().resetForTesting();
    OrvikSessions::shared().setRootUrlForTesting(server.baseURL() + "/sessions");
    // The status by value: the fixture's server outlives this case table, and a ping's answer may
    // still be made when the test ends.
    server.setFallback(
        [status = c.status](const platform::test::LoopbackRequest&) { return LoopbackAnswer::text("x", status); });
    setUp(c.level);
    // The server keeps the requests of earlier rows, so this row's pings are counted from here.
    const std::size_t before = server.requests().size();
    log.clear();
    post("UIApplicationDidBecomeActiveNotification");
    if (*c.expected == '\0') {
      // Nothing to wait for in the log: a second ping at 10 s means the first answer was handled.
      loop.advance(std::chrono::seconds(10));
      loop.runUntil([&] { return server.requests().size() >= before + 2; });
      EXPECT_THAT(log.text(), Not(HasSubstr("Error:")));
      if (c.level == LogLevel::none) {
        EXPECT_EQ(log.text(), "");
      }
    } else {
      loop.runUntil([&] { return log.contains(std::string("[OrvikSessions] ") + c.expected); });
    }
    post("UIApplicationDidEnterBackgroundNotification");
  }
}

// EXPECT_DEATH runs its statement in a child process, so the test itself survives the first stop
// and can check the second. The reset matters because a service already set up would not stop the
// program.
TEST(SessionsDeathTest, CustomSessionsBeforeSetupStopTheProgram) {
  OrvikSessions::shared().resetForTesting();
  EXPECT_DEATH(OrvikSessions::startEmitterForSessionKind("x"),
               "Please call OrvikSessions.setup before starting an emitter");
  EXPECT_DEATH(OrvikSessions::stopEmitterForSessionKind("x"),
               "Please call OrvikSessions.setup before stopping an emitter");
}

}  // namespace
}  // namespace orvik::sessions
