// The ledger service over a scripted loopback server: every answer to its result or error, the
// bearer token each request carries, and what is logged.
#include "LedgerTestSupport.h"

#include <LedgerKit/LedgerKitLogger.h>

#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <variant>
#include <string>

namespace orvik::ledger {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackServer;
using platform::test::TestLoop;
using test::RecordingLedgerLogger;

// Names the four service calls, so that one table row can pick both the request to make and the
// route the server scripts for it.
enum class Operation { overview, purchase, claim, timeRemaining };

// The two rule paths contain "dotwell-dev", the default app id of makeLedgerService; a service
// built with another id asks for other paths and misses these routes.
const char* pathOf(Operation operation) {
  switch (operation) {
    case Operation::overview:
      return "/overview";
    case Operation::purchase:
      return "/wallet/purchase";
    case Operation::claim:
      return "/wallet/rules/dotwell-dev/free-coins/claim";
    case Operation::timeRemaining:
      return "/wallet/rules/dotwell-dev/free-coins/time-remaining";
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return "";
}

// Runs one operation and discards its result, so only a thrown error reaches the caller. The
// service is taken by reference and must outlive the await, while the token is owned by the
// coroutine. The default token is the text the log checks search for.
platform::Task<void> call(LedgerKitService& service, Operation operation, std::string token = "token-1") {
  switch (operation) {
    case Operation::overview:
      co_await service.getOverview(std::move(token));
      break;
    case Operation::purchase:
      co_await service.purchaseProductWithCoins(std::move(token), "hat", "dot_well_coin", 50);
      break;
    case Operation::claim:
      co_await service.claimFreeCoins(std::move(token), "dot_well_coin");
      break;
    case Operation::timeRemaining:
      co_await service.timeBeforeNextFreeCoinsClaim(std::move(token), "dot_well_coin");
      break;
  }
}

class LedgerServiceTests : public ::testing::Test {
 protected:
  // The delegate is set through a static call and not per service, so TearDown has to clear it or
  // later tests would log into this fixture's recorder.
  void SetUp() override { LedgerKitLogger::setDelegate(logger_); }
  void TearDown() override { LedgerKitLogger::setDelegate(nullptr); }

  /// The error the call failed with (fails the test when it succeeded).
  std::optional<LedgerKitServiceError> failureOf(LedgerKitService& service, Operation operation) {
    // Only LedgerKitServiceError is turned into a value. Any other exception leaves this function
    // and fails the test, so an error that was not mapped cannot pass as an expected one.
    try {
      loop_.await(call(service, operation));
    } catch (const LedgerKitServiceError& error) {
      return error;
    }
    // Stands for a call that succeeded; the caller's ASSERT_TRUE makes that a failure.
    return std::nullopt;
  }

  TestLoop loop_;
  LoopbackServer server_;
  // The fixture keeps its own reference, so the recorded lines stay readable after the delegate is
  // cleared.
  std::shared_ptr<RecordingLedgerLogger> logger_ = std::make_shared<RecordingLedgerLogger>();
};

// One scripted answer and everything expected of the error it becomes.
struct ErrorCase {
  const char* name;
  Operation operation;
  LoopbackAnswer answer;
  LedgerKitServiceError::Case expected;
  // Follows the case: 2001 internalServerError, 2002 connectivity, 2003 unauthorized, 2004
  // badRequest, 2999 unknown.
  int code;
  std::int64_t statusCode;  // unknown only
  const char* eventText;    // "" when not checked
  // False means that no line at all is expected, not merely a different one.
  bool logged;
};

class LedgerServiceErrorTests : public LedgerServiceTests, public ::testing::WithParamInterface<ErrorCase> {};

// The body has 2000 characters, far more than the answer delivers before it is cut, so the client
// is left with an unfinished response. The table expects that to be a connectivity error and not
// an unknown one with status 200.
LoopbackAnswer dropped() {
  LoopbackAnswer answer = LoopbackAnswer::text(std::string(2000, 'x'));
  answer.chunkSize = 10;
  answer.dropAfter = 10;
  return answer;
}
// Differs from a text answer only in its content type; the body is passed on as given, so
// malformed or empty JSON can be scripted too.
LoopbackAnswer json(std::string body, int status = 200) {
  LoopbackAnswer answer = LoopbackAnswer::text(std::move(body), status);
  answer.contentType = "application/json";
  return answer;
}

using C = LedgerKitServiceError::Case;
// The operation matters as much as the status: 417 means missing rules for claim and
// timeRemaining, but is a plain unknown error for overview. A 200 answer fails in two ways. A
// member of the wrong type, such as 1.5 coins, or an empty body is unknown 200 and logged; a
// well-formed answer that lacks a needed member is "incomplete response" and not logged. The row
// names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, LedgerServiceErrorTests,
    ::testing::Values(
        ErrorCase{"BadRequest", Operation::purchase, json("{}", 400), C::badRequest, 2004, 0, "badRequest", true},
        ErrorCase{"Unauthorized", Operation::overview, json("{}", 401), C::unauthorized, 2003, 0, "unauthorized", true},
        ErrorCase{"Forbidden", Operation::claim, json("{}", 403), C::unauthorized, 2003, 0, "", true},
        ErrorCase{"ServerError", Operation::timeRemaining, json("{}", 500), C::internalServerError, 2001, 0,
                  "internalServerError", true},
        ErrorCase{"BadGatewayWithHtml", Operation::overview, LoopbackAnswer::text("<html>oops</html>", 502), C::unknown,
                  2999, 502, "", true},
        ErrorCase{"ConflictOnPurchase", Operation::purchase, json("{}", 409), C::unknown, 2999, 409, "", true},
        ErrorCase{"ClaimWithoutRule", Operation::claim, json(R"({"kind":"x"})", 417), C::unknown, 2999, 417,
                  "unknown 417, postWalletRulesFreecoinsClaim, no free coins rules configured for this app or currency",
                  false},
        ErrorCase{"TimeWithoutRule", Operation::timeRemaining, json("{}", 417), C::unknown, 2999, 417,
                  "unknown 417, postWalletRulesFreecoinsTimeremaining, no free coins rules configured for this app or "
                  "currency",
                  false},
        ErrorCase{"ExpectationFailedOnOverviewIsUnknown", Operation::overview, json("{}", 417), C::unknown, 2999, 417,
                  "", true},
        ErrorCase{"DroppedConnection", Operation::overview, dropped(), C::connectivity, 2002, 0, "connectivity", true},
        ErrorCase{"FractionalBalance", Operation::purchase, json(R"({"c":1.5})"), C::unknown, 2999, 200, "", true},
        ErrorCase{"BalanceAsText", Operation::overview, json(R"({"wallet":{"c":"1"}})"), C::unknown, 2999, 200, "",
                  true},
        ErrorCase{"ClaimVerdictAsNumber", Operation::claim,
                  json(R"({"claim_succeed":1,"sec_to_wait_before_next_claim":5})"), C::unknown, 2999, 200, "", true},
        ErrorCase{"ClaimWithoutVerdict", Operation::claim, json(R"({"sec_to_wait_before_next_claim":5})"), C::unknown,
                  2999, 200, "unknown 200, postWalletRulesFreecoinsClaim, incomplete response", false},
        ErrorCase{"GrantWithoutBalance", Operation::claim,
                  json(R"({"claim_succeed":true,"sec_to_wait_before_next_claim":5})"), C::unknown, 2999, 200,
                  "unknown 200, postWalletRulesFreecoinsClaim, incomplete response", false},
        ErrorCase{"TimeWithoutWait", Operation::timeRemaining, json(R"({"can_claim":true})"), C::unknown, 2999, 200,
                  "unknown 200, postWalletRulesFreecoinsTimeremaining, incomplete response", false},
        ErrorCase{"EmptyBodyWhereAnAnswerIsExpected", Operation::claim, json(""), C::unknown, 2999, 200, "", true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Scripts the row's answer, makes the row's call, then checks the error first and the log second.
TEST_P(LedgerServiceErrorTests, AnswerBecomesItsError) {
  const ErrorCase& c = GetParam();
  server_.on(c.operation == Operation::overview ? "GET" : "POST", pathOf(c.operation), c.answer);
  auto service = test::makeLedgerService(server_.baseURL());
  const auto error = failureOf(*service, c.operation);
  // Has to stop the test here, because the error is dereferenced below.
  ASSERT_TRUE(error) << "the call succeeded";
  EXPECT_EQ(error->kase(), c.expected) << error->what();
  EXPECT_EQ(error->code(), c.code);
  // The other cases carry a 0 in their row that is only a filler, so it is not compared.
  if (c.expected == C::unknown) {
    EXPECT_EQ(error->statusCode(), c.statusCode);
  }
  // Tests the first character: an empty text ends at once and skips the comparison.
  if (*c.eventText) {
    EXPECT_EQ(error->eventText(), c.eventText);
  }

  const auto lines = logger_->lines();
  // Also guards front() below, which is undefined on an empty vector.
  ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
  if (c.logged) {
    const auto& line = lines.front();
    EXPECT_EQ(line.level, LogLevel::error);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message varies with the operation and cause.
    EXPECT_EQ(line.message.rfind("Request failed (operation: ", 0), 0u) << line.message;
    EXPECT_EQ(line.subsystem, "com.orvik.OrvikPublishingSDK.LedgerKit");
    EXPECT_EQ(line.category, "LedgerKit");
    EXPECT_EQ(line.function, "mapNetworkError(_:operation:)");
    EXPECT_TRUE(line.hasError);
    // Status, size and cause only: never the body (nor, below, the token).
    EXPECT_EQ(line.message.find("oops"), std::string::npos);
    // The quoted key occurs in the bodies of FractionalBalance and BalanceAsText, as "oops" does
    // in that of BadGatewayWithHtml; in the other rows these checks pass trivially.
    EXPECT_EQ(line.message.find("\"c\""), std::string::npos);
    EXPECT_EQ(line.errorText.find("oops"), std::string::npos);
    EXPECT_EQ(line.message.find("token-1"), std::string::npos);
  }
}

// A 412 of this kind is an ordinary outcome of a purchase: the call returns no balance and does
// not throw, unlike the 409 row of the table.
TEST_F(LedgerServiceTests, NotEnoughCoinsIsAResultWithOneLogLine) {
  server_.on("POST", "/wallet/purchase", json(R"({"kind":"not_enough_coins"})", 412));
  auto service = test::makeLedgerService(server_.baseURL());
  EXPECT_EQ(loop_.await(service->purchaseProductWithCoins("t", "hat", "c", 50)), std::nullopt);
  const auto lines = logger_->lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "❌ not enough coins (precondition failed)");
  // The line is logged without an exception, because nothing failed from the caller's view.
  EXPECT_FALSE(lines[0].hasError);

  // With no delegate the same answer must still give the same result, so logging may not be a
  // condition of the mapping.
  LedgerKitLogger::setDelegate(nullptr);
  EXPECT_EQ(loop_.await(service->purchaseProductWithCoins("t", "hat", "c", 50)), std::nullopt) << "silently";
}

// Covers the success path of all four operations, from the request body sent to the value
// returned.
TEST_F(LedgerServiceTests, SuccessfulAnswersMapToResults) {
  server_.on("GET", "/overview", json(R"({"wallet":{"dotWellCoin":120},"other":1})"));
  server_.on("POST", "/wallet/purchase", json(R"({"dotWellCoin":70})"));
  server_.on("POST", "/wallet/rules/dotwell-dev/free-coins/claim",
             json(R"({"claim_succeed":false,"sec_to_wait_before_next_claim":3600,"balance":{"c":1}})"));
  server_.on("POST", "/wallet/rules/dotwell-dev/free-coins/time-remaining",
             json(R"({"can_claim":true,"sec_to_wait_before_next_claim":0})"));
  auto service = test::makeLedgerService(server_.baseURL());

  EXPECT_EQ(loop_.await(service->getOverview("t")).wallet.balance, (Balance{{"dotWellCoin", 120}}));
  // The slash in the product name needs no escaping: the name travels in the JSON body, as checked
  // below, and not in the path.
  EXPECT_EQ(loop_.await(service->purchaseProductWithCoins("t", "a/b", "dotWellCoin", 50)),
            (Balance{{"dotWellCoin", 70}}));
  // The dates below are compared exactly, with no tolerance: a wait of 3600 seconds has to give
  // this instant plus one hour, and a wait of 0 this instant itself.
  const auto now = platform::Clock::shared().now();
  const auto claim = loop_.await(service->claimFreeCoins("t", "c"));
  // Must hold before std::get, which throws on the wrong alternative.
  ASSERT_TRUE(std::holds_alternative<ClaimFreeCoinsTooSoon>(claim)) << "a balance with a refusal is dropped";
  EXPECT_EQ(std::get<ClaimFreeCoinsTooSoon>(claim).availabilityDate, now + std::chrono::hours(1));
  const auto time = loop_.await(service->timeBeforeNextFreeCoinsClaim("t", "c"));
  EXPECT_EQ(time, (LedgerKitServiceTimeBeforeNextFreeCoinsClaimResult{now, true}));

  const auto requests = server_.requests();
  // Each call was awaited before the next began, so the indexes follow the order of the calls:
  // overview, purchase, claim, time remaining.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_FALSE(requests[0].header("Content-Type")) << "GET carries no content type";
  // Parsing before comparing leaves key order and spacing out of the check.
  EXPECT_EQ(nlohmann::json::parse(requests[1].body),
            (nlohmann::json{{"amount", 50}, {"currency", "dotWellCoin"}, {"purchase_name", "a/b"}}));
  EXPECT_EQ(nlohmann::json::parse(requests[2].body), (nlohmann::json{{"currency", "c"}}));
  EXPECT_TRUE(logger_->lines().empty());
}

// A null wallet is not an error here, whereas a wallet whose amount is text is one in the table
// above.
TEST_F(LedgerServiceTests, OverviewWithoutWalletIsTheEmptyWallet) {
  server_.on("GET", "/overview", json(R"({"wallet":null})"));
  auto service = test::makeLedgerService(server_.baseURL());
  EXPECT_TRUE(loop_.await(service->getOverview("t")).wallet.balance.empty());
}

// All eight calls share one service and its authenticator, so a token kept there per service would
// be overwritten by a later call before an earlier request is built.
TEST_F(LedgerServiceTests, EachConcurrentRequestCarriesItsOwnCallsToken) {
  // The answer is held back, so all calls are in flight together.
  LoopbackAnswer slow = json(R"({"wallet":{}})");
  slow.delay = std::chrono::milliseconds(50);
  server_.on("GET", "/overview", slow);
  auto service = test::makeLedgerService(server_.baseURL());
  // All tasks are spawned before the first is awaited; awaiting inside the first loop would run
  // them one after another and prove nothing.
  std::vector<platform::TaskHandle<Internal::Inventory>> calls;
  for (int i = 0; i < 8; ++i) {
    calls.push_back(platform::spawn(loop_.executor(), service->getOverview("token-" + std::to_string(i))));
  }
  for (auto& handle : calls) loop_.await(handle.value());
  // The arrival order is not fixed, so the tokens are compared as a multiset. It also counts
  // repeats: token-7 sent twice and token-3 never would not match.
  std::multiset<std::string> sent;
  // A missing header becomes "none", which then shows up in the failure output.
  for (const auto& request : server_.requests()) sent.insert(request.header("Authorization").value_or("none"));
  std::multiset<std::string> expected;
  for (int i = 0; i < 8; ++i) expected.insert("Bearer token-" + std::to_string(i));
  EXPECT_EQ(sent, expected);
}

TEST_F(LedgerServiceTests, EmptyTokenStillSendsTheHeader) {
  server_.on("GET", "/overview", json("{}"));
  auto service = test::makeLedgerService(server_.baseURL());
  loop_.await(service->getOverview(""));
  // "Bearer " goes out; HTTP drops a header value's trailing white space on the way in.
  EXPECT_EQ(server_.requests().at(0).header("Authorization"), "Bearer");
}

TEST_F(LedgerServiceTests, AppKeyIsOneEncodedPathSegment) {
  // Answers whatever path is asked for, so a wrongly encoded path shows as a mismatch below and
  // not as a failed call.
  server_.setFallback([](const platform::test::LoopbackRequest&) {
    return json(R"({"can_claim":false,"sec_to_wait_before_next_claim":1})");
  });
  auto service = test::makeLedgerService(server_.baseURL(), "my app/..");
  loop_.await(service->timeBeforeNextFreeCoinsClaim("t", "c"));
  // The space becomes %20 and the slash %2F, so the id stays a single segment and its two dots
  // cannot climb to a parent path.
  EXPECT_EQ(server_.requests().at(0).path, "/wallet/rules/my%20app%2F../free-coins/time-remaining");
}

}  // namespace
}  // namespace orvik::ledger
