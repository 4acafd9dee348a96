// The promotional-placement rules: file fixtures to a table or to the first error, the loader's
// silence and its one log line, the extended placement requests, the conditions over facts, and
// arbitrations with their events, logs, time limit and cancellation on the virtual clock.
#include "FacadeTestSupport.h"
#include "UserServicesTestSupport.h"

#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/PromotionalPlacementArbitrationEngine.h>
#include <OrvikPublishingSDK/PromotionalPlacementLaunchStep.h>
#include <OrvikPublishingSDK/SurveyRepository.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvik {
namespace {

using Error = PromotionalPlacementArbitrationError;
using namespace std::chrono_literals;

// Builds one rule as JSON by pasting the pieces in unescaped, so an id must not need JSON
// escaping. `conditions` holds zero or more comma-joined objects: an empty string gives `[]`,
// which makes the rule a catch-all. For example, `rule("a", "", kNone)` yields
// `{"id":"a","conditions":[],"outcome":{"type":"none"}}`.
std::string rule(const std::string& id, const std::string& conditions, const std::string& outcome) {
  return R"({"id":")" + id + R"(","conditions":[)" + conditions + R"(],"outcome":)" + outcome + "}";
}
// Wraps rules, already joined with commas by the caller, in a table. The version is written as a
// JSON string, so passing `1` tests the text "1" and not a number.
std::string table(const std::string& rules, const std::string& version = "1.0") {
  return R"({"version":")" + version + R"(","rules":[)" + rules + "]}";
}
const std::string kPlacement = R"({"type":"placement","placementKey":"promo_a"})";
const std::string kNone = R"({"type":"none"})";
const std::string kIsX = R"({"type":"survey_answer_is","surveyId":"s1","answerIds":["x"]})";

// Each case is a whole file text with either no error or the one error that decoding must stop at.
// The texts are built with `rule` and `table` where possible, and by hand where the shape itself
// has to be broken.
TEST(ArbitrationTableTests, FilesDecodeToATableOrTheirFirstError) {
  struct Case {
    std::string name;
    std::string text;
    // Empty means the text must decode.
    std::optional<Error::Case> error;
    // The two details the error carries. For an unsupported version they are the version found and
    // the one supported, for empty answer ids the rule id and the survey id, and for a duplicate
    // or an early catch-all the rule id and an empty text.
    std::string first;
    std::string second;
  };
  // The version is compared as exact text, so "1", "1.1" and "1.0 " are all refused. A rule
  // without conditions is accepted only in last place, because nothing after it could be reached.
  // Where a file has several problems the earliest decides: with rules a, a and c, the repeated a
  // is reported and the empty answer list of c is not.
  const std::vector<Case> cases = {
      {"empty rules", table(""), std::nullopt, "", ""},
      {"single catch-all", table(rule("", "", kNone)), std::nullopt, "", ""},
      {"catch-all last", table(rule("a", kIsX, kPlacement) + "," + rule("b", "", kNone)), std::nullopt, "", ""},
      {"repeated answer id counts once",
       table(rule("a", R"({"type":"survey_answer_contains","surveyId":"s","answerIds":["x","x"]})", kPlacement)),
       std::nullopt, "", ""},
      {"none outcome with a key", table(rule("a", "", R"({"type":"none","placementKey":"ignored"})")), std::nullopt, "",
       ""},
      {"not-answered ignores answerIds",
       table(rule("a", R"({"type":"survey_not_answered","surveyId":"s","answerIds":7})", kNone)), std::nullopt, "", ""},
      {"unknown keys ignored", R"({"version":"1.0","extra":1,"rules":[]})", std::nullopt, "", ""},
      {"version 1.1", table("", "1.1"), Error::Case::unsupportedVersion, "1.1", "1.0"},
      {"version with a blank", table(rule("a", "", kNone), "1.0 "), Error::Case::unsupportedVersion, "1.0 ", "1.0"},
      {"version 1", table("", "1"), Error::Case::unsupportedVersion, "1", "1.0"},
      {"empty answer ids", table(rule("r", R"({"type":"survey_answer_is","surveyId":"s9","answerIds":[]})", kNone)),
       Error::Case::emptyAnswerIds, "r", "s9"},
      {"duplicate ids", table(rule("a", kIsX, kNone) + "," + rule("a", kIsX, kNone)), Error::Case::duplicateRuleId, "a",
       ""},
      {"duplicate empty ids", table(rule("", kIsX, kNone) + "," + rule("", kIsX, kNone)), Error::Case::duplicateRuleId,
       "", ""},
      {"early catch-all", table(rule("all", "", kNone) + "," + rule("b", kIsX, kNone)),
       Error::Case::unreachableRulesAfterCatchAll, "all", ""},
      {"first problem in file order wins",
       table(rule("a", kIsX, kNone) + "," + rule("a", kIsX, kNone) + "," +
             rule("c", R"({"type":"survey_answer_is","surveyId":"s","answerIds":[]})", kNone)),
       Error::Case::duplicateRuleId, "a", ""},
      {"unknown condition type", table(rule("a", R"({"type":"survey_skipped","surveyId":"s"})", kNone)),
       Error::Case::decodingFailed, "", ""},
      {"missing outcome", table(R"({"id":"a","conditions":[]})"), Error::Case::decodingFailed, "", ""},
      {"placement without key", table(rule("a", "", R"({"type":"placement"})")), Error::Case::decodingFailed, "", ""},
      {"number for a string", table(R"({"id":7,"conditions":[],"outcome":{"type":"none"}})"),
       Error::Case::decodingFailed, "", ""},
      {"number among answer ids",
       table(rule("a", R"({"type":"survey_answer_is","surveyId":"s","answerIds":[1]})", kNone)),
       Error::Case::decodingFailed, "", ""},
      {"missing version", R"({"rules":[]})", Error::Case::decodingFailed, "", ""},
      {"not JSON", "{", Error::Case::decodingFailed, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const auto decoded = decodeArbitrationTable(c.text);
      // Reached only when decoding did not throw, so a case that expects an error fails here.
      EXPECT_FALSE(c.error) << "decoded a table";
    } catch (const Error& error) {
      // Guards the dereference of `c.error` below. It also ends the whole test, so later cases do
      // not run after an unexpected error.
      ASSERT_TRUE(c.error) << error.what();
      EXPECT_EQ(error.kase(), *c.error);
      // The details of a decoding failure are not compared, which is why those cases leave both
      // texts empty.
      if (*c.error != Error::Case::decodingFailed) {
        EXPECT_EQ(error.first(), c.first);
        EXPECT_EQ(error.second(), c.second);
      }
    }
  }
}

// Follows one table from its decoded rules to the key and survey sets derived from it, and on to
// the placement requests that are built from those.
TEST(ArbitrationTableTests, DecodedModelAndDerivedSets) {
  const auto decoded = decodeArbitrationTable(
      table(rule("a", R"({"type":"survey_answer_contains","surveyId":"s1","answerIds":["y","x","x"]})", kPlacement) +
            "," + rule("b", R"({"type":"survey_not_answered","surveyId":"s2"})", kPlacement) + "," +
            rule("c", "", R"({"type":"placement","placementKey":"promo_b"})")));
  ASSERT_EQ(decoded.rules.size(), 3u);
  // The ids y, x, x in the file compare equal to x, y: the repeat is gone and the order in the
  // file does not matter.
  EXPECT_EQ(decoded.rules[0].conditions[0],
            (PromotionalPlacementCondition{SurveyAnswerContainsCondition{"s1", {"x", "y"}}}));
  // Rules a and b both choose promo_a, so three rules give two keys.
  EXPECT_EQ(decoded.placementKeys(), (std::set<std::string>{"promo_a", "promo_b"}));
  // Rule c has no conditions and therefore adds no survey. A not-answered condition does count,
  // which is how s2 gets in.
  EXPECT_EQ(decoded.surveyIds(), (std::set<std::string>{"s1", "s2"}));

  // The host already requests promo_b, and in landscape, so a request added or rebuilt for that
  // key would show up as a third orientation or a fourth entry.
  const std::vector<PlacementRequest> host = {PlacementRequest("onboarding", PlacementOrientation::portrait, {}, {}),
                                              PlacementRequest("promo_b", PlacementOrientation::landscape, {}, {})};
  const auto extended = extendedPlacementRequests(host, decoded);
  ASSERT_EQ(extended.size(), 3u) << "two rules choosing promo_a add one request; promo_b is the host's";
  // Host requests keep their place and their settings. Requests for the table's remaining keys
  // follow after them.
  EXPECT_EQ(extended[0], host[0]);
  EXPECT_EQ(extended[1], host[1]);
  // An added request is in portrait with its last two arguments empty.
  EXPECT_EQ(extended[2], PlacementRequest("promo_a", PlacementOrientation::portrait, {}, {}));
  // Without a table the host's list comes back unchanged.
  EXPECT_EQ(extendedPlacementRequests(host, std::nullopt), host);
}

// Separates having no file, which is a normal setup and logs nothing, from having a file that
// cannot be used, which logs one error and likewise gives no table.
TEST(ArbitrationTableTests, LoaderIsSilentWithoutAFileAndLogsOneLineForABadOne) {
  platform::test::TempDir dir;
  auto log = std::make_shared<sdktest::RecordingLog>();
  EXPECT_FALSE(PromotionalPlacementArbitrationLoader::loadTable(std::nullopt, log));
  // A path to a file that does not exist counts the same as no path at all.
  EXPECT_FALSE(PromotionalPlacementArbitrationLoader::loadTable(dir.path() / "absent.json", log));
  EXPECT_TRUE(log->lines().empty());

  const auto good = dir.path() / "good.json";
  platform::writeFileAtomically(good, table(rule("a", kIsX, kPlacement)));
  EXPECT_TRUE(PromotionalPlacementArbitrationLoader::loadTable(good, log));
  EXPECT_TRUE(log->lines().empty());

  const auto huge = dir.path() / "huge.json";
  // One byte over the limit, the smallest size that must be refused.
  platform::writeFileAtomically(huge, std::string(PromotionalPlacementArbitrationLoader::kMaxFileBytes + 1, ' '));
  // An empty text marks a file that is already on disk, so the loop writes only bad.json. Its
  // version "1.0 " is refused because of the trailing blank.
  for (const auto& [path, text] : std::vector<std::pair<std::filesystem::path, std::string>>{
           {dir.path() / "bad.json", table("", "1.0 ")}, {huge, ""}}) {
    if (!text.empty()) platform::writeFileAtomically(path, text);
    EXPECT_FALSE(PromotionalPlacementArbitrationLoader::loadTable(path, log));
  }
  // Two unusable files give one line each. The earlier loads added none, since the same log is
  // used throughout.
  ASSERT_EQ(log->lines().size(), 2u);
  for (const auto& line : log->lines()) {
    EXPECT_EQ(line.level, logger::LogLevel::error);
    // The message is the same whatever made the file unusable. The cause travels as the attached
    // error, which is checked below.
    EXPECT_EQ(line.message,
              "[OrvikPromotionalPlacementArbitration.json] Unusable file, promotional placements are disabled");
    EXPECT_TRUE(line.hasError);
  }
}

TEST(ArbitrationConditionTests, ConditionsOverFacts) {
  PromotionalPlacementFacts facts;
  // "empty" has an entry without answers, while "never", used below, has no entry at all.
  // Conditions must treat the two alike.
  facts.surveyAnswers = {{"s", {"x", "y"}}, {"empty", {}}};
  struct Case {
    PromotionalPlacementCondition condition;
    bool holds;
  };
  // The "is" condition needs the two sets to be equal, so x alone fails against x, y. The
  // "contains" condition needs every listed id to be present, so x passes but x, z fails because z
  // was not answered.
  const std::vector<Case> cases = {
      {{SurveyAnswerIsCondition{"s", {"x", "y"}}}, true},
      {{SurveyAnswerIsCondition{"s", {"x"}}}, false},
      {{SurveyAnswerContainsCondition{"s", {"x"}}}, true},
      {{SurveyAnswerContainsCondition{"s", {"x", "z"}}}, false},
      {{SurveyNotAnsweredCondition{"s"}}, false},
      {{SurveyNotAnsweredCondition{"empty"}}, true},
      {{SurveyNotAnsweredCondition{"never"}}, true},
      {{SurveyAnswerIsCondition{"empty", {"x"}}}, false},
      {{SurveyAnswerContainsCondition{"never", {"x"}}}, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The index in the message identifies the case, as the cases have no names.
    EXPECT_EQ(isSatisfied(cases[i].condition, facts), cases[i].holds) << "case " << i;
  }
}

/// Survey answers the test sets.
class FixedAnswers final : public SurveyAnswersProviding {
 public:
  std::map<std::string, std::vector<std::string>> answersById;
  // Records each survey id asked for, in call order. It is mutable because `answers` is const.
  mutable std::vector<std::string> asked;
  std::vector<std::string> answers(std::string_view surveyId) const override {
    asked.emplace_back(surveyId);
    auto found = answersById.find(std::string(surveyId));
    // An unknown survey gives an empty list, the same as a survey set with no answers.
    return found == answersById.end() ? std::vector<std::string>{} : found->second;
  }
};

/// A resolution that sleeps on the virtual clock, or fails.
class SlowResolver final : public PromotionalPlacementFactsResolving {
 public:
  // With `fails` set, the resolution still waits for the whole delay before it throws.
  explicit SlowResolver(platform::Nanoseconds delay, bool fails = false) : delay_(delay), fails_(fails) {}
  platform::Task<PromotionalPlacementFacts> resolve(PromotionalPlacementArbitrationTable,
                                                    platform::WallTime now) const override {
    // Hands the members over by value to a static coroutine. The coroutine frame then holds its
    // own copies and never reaches back to this resolver after a suspension.
    return run(delay_, fails_, now);
  }

 private:
  static platform::Task<PromotionalPlacementFacts> run(platform::Nanoseconds delay, bool fails,
                                                       platform::WallTime now) {
    // The sleep comes before the failure, so a resolver with a 1s delay fails inside a 3s limit
    // and is seen as a failure, not as a timeout.
    co_await platform::sleep(delay);
    if (fails) throw std::runtime_error("survey store unreadable");
    // Returns the given time and no answers. That is enough for a table whose only rule is a
    // catch-all, as it has no condition to check.
    co_return PromotionalPlacementFacts{now, {}};
  }
  platform::Nanoseconds delay_;
  bool fails_;
};

// Builds engines that share recorders with the test. The recorders and the answers are held by
// shared pointers, so a test can keep reading what an engine wrote.
class ArbitrationEngineTests : public ::testing::Test {
 protected:
  // Passes on whatever `events_` and `log_` point to at the time of the call. A test that wants
  // fresh recorders must replace them before it builds the engine.
  PromotionalPlacementArbitrationEngine engine(
      std::optional<PromotionalPlacementArbitrationTable> t,
      std::shared_ptr<const PromotionalPlacementFactsResolving> resolver = {}) {
    // Without a resolver of its own, a test gets the real one reading from `answers_`.
    if (!resolver) resolver = std::make_shared<PromotionalPlacementFactsResolver>(answers_);
    return PromotionalPlacementArbitrationEngine(std::move(t), std::move(resolver), events_, log_);
  }
  // Reads the current recorder, so after `events_` is replaced the earlier events are no longer
  // visible here.
  std::vector<std::pair<std::string, std::string>> events() const { return events_->events(); }

  platform::test::TestLoop loop_;
  std::shared_ptr<FixedAnswers> answers_ = std::make_shared<FixedAnswers>();
  std::shared_ptr<sdktest::RecordingEvents> events_ = std::make_shared<sdktest::RecordingEvents>();
  std::shared_ptr<sdktest::RecordingLog> log_ = std::make_shared<sdktest::RecordingLog>();
};

using Events = std::vector<std::pair<std::string, std::string>>;
const std::string kStarted = "psdk#promotional_placement#arbitration_started";
const std::string kSkipped = "psdk#promotional_placement#arbitration_skipped";
const std::string kCompleted = "psdk#promotional_placement#arbitration_completed";

TEST_F(ArbitrationEngineTests, RulesMatchInOrderAndReportTheirOutcome) {
  // The answers y, x, x count as the set x, y, and the empty list for s2 counts as not answered.
  // Both conditions of the first rule therefore hold. The second rule wants exactly x and would
  // not match, and the last one would match but comes too late.
  answers_->answersById = {{"s1", {"y", "x", "x"}}, {"s2", {}}};
  const auto t = decodeArbitrationTable(table(
      rule(
          "first",
          R"({"type":"survey_answer_is","surveyId":"s1","answerIds":["x","y"]},{"type":"survey_not_answered","surveyId":"s2"})",
          kPlacement) +
      "," + rule("second", kIsX, R"({"type":"placement","placementKey":"promo_b"})") + "," + rule("rest", "", kNone)));
  const auto e = engine(t);
  const auto result = loop_.await(e.arbitrate(3.0, platform::Clock::shared().now()));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->id, "first");
  // The started event comes before the completed one, which names both the rule and the key it
  // chose.
  EXPECT_EQ(events(), (Events{{kStarted, "{}"}, {kCompleted, R"({"rule_id":"first","placement_key":"promo_a"})"}}));
  // Sorting takes the reading order out of the check. The count still matters: two rules name s1,
  // yet it must be asked for once.
  std::sort(answers_->asked.begin(), answers_->asked.end());
  EXPECT_EQ(answers_->asked, (std::vector<std::string>{"s1", "s2"})) << "only the table's surveys are read";
}

TEST_F(ArbitrationEngineTests, OutcomesWithoutAPlacement) {
  struct Case {
    std::string name;
    std::optional<PromotionalPlacementArbitrationTable> table;
    // The id of the rule returned, or empty when the arbitration gives no rule.
    std::optional<std::string> ruleId;
    Events events;
  };
  // Having no table skips the arbitration without a started event, while an empty table runs and
  // completes with nulls. A matching rule with a "none" outcome is still returned and named in the
  // event, which tells it apart from no match. No answers are set here, so the condition on s1
  // fails.
  const std::vector<Case> cases = {
      {"no table", std::nullopt, std::nullopt, {{kSkipped, R"({"reason":"no_table"})"}}},
      {"no rule",
       decodeArbitrationTable(table("")),
       std::nullopt,
       {{kStarted, "{}"}, {kCompleted, R"({"rule_id":null,"placement_key":null})"}}},
      {"no rule matches",
       decodeArbitrationTable(table(rule("a", kIsX, kPlacement))),
       std::nullopt,
       {{kStarted, "{}"}, {kCompleted, R"({"rule_id":null,"placement_key":null})"}}},
      {"catch-all with no placement",
       decodeArbitrationTable(table(rule("all", "", kNone))),
       "all",
       {{kStarted, "{}"}, {kCompleted, R"({"rule_id":"all","placement_key":null})"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder for each case, set before the engine is built on the next line so that the
    // engine receives it.
    events_ = std::make_shared<sdktest::RecordingEvents>();
    // The temporary engine lives until the end of the full expression, and so until the awaited
    // arbitration is over.
    const auto result = loop_.await(engine(c.table).arbitrate(3.0, platform::Clock::shared().now()));
    EXPECT_EQ(result ? std::optional(result->id) : std::nullopt, c.ruleId);
    EXPECT_EQ(events(), c.events);
  }
  // The log is not replaced between cases, so this covers all four: none of these outcomes is
  // worth a log line, not even a missing table.
  EXPECT_TRUE(log_->lines().empty());
}

// Covers three ways for an arbitration to end without facts. Each one must give no rule, a skipped
// event with its own reason, and a single log line.
TEST_F(ArbitrationEngineTests, SlowFailingAndCancelledResolutions) {
  const auto t = decodeArbitrationTable(table(rule("all", "", kNone)));
  struct Case {
    std::string name;
    double timeout;
    std::shared_ptr<SlowResolver> resolver;
    std::string reason;
    logger::LogLevel level;
    std::string message;
  };
  // The limit is printed with one decimal: 2.5 as "2.5s" and 3 as "3.0s". In the first two cases
  // the 5s resolver outlasts the limit, while in the last one it throws after 1s, well inside 3s.
  // Only the failure is logged as an error.
  const std::vector<Case> cases = {
      {"times out", 2.5, std::make_shared<SlowResolver>(5s), "timeout", logger::LogLevel::warning,
       "[OrvikPromotionalPlacementArbitration.json] Data still not ready after 2.5s, no placement will be arbitrated"},
      {"whole seconds print with a decimal", 3, std::make_shared<SlowResolver>(5s), "timeout",
       logger::LogLevel::warning,
       "[OrvikPromotionalPlacementArbitration.json] Data still not ready after 3.0s, no placement will be arbitrated"},
      {"fails", 3, std::make_shared<SlowResolver>(1s, true), "facts_resolution_failed", logger::LogLevel::error,
       "[OrvikPromotionalPlacementArbitration.json] Could not resolve the facts, no placement will be arbitrated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events_ = std::make_shared<sdktest::RecordingEvents>();
    log_ = std::make_shared<sdktest::RecordingLog>();
    const auto e = engine(t, c.resolver);
    EXPECT_FALSE(loop_.await(e.arbitrate(c.timeout, platform::Clock::shared().now())));
    EXPECT_EQ(events(), (Events{{kStarted, "{}"}, {kSkipped, R"({"reason":")" + c.reason + R"("})"}}));
    // Must stop the test when it fails, because the next lines read the first entry.
    ASSERT_EQ(log_->lines().size(), 1u);
    EXPECT_EQ(log_->lines()[0].level, c.level);
    EXPECT_EQ(log_->lines()[0].message, c.message);
  }

  events_ = std::make_shared<sdktest::RecordingEvents>();
  log_ = std::make_shared<sdktest::RecordingLog>();
  // A 5s resolution under a 10s limit: after 1s neither can have ended the arbitration, so only
  // the cancellation can.
  const auto e = engine(t, std::make_shared<SlowResolver>(5s));
  auto handle = platform::spawn(loop_.executor(), e.arbitrate(10, platform::Clock::shared().now()));
  // Lets the spawned task start and wait for its facts, so that the started event is recorded
  // before the cancellation.
  loop_.advance(1s);
  handle.cancel();
  // The cancellation takes effect as the loop runs the task, so the events are read only once the
  // handle is done.
  loop_.runUntil([&] { return handle.isDone(); });
  EXPECT_EQ(events(), (Events{{kStarted, "{}"}, {kSkipped, R"({"reason":"cancelled"})"}}));
  ASSERT_EQ(log_->messages().size(), 1u);
  EXPECT_EQ(log_->messages()[0],
            "[OrvikPromotionalPlacementArbitration.json] Arbitration cancelled, no placement will be arbitrated");
}

// Reports go straight to the recorder and need neither a table nor an arbitration, which is why
// these engines have no table.
TEST_F(ArbitrationEngineTests, ReportsThePlacementShown) {
  engine(std::nullopt).report({PromotionalPlacementEvent::PlacementDisplayed{"r/1", "promo_a", true}});
  engine(std::nullopt).report({PromotionalPlacementEvent::PlacementDisplayed{"r2", std::nullopt, false}});
  // The byte 0xff never occurs in UTF-8, so this rule id cannot be written as JSON. The whole
  // event is left out, and three reports give two events.
  engine(std::nullopt).report({PromotionalPlacementEvent::ArbitrationCompleted{"bad \xff", std::nullopt}});
  // In the raw string the backslash is a real character: the slash in "r/1" is written escaped.
  // Missing keys appear as null instead of being left out.
  EXPECT_EQ(events(), (Events{{"psdk#promotional_placement#placement_displayed",
                               R"({"rule_id":"r\/1","placement_key":"promo_a","did_display":true})"},
                              {"psdk#promotional_placement#placement_displayed",
                               R"({"rule_id":"r2","placement_key":null,"did_display":false})"}}))
      << "a value that cannot be written is dropped";
}

/// An enable check answering `answer` after `seconds` of the shared clock (at once for 0).
platform::Task<bool> budgetedEnableCheck(double seconds, bool answer) {
  // With 0 the coroutine answers without any sleep.
  if (seconds > 0) {
    // Going from fractional seconds to the platform's nanoseconds needs an explicit cast; 4.5
    // becomes 4,500,000,000.
    auto wait = platform::sleep(
        std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)));
    co_await std::move(wait);
  }
  co_return answer;
}

// The launch step over a runtime that holds only its engine: one budget covers the app's check
// and the facts the arbitration waits for. The check runs on the test's loop, so the virtual
// clock alone decides what happens when.
TEST_F(ArbitrationEngineTests, TheLaunchStepGivesTheArbitrationWhatTheCheckLeftOfTheBudget) {
  struct Case {
    const char* name;
    std::optional<double> checkSeconds;  // none: no check
    bool answer;
    std::optional<std::string> waitLogged;  // the arbitration's time limit, as its log line shows it
    // Seconds on the virtual clock from the start of the step until it reports that it is done.
    double endsAfter;
  };
  // The arbitration gets 5 seconds less the time the check took: 5 - 2 = 3.0 and 5 - 4.5 = 0.5, so
  // both steps still end at 5. A check that needs 8 seconds is given up at 5 with nothing left for
  // an arbitration. A "no" at once ends the step at 0.
  const Case cases[] = {
      {"no check: the whole budget", std::nullopt, true, "5.0", 5},
      {"check after 2 of 5 seconds", 2, true, "3.0", 5},
      {"check answers half a second before the deadline", 4.5, true, "0.5", 5},
      {"check says no at once", 0, false, std::nullopt, 0},
      {"check slower than the budget", 8, true, std::nullopt, 5},
  };
  const auto t = decodeArbitrationTable(table(rule("all", "", kNone)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events_ = std::make_shared<sdktest::RecordingEvents>();
    log_ = std::make_shared<sdktest::RecordingLog>();
    OrvikApp::Fields fields;
    fields.trackingKit = std::make_shared<facadetest::InitTrackingKit>("denied",
                                                                       std::make_shared<facadetest::InitRecorder>());
    // The facts take 60 seconds, longer than any budget here, so an arbitration that starts must
    // run into its limit and log it. That log line is how the test learns the limit the step
    // passed on.
    fields.promotionalPlacementArbitrationEngine = std::make_shared<PromotionalPlacementArbitrationEngine>(
        t, std::make_shared<SlowResolver>(60s), events_, log_);
    // The engine reaches the step through the shared app, as neither the step's constructor nor
    // `startOn` is given one. It must be in place before the step starts.
    OrvikApp::setShared(OrvikApp::make(std::move(fields)));
    PromotionalPlacementLaunchStep::EnableCheck check;
    // Otherwise `check` stays an empty function, which stands for an app without a check.
    if (c.checkSeconds) {
      // The lambda only calls the coroutine, whose by-value parameters live in its own frame. The
      // running check therefore does not depend on the lambda's captures.
      check = [seconds = *c.checkSeconds, answer = c.answer]() { return budgetedEnableCheck(seconds, answer); };
    }
    auto step = std::make_shared<PromotionalPlacementLaunchStep>(5.0, nullptr, check, loop_.executor());
    // The clock keeps its time from one case to the next, so the duration is measured from here.
    const auto started = platform::Clock::shared().now();
    bool done = false;
    step->startOn(nullptr, [&] { done = true; });
    // The loop has to move the clock itself, since nothing else in the test would bring the sleeps
    // and the deadline to their end.
    loop_.runUntil([&] { return done; }, /*advanceTime=*/true);
    EXPECT_EQ(std::chrono::duration<double>(platform::Clock::shared().now() - started).count(), c.endsAfter);
    if (c.waitLogged) {
      EXPECT_EQ(log_->messages(), std::vector<std::string>{"[OrvikPromotionalPlacementArbitration.json] Data still not "
                                                           "ready after " +
                                                           *c.waitLogged + "s, no placement will be arbitrated"});
      EXPECT_EQ(events(), (Events{{kStarted, "{}"}, {kSkipped, R"({"reason":"timeout"})"}}));
    } else {
      // Not even a skipped event: when the check says no or comes too late, the engine is not
      // asked at all.
      EXPECT_TRUE(events().empty()) << "no arbitration";
    }
    // Clears the process-wide app so that neither the next case nor another test finds this
    // engine.
    OrvikApp::resetSharedForTesting();
  }
}

TEST_F(ArbitrationEngineTests, FactsComeFromTheSurveyStore) {
  platform::test::TempDir dir;
  platform::UserDefaults defaults("facts", dir.path());
  auto repository = std::make_shared<SurveyRepository>(std::make_shared<SurveyAnswerStorageImpl>(defaults));
  // Saved with a repeat and out of order, to show that the facts hold them as a set. Nothing is
  // saved for s2.
  repository->saveAnswers({"y", "x", "x"}, "s1");
  const PromotionalPlacementFactsResolver resolver(repository);
  const auto t = decodeArbitrationTable(
      table(rule("a", kIsX, kNone) + "," + rule("b", R"({"type":"survey_not_answered","surveyId":"s2"})", kNone)));
  const auto facts = loop_.await(resolver.resolve(t, platform::Clock::shared().now()));
  // Each survey the table names gets an entry, so the unanswered s2 is present with an empty set
  // and not missing.
  EXPECT_EQ(facts.surveyAnswers, (std::map<std::string, std::set<std::string>>{{"s1", {"x", "y"}}, {"s2", {}}}));
}

}  // namespace
}  // namespace orvik
