// The attribution token: posted after a request until one post is answered 2xx, then never
// again; every failure logged without the token and retried by the next request.
#include <Platform/Core/Json.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "TrackingFixture.h"

namespace orvik::test {
namespace {

using namespace std::chrono_literals;
using platform::system::TrackingAuthorization;
using platform::test::LoopbackAnswer;
using Status = platform::system::TrackingAuthorizationStatus;

// A text distinctive enough that finding it in any log line means the token leaked.
constexpr const char* kToken = "secret-attribution-token-1234";
// RecordingLogger::count() compares whole messages, so this must equal the logged text exactly; a
// differing text would leave the waits below without their end.
constexpr const char* kFailureLine = "[ERROR] Attribution token retrieving failed";

class AttributionTokenTest : public TrackingFixture {
 protected:
  AttributionTokenTest() {
    TrackingAuthorization::shared().setStatus(Status::Authorized);  // no prompt: only the token moves
    platform::vendors::AdServices::shared().setConfiguration({kToken, ""});
  }

  // Reads through the fixture's current `defaults`, so a test that swaps in another store is
  // followed automatically.
  bool tokenSent() const { return defaults->boolValue("OrvikAttributionTokenSent"); }

  /// One request, then waits (in real time: the post is real) until its token attempt ended.
  void requestAndWaitForAttempt(TrackingKitImpl& kit) {
    // The logger keeps its lines across requests, so the wait below looks for growth: on a second
    // failing attempt this is 1 and the wait ends at 2.
    const auto failuresBefore = logger->count(kFailureLine);
    auto request = platform::spawn(loop.executor(), kit.permission().requestAuthorization());
    loop.runUntil([&] { return request.isDone(); });
    EXPECT_TRUE(loop.await(request.value()));
    // The request finishes before its background attempt does, so the attempt's end is read from
    // its two possible traces: a new failure line or the sent flag. With the flag already set this
    // returns at once, so it only suits requests made before a successful post.
    loop.runUntil([&] { return logger->count(kFailureLine) > failuresBefore || tokenSent(); });
  }

  void expectNoTokenInLogs() {
    for (const auto& line : logger->lines()) {
      EXPECT_EQ(line.message.find(kToken), std::string::npos);
      EXPECT_EQ(line.error.find(kToken), std::string::npos);
    }
  }
};

TEST_F(AttributionTokenTest, AcceptedPostIsRememberedForTheInstallation) {
  // 201 instead of 200 shows that the whole 2xx range counts as accepted.
  server.on("POST", "/attribution/token", LoopbackAnswer::text(R"({"status":"ok"})", 201));
  auto kit = makeKit(true);
  requestAndWaitForAttempt(*kit);

  EXPECT_TRUE(tokenSent());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  // Whole objects are compared, so an additional field in the body fails as surely as a missing
  // one.
  EXPECT_EQ(platform::json::parse(requests[0].body),
            (nlohmann::json{
                {"token", kToken}, {"device_type", "ios"}, {"app_key", "app-1"}, {"installation_id", "install-1"}}));

  // Later requests, in this process or the next, neither ask for a token nor post.
  auto again = makeKit(false);
  // The second kit shares nothing with the first attempt but the store and the services, so it is
  // the stored flag that keeps the counts below at 1.
  loop.await(again->permission().requestAuthorization());
  loop.runUntilIdle();
  EXPECT_EQ(platform::vendors::AdServices::shared().tokenRequestCount(), 1u);
  EXPECT_EQ(server.requests().size(), 1u);
  // This kit has to go before settle(), which waits for the client's use count to fall to 1; a kit
  // still holding its settings would keep it higher.
  again.reset();
  settle(kit);
}

TEST_F(AttributionTokenTest, FailedAttemptIsLoggedAndRetriedByTheNextRequest) {
  struct Case {
    const char* name;
    std::optional<LoopbackAnswer> answer;  // nothing: the service is offline
    bool platformHasToken;
    const char* errorMentions;
  };
  // The last case has a server ready to answer 200, but without a token there is nothing to post,
  // so that server must see no request at all.
  const Case cases[] = {
      {"server error", LoopbackAnswer::text("oops", 500), true, "attributionTokenSendingError"},
      {"not found", LoopbackAnswer::text("", 404), true, "HTTP 404"},
      {"offline", std::nullopt, true, "URL error"},
      {"no token from the platform", LoopbackAnswer::text("{}", 200), false, "not available"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::test::TempDir caseDir;
    // A store of its own gives each case an unset flag, and it goes into the fixture's member
    // because tokenSent() reads that one.
    defaults = std::make_shared<platform::UserDefaults>("tracking", caseDir.path());
    platform::test::LoopbackServer caseServer;
    auto caseClient = std::make_shared<platform::net::HTTPClient>();
    // The fixture's settings stay as they are; the copy carries the case's own client, whose use
    // count is checked at the end of the case.
    auto caseSettings = settings;
    caseSettings.httpClient = caseClient;
    // The offline case points at a port nobody listens on, so the connection itself fails and no
    // HTTP status is involved.
    caseSettings.attributionTokenServiceURL = (c.answer ? caseServer.baseURL()
                                                        : platform::test::LoopbackServer::closedPortURL()) +
                                              "/attribution/token";
    if (c.answer) caseServer.on("POST", "/attribution/token", *c.answer);
    platform::vendors::AdServices::shared().setConfiguration(
        c.platformHasToken ? platform::vendors::AdServicesConfiguration{kToken, ""}
                           : platform::vendors::AdServicesConfiguration{std::nullopt, "token not available"});
    // A fresh recorder starts at zero, which lets the failure count equal the attempt number. The
    // fixture's `logger` is replaced too, since requestAndWaitForAttempt() watches it.
    auto caseLogger = std::make_shared<RecordingLogger>();
    logger = caseLogger;
    auto kit = std::make_unique<TrackingKitImpl>("install-1", "app-1", false, events, logger, defaults, caseSettings);

    // The second round uses the same kit: it can only fail again if the first failure left the
    // flag unset and the next request really tried.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      requestAndWaitForAttempt(*kit);
      EXPECT_FALSE(tokenSent()) << c.name;
      EXPECT_EQ(caseLogger->count(kFailureLine), static_cast<std::size_t>(attempt)) << c.name;
      // For the 500 and 404 cases this is 1, then 2; offline and without a token it stays 0.
      EXPECT_EQ(caseServer.requests().size(), c.answer && c.platformHasToken ? static_cast<std::size_t>(attempt) : 0u)
          << c.name;
    }
    const auto line = caseLogger->lines().back();
    EXPECT_EQ(line.level, LogLevel::error) << c.name;
    EXPECT_EQ(line.category, "TrackingAttribution") << c.name;
    EXPECT_NE(line.error.find(c.errorMentions), std::string::npos) << c.name << ": " << line.error;
    expectNoTokenInLogs();
    kit.reset();
    caseSettings.httpClient.reset();
    // With the kit and the settings copy gone, `caseClient` is the last expected holder. Waiting
    // for that lets the client close before `caseServer`, which was declared earlier and so is
    // destroyed later.
    loop.runUntil([&] { return caseClient.use_count() == 1; });
  }
}

TEST_F(AttributionTokenTest, SilentServiceEndsTheAttemptOnTheVirtualClock) {
  platform::test::LoopbackSocketServer silent;
  settings.attributionTokenServiceURL = silent.baseURL() + "/attribution/token";
  auto kit = makeKit(false);
  auto request = platform::spawn(loop.executor(), kit->permission().requestAuthorization());
  // The attempt runs in real time on another thread; an accepted connection proves that it has
  // reached the network before the clock is moved.
  loop.runUntil([&] { return request.isDone() && silent.connectionCount() == 1; });
  // The timeout has to be pending before the clock advances. Armed after the jump, it would count
  // its 60 s from the later time and never fire here.
  loop.runUntil([&] { return loop.clock().pendingTimers() == 1; });
  // Exactly TrackingPermissionImpl::kTimeout, passed without a real minute of waiting.
  loop.advance(60s);
  loop.runUntil([&] { return logger->count(kFailureLine) == 1; });
  EXPECT_NE(logger->lines().back().error.find("did not answer within 60 seconds"), std::string::npos);
  EXPECT_FALSE(tokenSent());
  settle(kit);
}

TEST_F(AttributionTokenTest, TheKitGoingAwayEndsItsTokenAttemptBeforeItIsGone) {
  platform::test::LoopbackSocketServer silent;
  settings.attributionTokenServiceURL = silent.baseURL() + "/attribution/token";
  auto kit = makeKit(false);
  auto request = platform::spawn(loop.executor(), kit->permission().requestAuthorization());
  loop.runUntil([&] { return request.isDone() && silent.connectionCount() == 1; });

  // Dropping the kit drops the last owning copy of the permission, so this call must cancel the
  // attempt and return only once it has ended.
  kit.reset();
  settings.httpClient.reset();
  // Nothing of the attempt is left: not its client, not its timer, and it logged no failure.
  EXPECT_EQ(client.use_count(), 1);
  // Checked before the loop runs again, so the clean-up has to be the work of the reset itself and
  // not of a later loop turn.
  EXPECT_EQ(loop.clock().pendingTimers(), 0u);
  // Gives a late failure line the chance to arrive before its absence is checked.
  loop.runUntilIdle();
  EXPECT_EQ(logger->count(kFailureLine), 0u);
  EXPECT_FALSE(tokenSent());
}

}  // namespace
}  // namespace orvik::test
