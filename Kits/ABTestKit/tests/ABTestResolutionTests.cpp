// Resolving one test: the stored decision wins; a fresh key asks the service once and keeps its
// answer; every answer that is not a decision ends in the default, which is kept as a local
// decision, and a stored decision is never touched by a failing service.
#include <Platform/Core/Json.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "ABTestFixture.h"

namespace orvik::test {
namespace {

using namespace std::chrono_literals;
using platform::test::LoopbackAnswer;

// A store that lacks "color" but holds another decision, which has to survive when "color" is
// saved beside it.
constexpr const char* kOtherEntry = R"({"other":{"key":"other","local":false,"variation":"x"}})";
constexpr const char* kStoredEntry =
    R"({"color":{"key":"color","local":false,"variation":"blue"},"other":{"key":"other","local":false,"variation":"x"}})";

// Crosses two store states with nine kinds of answer, 18 cases in all. Each case has its own
// folder, server, client and engine, so no stored decision, request count or open connection
// carries over; only the logger is shared.
TEST_F(ABTestFixture, StoredOrAbsentAgainstEveryKindOfServiceAnswer) {
  struct Backend {
    const char* name;
    std::optional<LoopbackAnswer> answer;  // nothing: the service is offline
    const char* answeredVariation;         // non-null when the answer is a decision
    const char* logPrefix;                 // the line that explains a fallback
  };
  // The first 8 bytes of this body are {"key":" and so hold no complete variation, while the whole
  // body would have been a valid decision.
  LoopbackAnswer truncated = LoopbackAnswer::text(R"({"key":"green","padding":"................"})");
  truncated.dropAfter = 8;
  const Backend backends[] = {
      {"ok", LoopbackAnswer::text(R"({"key":"green"})"), "green", nullptr},
      {"error status with a decision-shaped body", LoopbackAnswer::text(R"({"key":"green"})", 500), "green", nullptr},
      {"error status with an error page", LoopbackAnswer::text("<html>unavailable</html>", 503), nullptr,
       "Could not resolve color. Error: "},
      {"not JSON", LoopbackAnswer::text("<html>busy</html>"), nullptr, "Could not resolve color. Error: "},
      {"JSON array", LoopbackAnswer::text(R"(["green"])"), nullptr, "Unexpected resolved value for key color. Get "},
      {"number member", LoopbackAnswer::text(R"({"key":"green","weight":1})"), nullptr,
       "Unexpected resolved value for key color. Get "},
      {"no key member", LoopbackAnswer::text(R"({"variation":"green"})"), nullptr,
       "Unexpected resolved value for key color. Get "},
      {"truncated body", truncated, nullptr, "Could not resolve color. Error: "},
      {"offline", std::nullopt, nullptr, "Could not resolve color. Error: "},
  };
  for (const bool stored : {true, false}) {
    for (const auto& backend : backends) {
      // Added to every check, as the line number alone would not tell which of the 18 cases
      // failed.
      const std::string name = std::string(stored ? "stored, " : "absent, ") + backend.name;
      platform::test::TempDir caseDir;
      // Replaces the container the fixture set up, so the fixture's storeFile() does not point at
      // this case's store and the path is built again here.
      platform::Container::setUp(caseDir.path());
      const auto file = caseDir.path() / "Library" / "ab_test_values";
      // Written before the engine is made, so the content is in place whenever the engine reads
      // its store.
      platform::writeFileAtomically(file, stored ? kStoredEntry : kOtherEntry);
      platform::test::LoopbackServer caseServer;
      if (backend.answer) caseServer.on("POST", "/abtest/v1", *backend.answer);
      // The offline case uses a port nobody listens on; caseServer still exists then, so its
      // request list can be read in every case.
      const auto base = backend.answer ? caseServer.baseURL() : platform::test::LoopbackServer::closedPortURL();
      // The counts below expect exactly one matching line, and lines left from an earlier case
      // would add to them.
      logger->clear();
      // Declared after caseServer and so destroyed before it, which closes the client's
      // connections before the server stops, as in the fixture.
      auto caseClient = std::make_shared<platform::net::HTTPClient>();
      auto engine = makeEngine(base + "/abtest", caseClient);

      const auto value = run(engine->resolveTest(request("color")));

      // With a stored decision the kind of answer must make no difference: the value is the stored
      // "blue" and the service sees no request at all.
      if (stored) {
        EXPECT_EQ(value, (ABTestValue{"color", "blue", false})) << name;
        EXPECT_TRUE(caseServer.requests().empty()) << name;
        EXPECT_EQ(logger->startingWith("Using stored ABTest variation 'blue' for key 'color'").size(), 1u) << name;
        // Compared as bytes and not as parsed JSON, so a rewrite with the same values in another
        // layout would fail too.
        EXPECT_EQ(platform::readFile(file, 1 << 20), std::string(kStoredEntry)) << name;
      } else if (backend.answeredVariation) {
        // The body decides, not the status: status 500 with {"key":"green"} gives {"color",
        // "green", local false}, just as the successful answer does.
        EXPECT_EQ(value, (ABTestValue{"color", backend.answeredVariation, false})) << name;
        EXPECT_EQ(caseServer.requests().size(), 1u) << name;
        EXPECT_EQ(logger->startingWith("Resolved key: color, variation: green").size(), 1u) << name;
        const auto saved = platform::json::parse(*platform::readFile(file, 1 << 20));
        // Parsed before comparing, because the order of the members in the file is not part of the
        // contract.
        EXPECT_EQ(saved["color"], (nlohmann::json{{"key", "color"}, {"variation", "green"}, {"local", false}})) << name;
        // Saving one key must keep the entries of the others.
        EXPECT_EQ(saved["other"]["variation"], "x") << name;
      } else {
        // The third member is true because the app's default was used, not an answer of the
        // service.
        EXPECT_EQ(value, (ABTestValue{"color", "control", true})) << name;
        const auto saved = platform::json::parse(*platform::readFile(file, 1 << 20));
        EXPECT_EQ(saved["color"], (nlohmann::json{{"key", "color"}, {"variation", "control"}, {"local", true}}))
            << name << ": the default is the decision from now on";
        EXPECT_EQ(saved["other"]["variation"], "x") << name;
        // Reads the decision back through the same engine, which must agree with the file just
        // checked.
        EXPECT_EQ(engine->getVariation(request("color")), (ABTestValue{"color", "control", true})) << name;
        // The two values are the untouched "other" and the new "color".
        EXPECT_EQ(engine->allValues().size(), 2u) << name;
        // Every row without an answered variation names a prefix, so logPrefix is not null in this
        // branch. ASSERT is needed because the next step takes element 0. The trailing lambda runs
        // only on failure and lists all recorded lines.
        ASSERT_EQ(logger->startingWith(backend.logPrefix).size(), 1u) << name << [&] {
          std::string all;
          for (const auto& l : logger->lines()) all += "\n  " + l.message;
          return all;
        }();
        const auto line = logger->startingWith(backend.logPrefix)[0];
        EXPECT_NE(line.message.find("Fallback to control variation"), std::string::npos) << name;
        EXPECT_LE(line.message.size(), 600u) << name << ": quoted bodies are bounded";
      }
      std::filesystem::remove_all(caseDir.path());
    }
  }
}

// Pins the request the service receives: the header values come from the arguments makeEngine
// passes to the engine. The key contains a slash on purpose; it travels in the JSON body, so the
// path stays "/abtest/v1".
TEST_F(ABTestFixture, RequestCarriesTheAppsHeadersAndBody) {
  server.on("POST", "/abtest/v1", LoopbackAnswer::text(R"({"key":"b"})"));
  auto engine = makeEngine();
  run(engine->resolveTest(request("onboarding/flow")));

  const auto requests = server.requests();
  // Ends the test before requests[0] is read from an empty list.
  ASSERT_EQ(requests.size(), 1u);
  const auto& sent = requests[0];
  EXPECT_EQ(sent.header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(sent.header("Accept"), "application/json; charset=utf-8");
  EXPECT_EQ(sent.header("X-Device-Type"), "ios");
  EXPECT_EQ(sent.header("X-App-Key"), "regional-token");
  EXPECT_EQ(sent.header("X-App-Version"), "2.3.4");
  EXPECT_EQ(platform::json::parse(sent.body),
            (nlohmann::json{{"installation_id", "install-1"}, {"abtest_key", "onboarding/flow"}}));
  // The app key is sent to the service but must not show up in any log line.
  for (const auto& line : logger->lines()) EXPECT_EQ(line.message.find("regional-token"), std::string::npos);
}

// Three resolutions over two engines must cost one request: the first asks, the second is answered
// by the same engine, and the third by an engine that has only the store file to go by.
TEST_F(ABTestFixture, DecisionSurvivesARestartWithoutAskingAgain) {
  server.on("POST", "/abtest/v1", LoopbackAnswer::text(R"({"key":"b"})"));
  {
    auto engine = makeEngine();
    EXPECT_EQ(logger->startingWith("\xF0\x9F\x8E\x9A\xEF\xB8\x8F No resolved ABTests found in cache").size(), 1u);
    EXPECT_EQ(run(engine->resolveTest(request("paywall"))), (ABTestValue{"paywall", "b", false}));
    EXPECT_EQ(run(engine->resolveTest(request("paywall"))), (ABTestValue{"paywall", "b", false}));
  }
  // Drops the first engine's lines, so the listing checked next can only come from the restarted
  // one.
  logger->clear();
  // The first engine was destroyed at the end of the block above, so nothing but the file can
  // carry the decision over.
  auto restarted = makeEngine();
  EXPECT_EQ(logger
                ->startingWith("\xF0\x9F\x8E\x9A\xEF\xB8\x8F Resolved ABTests already in cache:\n"
                               "[ABTest] key: paywall\n[ABTest] variation: b\n[ABTest] local : false\n\n")
                .size(),
            1u);
  EXPECT_EQ(run(restarted->resolveTest(request("paywall"))), (ABTestValue{"paywall", "b", false}));
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(restarted->allVariations(), (std::map<std::string, std::string>{{"paywall", "b"}}));
}

// The service does answer with a decision here, but the request's validator accepts only "light"
// and "dark". "purple" is refused, and the result is {"theme", "light", local true}.
TEST_F(ABTestFixture, RejectedServiceVariationMakesTheDefaultTheDecision) {
  server.on("POST", "/abtest/v1", LoopbackAnswer::text(R"({"key":"purple"})"));
  auto engine = makeEngine();
  const auto usable = request("theme", "light", {"light", "dark"});
  EXPECT_EQ(run(engine->resolveTest(usable)), (ABTestValue{"theme", "light", true}));
  EXPECT_EQ(
      logger->startingWith("The resolved variation purple couldn't be validated, fallback to control variation").size(),
      1u);
  // Stored as the decision: asked no more, listed among all values but not among variations.
  EXPECT_EQ(run(engine->resolveTest(usable)), (ABTestValue{"theme", "light", true}));
  // Still one request after two resolutions: the rejected answer is not asked for again.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(engine->allValues(), (std::vector<ABTestValue>{{"theme", "light", true}}));
  EXPECT_TRUE(engine->allVariations().empty());
}

// Differs from a rejected service answer in what is kept. The caller gets "light", but the store
// still holds "neon" with local false, so the original decision is not lost to an app version that
// cannot use it.
TEST_F(ABTestFixture, StoredVariationTheAppNoLongerSupportsFallsBackAndStays) {
  platform::writeFileAtomically(storeFile(), R"({"theme":{"key":"theme","variation":"neon","local":false}})");
  auto engine = makeEngine();
  const auto usable = request("theme", "light", {"light", "dark"});

  // Called before resolveTest, because resolveTest logs the very line whose absence is checked
  // next.
  EXPECT_EQ(engine->getVariation(usable), (ABTestValue{"theme", "light", true}));
  EXPECT_TRUE(logger->startingWith("Stored ABTest").empty()) << "getVariation is silent";

  EXPECT_EQ(run(engine->resolveTest(usable)), (ABTestValue{"theme", "light", true}));
  EXPECT_EQ(
      logger->startingWith("Stored ABTest variation 'neon' for key 'theme' is invalid, falling back to 'light'").size(),
      1u);
  // An unusable stored decision still counts as a decision, so the service is not asked for a new
  // one.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(engine->allValues(), (std::vector<ABTestValue>{{"theme", "neon", false}}));
}

// Unlike resolveTest, which saves the default it falls back to, getVariation only reports it.
TEST_F(ABTestFixture, GetVariationOfAnUnresolvedKeyIsTheDefaultAndStoresNothing) {
  auto engine = makeEngine();
  EXPECT_EQ(engine->getVariation(request("new", "a")), (ABTestValue{"new", "a", true}));
  EXPECT_TRUE(engine->allValues().empty());
  // No file at all, which also shows that making an engine over an empty container does not create
  // one.
  EXPECT_FALSE(storeBytes());
  EXPECT_TRUE(server.requests().empty());
}

// Needs a server that takes the connection and stays quiet: a closed port would fail at once and
// never reach the time limit.
TEST_F(ABTestFixture, SilentServiceTimesOutOnTheVirtualClock) {
  platform::test::LoopbackSocketServer silent;  // accepts, never answers
  auto engine = makeEngine(silent.baseURL() + "/abtest");
  auto handle = platform::spawn(loop.executor(), engine->resolveTest(request("slow")));
  // Connecting happens in real time. Virtual time is moved only after the connection stands, so
  // the limit runs out on a request that is under way.
  loop.runUntil([&] { return silent.connectionCount() == 1; });
  // Checks both sides of the 60 second limit: after 59 seconds the task is still waiting, and one
  // more second ends it.
  loop.advance(59s);
  EXPECT_FALSE(handle.isDone());
  loop.advance(1s);
  // The clock has passed the limit, but the task still has to run its fallback and save the result
  // before it is done.
  loop.runUntil([&] { return handle.isDone(); });
  EXPECT_EQ(loop.await(handle.value()), (ABTestValue{"slow", "control", true}));
  EXPECT_EQ(logger
                ->startingWith("Could not resolve slow. Error: URL error -1001: the A/B-testing service did not answer "
                               "within 60 "
                               "seconds. Fallback to control variation")
                .size(),
            1u);
  // The optional is dereferenced next, which is undefined when the file does not exist.
  ASSERT_TRUE(storeBytes());
  // A timeout is stored like any other fallback, so the default becomes the decision for this key.
  EXPECT_EQ(platform::json::parse(*storeBytes())["slow"],
            (nlohmann::json{{"key", "slow"}, {"variation", "control"}, {"local", true}}));
}

}  // namespace
}  // namespace orvik::test
