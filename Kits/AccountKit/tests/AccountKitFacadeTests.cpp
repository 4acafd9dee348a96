// The facade against a scripted loopback server: the two-hour rule, one refresh shared by many
// callers with one pair of events each, the unrecoverable session, the authorised call's one
// retry, the coalesced account refresh and the conflict handler answering once.
#include "AccountKitFixture.h"

#include <Platform/TestSupport/LoopbackServer.h>

#include <atomic>
#include <map>
#include <set>

namespace orvik::account::test {
namespace {

using namespace std::chrono_literals;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;
using EC = AccountKitServiceError::Case;

// Each test scripts answers on `server_`, seeds the container through `storeCredentials`, and only
// then builds the kit, which reads the same `defaults_` and `store_`. Calling `server_.on` again
// for the same method and path replaces the earlier answer, which is how a test changes the
// service's behaviour halfway through. The kit is a local of each test, so it is gone before the
// fixture members it points to.
class AccountKitFacadeTests : public AccountKitFixture {
 protected:
  // Writes through a storage object of its own that is destroyed on return, so the kit built
  // afterwards finds the data as a previous launch would have left it. `left` counts from the
  // virtual clock: 3h gives an expiry 10800 s ahead of the current virtual time.
  void storeCredentials(std::chrono::seconds left, std::string token = "stored-token") {
    AccountKitStorageImpl storage(defaults_, AccountKitEnvironment::prod, store_);
    storage.setCredentials(Credentials{AccessToken{std::move(token), platform::Clock::shared().now() + left},
                                       RefreshToken{"stored-refresh"}, UserId{"u1"}});
    // With no email and no verified flag, this state makes u1 an anonymous account. The conflict
    // test relies on that, and the signed-in test has to overwrite it.
    storage.setAccountState(AccountState{.userId = UserId{"u1"}});
  }

  // Matches the exact path, ignores the method and counts since the server started. Expectations
  // later in a test are therefore running totals, not counts per call.
  std::size_t requestsTo(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& request : server_.requests()) n += request.path == path ? 1 : 0;
    return n;
  }

  platform::test::LoopbackServer server_;
};

TEST_F(AccountKitFacadeTests, TokenWithMoreThanTwoHoursLeftIsAnsweredWithoutARequest) {
  storeCredentials(3h);
  auto kit = makeKit(server_.baseURL());
  EXPECT_EQ(loop_.await(kit->getAccessToken()).token, "stored-token");
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(events_->events().empty());
}

// Joining a refresh must not hide a caller: a hundred calls cause one request, yet each reports
// its own operation. The stored lifetime sits exactly on the limit, so the comparison has to treat
// equality as due.
TEST_F(AccountKitFacadeTests, ConcurrentCallersOfADueTokenShareOneRefresh) {
  storeCredentials(2h);  // exactly 7200 s left counts as due
  std::atomic<int> refreshes{0};
  server_.on("POST", "/token/refresh", [&](const LoopbackRequest&) {
    ++refreshes;
    // The new token's 24 hours put it well past the two-hour limit. With 7200 s or less, the last
    // call of this test would start a second refresh and emit events.
    LoopbackAnswer answer = LoopbackAnswer::text(credentialAnswer("fresh-token", "fresh-refresh", "u1", nowPlus(24h)));
    answer.delay = 100ms;  // long enough for every caller to join
    return answer;
  });
  server_.on("GET", "/state", LoopbackAnswer::text(R"({"user_id":"u1","status":"active"})"));
  auto kit = makeKit(server_.baseURL());

  constexpr int kCallers = 100;
  std::vector<platform::TaskHandle<AccessToken>> calls;
  // All calls are spawned before any is awaited. Awaiting each in turn would let the first finish
  // its refresh, and the other 99 would then get the fresh token without a request or an event.
  for (int i = 0; i < kCallers; ++i) calls.push_back(platform::spawn(loop_.executor(), kit->getAccessToken()));
  for (auto& call : calls) EXPECT_EQ(loop_.await(call.value()).token, "fresh-token");

  EXPECT_EQ(refreshes.load(), 1);
  // Events of different callers may interleave, so the order is checked only within one operation
  // id. A map of 100 entries also proves that no two callers shared an id.
  std::map<std::string, std::vector<std::string>> byOperation;
  for (const auto& event : events_->events()) {
    byOperation[event.payload.at("sdk_operation_id").get<std::string>()].push_back(event.name);
  }
  EXPECT_EQ(byOperation.size(), static_cast<std::size_t>(kCallers));
  for (const auto& [id, names] : byOperation) {
    // These are the raw event names with their prefix, unlike the shortened ones that
    // `events_->names()` returns.
    EXPECT_EQ(names, (std::vector<std::string>{"account_kit#sdk#refresh_access_token_operation_started",
                                               "account_kit#sdk#refresh_access_token_operation_succeeded"}))
        << id;
  }
  EXPECT_EQ(kit->storage()->credentials()->refreshToken.rawValue, "fresh-refresh");
  // The refreshed token is answered from memory afterwards.
  events_->clear();
  EXPECT_EQ(loop_.await(kit->getAccessToken()).token, "fresh-token");
  EXPECT_TRUE(events_->events().empty());
}

// One hour left makes the token due, so the first call goes to the refresh endpoint, where a 404
// is read as a refused refresh token. From then on the kit holds a sticky state that only sign-out
// clears here, while the stored credentials stay in place.
TEST_F(AccountKitFacadeTests, RefusedRefreshTokenMakesTheSessionUnrecoverableUntilSignOut) {
  storeCredentials(1h);
  server_.on("POST", "/token/refresh", LoopbackAnswer::text("", 404));
  auto kit = makeKit(server_.baseURL());

  auto error = failureOf(kit->getAccessToken());
  EXPECT_EQ(serviceErrorCase(error), EC::invalidRefreshToken);
  // Must be an ASSERT, because `back()` on an empty vector is undefined behaviour.
  ASSERT_FALSE(observer_->infos().empty());
  EXPECT_TRUE(observer_->infos().back().sessionUnrecoverable());
  EXPECT_TRUE(kit->accountInfo().sessionUnrecoverable());
  EXPECT_EQ(events_->names(), (std::vector<std::string>{"refresh_access_token_operation_started",
                                                        "refresh_access_token_operation_failed"}));
  EXPECT_EQ(events_->events().back().payload.at("sdk_message_error"), "invalidRefreshToken");
  EXPECT_EQ(logger_->lines().back().message, "GetValidCredentials failed. Refresh token error");
  EXPECT_TRUE(kit->storage()->credentials()) << "the credentials stay";

  // Later calls fail at once: no request, no event.
  const auto requestsBefore = server_.requests().size();
  events_->clear();
  // Both entry points are tried, since the forced refresh must respect the unrecoverable state
  // just as the ordinary token call does.
  EXPECT_EQ(serviceErrorCase(failureOf(kit->getAccessToken())), EC::invalidRefreshToken);
  EXPECT_EQ(serviceErrorCase(failureOf(kit->refreshAccessToken())), EC::invalidRefreshToken);
  EXPECT_EQ(server_.requests().size(), requestsBefore);
  EXPECT_TRUE(events_->events().empty());

  // Sign-out absorbs the failure, sends nothing and clears everything.
  loop_.await(kit->signOut());
  EXPECT_EQ(server_.requests().size(), requestsBefore);
  // Clearing this flag is what lets the next token call go on to registration instead of failing
  // at once.
  EXPECT_FALSE(kit->sessionUnrecoverable());
  EXPECT_FALSE(kit->storage()->credentials());
  EXPECT_FALSE(kit->storage()->accountState());

  // The next token registers a new anonymous account.
  server_.on("POST", "/anonymous/register",
             LoopbackAnswer::text(credentialAnswer("anon-token", "anon-refresh", "u2", nowPlus(24h))));
  server_.on("GET", "/state", LoopbackAnswer::text(R"({"user_id":"u2","status":"active"})"));
  EXPECT_EQ(loop_.await(kit->getAccessToken()).token, "anon-token");
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::anonymous);
}

// With ten hours left the kit has no reason of its own to refresh, so only the 401 can trigger it.
TEST_F(AccountKitFacadeTests, UnauthorizedStateEarnsOneForcedRefreshAndOneRetry) {
  storeCredentials(10h, "old-token");
  server_.on("POST", "/token/refresh",
             LoopbackAnswer::text(credentialAnswer("new-token", "new-refresh", "u1", nowPlus(24h))));
  // The answer depends on the token sent, so the retry succeeds only if it carries the refreshed
  // one. Repeating the request with the old header would get a second 401.
  server_.on("GET", "/state", [](const LoopbackRequest& request) {
    if (request.header("Authorization") == "Bearer old-token") return LoopbackAnswer::text("", 401);
    return LoopbackAnswer::text(R"({"user_id":"u1","status":"active","email":{"email":"a@b.c"}})");
  });
  auto kit = makeKit(server_.baseURL());
  const AccountInfo info = loop_.await(kit->refreshAccountInfo());
  // The email in the state answer is what lifts the account from anonymous to authentified.
  EXPECT_EQ(info.authenticationLevel(), AuthenticationLevel::authentified);
  EXPECT_EQ(requestsTo("/token/refresh"), 1u);
  EXPECT_EQ(requestsTo("/state"), 2u);
  EXPECT_EQ(kit->storage()->accountState()->email, "a@b.c");

  // A second 401 is final.
  server_.on("GET", "/state", LoopbackAnswer::text("", 401));
  EXPECT_EQ(serviceErrorCase(failureOf(kit->refreshAccountInfo())), EC::unauthorized);
  // The allowance is per call, not per kit. This call adds one state request, one forced refresh
  // and one retry, taking the totals from 1 and 2 to 2 and 4, although the token had just been
  // renewed.
  EXPECT_EQ(requestsTo("/token/refresh"), 2u);
  EXPECT_EQ(requestsTo("/state"), 4u);
}

// Unlike token callers, a joined account refresh does not get a full pair of events: both callers
// report a start, but the shared run reports success once. The service's "archived" status
// surfaces as `deleted`.
TEST_F(AccountKitFacadeTests, ConcurrentAccountRefreshesShareOneStateRequest) {
  storeCredentials(10h);
  server_.on("GET", "/state", [](const LoopbackRequest&) {
    LoopbackAnswer answer = LoopbackAnswer::text(R"({"user_id":"u1","status":"archived"})");
    answer.delay = 100ms;
    return answer;
  });
  auto kit = makeKit(server_.baseURL());
  auto first = platform::spawn(loop_.executor(), kit->refreshAccountInfo());
  auto second = platform::spawn(loop_.executor(), kit->refreshAccountInfo());
  EXPECT_EQ(loop_.await(first.value()).status(), Status::deleted);
  EXPECT_EQ(loop_.await(second.value()).status(), Status::deleted);
  EXPECT_EQ(requestsTo("/state"), 1u);
  EXPECT_EQ(events_->count("refresh_user_state_operation_started"), 2u);
  EXPECT_EQ(events_->count("refresh_user_state_operation_succeeded"), 1u);
}

// Neither 410 nor 423 reaches the caller as an exception, because each is a definite answer about
// the account. 410 keeps the account state and marks it deleted, while 423 signs the device out
// and removes the credentials.
TEST_F(AccountKitFacadeTests, DeletedOrSignedOutStateCountsAsARefresh) {
  storeCredentials(10h);
  server_.on("GET", "/state", LoopbackAnswer::text("", 410));
  auto kit = makeKit(server_.baseURL());
  EXPECT_EQ(loop_.await(kit->refreshAccountInfo()).status(), Status::deleted);
  EXPECT_TRUE(kit->storage()->accountState()->isDeleted);
  EXPECT_EQ(events_->names().back(), "refresh_user_state_operation_succeeded");

  server_.on("GET", "/state", LoopbackAnswer::text("", 423));
  const AccountInfo info = loop_.await(kit->refreshAccountInfo());
  EXPECT_FALSE(info.userId());
  EXPECT_FALSE(kit->storage()->credentials());
  EXPECT_EQ(events_->names().back(), "refresh_user_state_operation_succeeded");
}

// A conflict comes back as a handler, not an exception, and the sign-in stays open with neither a
// success nor a failure event until the handler is answered.
TEST_F(AccountKitFacadeTests, ConflictHandlerAnswersOnce) {
  storeCredentials(10h);  // an anonymous account
  server_.on("POST", "/provider/apple/token",
             LoopbackAnswer::text(R"({"conflict":true,"connection_code":"conflict-code"})"));
  auto kit = makeKit(server_.baseURL());
  auto handler = loop_.await(kit->signInWithAuthenticationProvider(AuthenticationProvider::apple, "apple-identity"));
  ASSERT_TRUE(handler);
  EXPECT_EQ(events_->names(),
            (std::vector<std::string>{"sign_in_operation_started", "sign_in_operation_conflict_raised"}));
  handler->onCancel();
  handler->onCancel();
  // After the first cancel, the confirmation still completes when awaited but submits no
  // connection code, so the stored token survives.
  loop_.await(handler->onConfirmation());
  EXPECT_EQ(events_->names(),
            (std::vector<std::string>{"sign_in_operation_started", "sign_in_operation_conflict_raised",
                                      "sign_in_operation_conflict_resolved", "sign_in_operation_failed"}));
  const auto events = events_->events();
  EXPECT_EQ(events[2].payload.at("conflict_resolution_strategy"), "abort");
  EXPECT_EQ(events[3].payload.at("sdk_message_error"), "Sign-with-third-party aborted. Continued");
  EXPECT_EQ(events[3].payload.at("auth_provider_id"), "apple");
  std::set<std::string> ids;
  // A single id across all four events shows that the resolution belongs to the sign-in that
  // raised the conflict.
  for (const auto& event : events) ids.insert(event.payload.at("sdk_operation_id").get<std::string>());
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_EQ(requestsTo("/connection-code/submit"), 0u);
  EXPECT_EQ(kit->storage()->credentials()->accessToken.token, "stored-token");

  // A handler kept past the kit does nothing.
  auto kept = loop_.await(kit->signInWithAuthenticationProvider(AuthenticationProvider::apple, "apple-identity"));
  kit.reset();
  // Cleared after the kit is gone, so whatever is recorded from here on could only come from the
  // handler.
  events_->clear();
  loop_.await(kept->onConfirmation());
  kept->onCancel();
  EXPECT_TRUE(events_->events().empty());
}

// Tokens without an account state give the level `unknown`, not anonymous. The token call then
// migrates them, and they are deleted only once the service has accepted them.
TEST_F(AccountKitFacadeTests, PreviousGenerationTokensAreMigratedOnceAccepted) {
  store_.set(AccountKitStorageImpl::kCredentialService, "OrvikCrossIAPAccessToken", "v1-access");
  store_.set(AccountKitStorageImpl::kCredentialService, "OrvikCrossIAPRefreshToken", "v1-refresh");
  server_.on("POST", "/migrate", LoopbackAnswer::text("", 500));
  auto kit = makeKit(server_.baseURL());
  EXPECT_EQ(kit->accountInfo().authenticationLevel(), AuthenticationLevel::unknown);
  EXPECT_EQ(serviceErrorCase(failureOf(kit->getAccessToken())), EC::internalServerError);
  EXPECT_TRUE(kit->storage()->v1Tokens()) << "a refused migration keeps the tokens for the next try";

  server_.on("POST", "/migrate", LoopbackAnswer::text(credentialAnswer("v2-token", "v2-refresh", "u7", nowPlus(24h))));
  server_.on("GET", "/state", LoopbackAnswer::text("", 503));  // a failed state request does not fail it
  events_->clear();
  EXPECT_EQ(loop_.await(kit->getAccessToken()).token, "v2-token");
  EXPECT_FALSE(kit->storage()->v1Tokens());
  // Keyed by event name, so two entries mean two different migration events. `begin` and `rbegin`
  // are then those two, and their ids must match.
  std::map<std::string, std::string> migrationIds;
  for (const auto& event : events_->events()) {
    if (event.name.find("migrate_v1_token") != std::string::npos) {
      migrationIds[event.name] = event.payload.at("sdk_operation_id").get<std::string>();
    }
  }
  ASSERT_EQ(migrationIds.size(), 2u);
  EXPECT_EQ(migrationIds.begin()->second, migrationIds.rbegin()->second);
  EXPECT_EQ(events_->events().back().payload.at("orvik_user_id"), "u7");
}

// A failure reaches only the caller whose operation failed. The second caller then runs its own
// operation and the third joins that run, so both get 2; had the third run separately, `runs`
// would end at 3.
TEST(BufferedExecutorRuns, CallersOfAFailedSharedRunRunTheirOwn) {
  platform::test::TestLoop loop;
  BufferedExecutor<int> executor(loop.executor());
  int runs = 0;
  auto operation = [&runs](bool fail) -> BufferedExecutor<int>::Operation {
    // The captures live in the closure, not in the coroutine frame, so the executor has to keep
    // the operation alive until its task ends.
    return [&runs, fail]() -> platform::Task<int> {
      ++runs;
      // Suspending here lets the other two callers queue up behind the first run before it throws.
      co_await platform::yield();
      if (fail) throw std::runtime_error("first run failed");
      co_return runs;
    };
  };
  auto first = platform::spawn(loop.executor(), executor.run(operation(true)));
  auto second = platform::spawn(loop.executor(), executor.run(operation(false)));
  auto third = platform::spawn(loop.executor(), executor.run(operation(false)));
  EXPECT_THROW(loop.await(first.value()), std::runtime_error);
  EXPECT_EQ(loop.await(second.value()), 2);
  EXPECT_EQ(loop.await(third.value()), 2);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(executor.isRunning());
}

TEST_F(AccountKitFacadeTests, SignedOutCheckAndFailurePath) {
  storeCredentials(10h);
  {
    // Overwrites the anonymous state with a verified one, so the kit counts as signed in and
    // refuses the connection code before sending anything.
    AccountKitStorageImpl storage(defaults_, AccountKitEnvironment::prod, store_);
    storage.setAccountState(AccountState{.isVerified = true, .userId = UserId{"u1"}});
  }
  auto kit = makeKit(server_.baseURL());
  auto error = failureOf(kit->submitConnectionCode("code-42"));
  ASSERT_TRUE(error);
  try {
    // Rethrown to compare the value, not just the type. An exception of another type would escape
    // the handler and fail the test.
    std::rethrow_exception(error);
  } catch (const AccountKitError& e) {
    EXPECT_EQ(e, AccountKitError::userNotSignedOut());
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_EQ(events_->names(), (std::vector<std::string>{"sign_in_operation_started", "sign_in_operation_failed"}));
  EXPECT_EQ(events_->events().back().payload.at("sdk_message_error"),
            "Sign-in failed for connection-code. Error: User already signed in");
  ASSERT_EQ(logger_->lines().size(), 1u);
  EXPECT_EQ(logger_->lines()[0].message, "Submit connection code failed. Error: User already signed in");
  EXPECT_EQ(logger_->lines()[0].level, LogLevel::info);
  // The submitted code must not leak through the failure path, neither in an event payload nor in
  // a log line.
  for (const auto& event : events_->events()) EXPECT_EQ(event.payload.dump().find("code-42"), std::string::npos);
  for (const auto& line : logger_->lines()) EXPECT_EQ(line.message.find("code-42"), std::string::npos);

  // Signed out: the operations that need an account refuse; sign-out sends nothing.
  loop_.await(kit->signOut());
  events_->clear();
  EXPECT_TRUE(failureOf(kit->signOut()));
  EXPECT_TRUE(failureOf(kit->forwardPushToken("push")));
  // Only the push token's events appear, so the refused second sign-out emitted none.
  EXPECT_EQ(events_->names(),
            (std::vector<std::string>{"attach_push_token_operation_started", "attach_push_token_operation_failed"}));
  EXPECT_EQ(events_->events()[0].payload.at("orvik_user_id"), "no-user-id");
}

}  // namespace
}  // namespace orvik::account::test
