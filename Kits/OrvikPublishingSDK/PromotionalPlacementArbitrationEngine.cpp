/*
 * Picks at most one promotional rule by gathering survey answers under a time limit and testing
 * the table's rules against them. `arbitrate` has the resolver turn the table's survey ids into
 * facts, hands these to `firstMatchingRule`, and passes the start and the result to `report`,
 * which writes the parameters as JSON for the event sender. When the facts cannot be had, the
 * cause decides the log level and the skip reason. The logger and the event sender may be null;
 * the resolver must be set when there is a table.
 */
#include <OrvikPublishingSDK/PromotionalPlacementArbitrationEngine.h>

#include <OrvikPublishingSDK/SurveyRepository.h>

#include <AnalyticsKit/EventSender.h>
#include <Logger/PSDKLogger.h>
#include <Primitives/WithTimeout.h>

#include <Platform/Core/Json.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace orvik {

namespace {

using platform::Task;

constexpr std::string_view kEngineSourceFile = "OrvikPublishingSDK/PromotionalPlacementArbitrationEngine";
constexpr std::string_view kArbitrateFunction = "arbitrate(timeout:now:)";

// Null means the facts hold no entry for the survey. The pointer reaches into `facts`, so it is
// good only while that entry lives.
const std::set<std::string>* answersIn(const PromotionalPlacementFacts& facts, const std::string& surveyId) {
  const auto found = facts.surveyAnswers.find(surveyId);
  return found == facts.surveyAnswers.end() ? nullptr : &found->second;
}

// One overload per condition type for `std::visit`: a new payload alternative does not compile
// until it gets its own here. The facts are held by reference and must outlive the check.
struct ConditionCheck {
  const PromotionalPlacementFacts& facts;

  // Sets must be equal: chosen answers {a, b} satisfy neither a condition on {a} nor one on {a, b,
  // c}.
  bool operator()(const SurveyAnswerIsCondition& condition) const {
    const auto* answers = answersIn(facts, condition.surveyId);
    return answers && *answers == condition.answerIds;
  }
  // Extra answers are allowed: chosen {a, b} satisfies {a} but not {a, c}. `std::includes` needs
  // both ranges sorted, which `std::set` guarantees.
  bool operator()(const SurveyAnswerContainsCondition& condition) const {
    const auto* answers = answersIn(facts, condition.surveyId);
    return answers &&
           std::includes(answers->begin(), answers->end(), condition.answerIds.begin(), condition.answerIds.end());
  }
  // The resolver stores an empty set for a survey without answers, so that must count the same as
  // a missing entry.
  bool operator()(const SurveyNotAnsweredCondition& condition) const {
    const auto* answers = answersIn(facts, condition.surveyId);
    return !answers || answers->empty();
  }
};

// Keeps the key in the event with a JSON null, rather than leaving it out, when there is no text.
nlohmann::ordered_json orNull(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

bool isSatisfied(const PromotionalPlacementCondition& condition, const PromotionalPlacementFacts& facts) {
  return std::visit(ConditionCheck{facts}, condition.payload);
}

// The table comes by value so that the coroutine frame owns it; a reference could dangle while the
// coroutine is suspended. Without a provider all surveys count as unanswered.
Task<PromotionalPlacementFacts> PromotionalPlacementFactsResolver::resolve(PromotionalPlacementArbitrationTable table,
                                                                           platform::WallTime now) const {
  PromotionalPlacementFacts facts{now, {}};
  for (const auto& surveyId : table.surveyIds()) {
    const auto answers = surveyAnswersProvider_ ? surveyAnswersProvider_->answers(surveyId)
                                                : std::vector<std::string>{};
    facts.surveyAnswers.emplace(surveyId, std::set<std::string>(answers.begin(), answers.end()));
  }
  co_return facts;
}

std::optional<PromotionalPlacementRule> firstMatchingRule(const PromotionalPlacementArbitrationTable& table,
                                                          const PromotionalPlacementFacts& facts) {
  for (const auto& rule : table.rules) {
    // `std::all_of` is true for an empty list, so a rule without conditions matches whatever the
    // facts are.
    const bool matches = std::all_of(rule.conditions.begin(), rule.conditions.end(),
                                     [&](const auto& condition) { return isSatisfied(condition, facts); });
    if (matches) return rule;
  }
  return std::nullopt;
}

// Text that already has a point, an exponent, or the "n" of "inf" and "nan" stays as it is: "5"
// becomes "5.0", while "2.5" and "1e+20" are unchanged.
std::string secondsText(double seconds) {
  std::string text = fmt::format("{}", seconds);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

PromotionalPlacementArbitrationEngine::PromotionalPlacementArbitrationEngine(
    std::optional<PromotionalPlacementArbitrationTable> table,
    std::shared_ptr<const PromotionalPlacementFactsResolving> resolver,
    std::shared_ptr<analytics::EventSender> eventSender, std::shared_ptr<logger::LoggerDelegate> logger)
    : table_(std::move(table)),
      resolver_(std::move(resolver)),
      eventSender_(std::move(eventSender)),
      logger_(std::move(logger)) {}

void PromotionalPlacementArbitrationEngine::log(logger::LogLevel level, const std::string& message,
                                                std::exception_ptr error, int line) const {
  if (logger_) {
    logger_->log(level, message, std::move(error), PSDKLogger::kSDKSubsystem, PSDKLogger::kSDKCategory,
                 kArbitrateFunction, kEngineSourceFile, line);
  }
}

// A coroutine that uses members after it resumes, so the engine must stay alive until the returned
// task has finished.
Task<std::optional<PromotionalPlacementRule>> PromotionalPlacementArbitrationEngine::arbitrate(
    double timeout, platform::WallTime now) const {
  using Event = PromotionalPlacementEvent;
  if (!table_) {
    report({Event::ArbitrationSkipped{"no_table"}});
    co_return std::nullopt;
  }
  report({Event::ArbitrationStarted{}});

  // After the `try`, either `facts` is set or `failure` holds the reason it is not; the code below
  // relies on this.
  std::optional<PromotionalPlacementFacts> facts;
  std::exception_ptr failure;
  try {
    // A limit that is not greater than zero has run out before the facts could arrive.
    if (!(timeout > 0)) throw TimeoutError();
    auto resolution = resolver_->resolve(*table_, now);
    facts = co_await platform::withTimeout(detail::clampedTimeLimit(timeout), std::move(resolution));
  } catch (...) {
    failure = std::current_exception();
  }
  if (facts) {
    auto rule = firstMatchingRule(*table_, *facts);
    std::optional<std::string> ruleId;
    std::optional<std::string> placementKey;
    if (rule) {
      ruleId = rule->id;
      // A matched rule with the outcome "none" reports its id with a null placement key and is
      // still returned; when no rule matches, both values are null.
      if (rule->outcome.kind == PromotionalPlacementOutcome::Kind::placement) placementKey = rule->outcome.placementKey;
    }
    report({Event::ArbitrationCompleted{ruleId, placementKey}});
    co_return rule;
  }

  try {
    std::rethrow_exception(failure);
  } catch (const platform::TimeoutError&) {
    log(logger::LogLevel::warning,
        "[OrvikPromotionalPlacementArbitration.json] Data still not ready after " + secondsText(timeout) +
            "s, no placement will be arbitrated",
        nullptr, __LINE__);
    report({Event::ArbitrationSkipped{"timeout"}});
  } catch (...) {
    // Cancellation ends here as an ordinary "no rule" result, so the awaiting caller gets no
    // exception from it. It is logged as a warning, unlike other failures, which are errors and
    // carry the exception.
    if (platform::isCancellation(failure)) {
      log(logger::LogLevel::warning,
          "[OrvikPromotionalPlacementArbitration.json] Arbitration cancelled, no placement will be arbitrated", nullptr,
          __LINE__);
      report({Event::ArbitrationSkipped{"cancelled"}});
    } else {
      log(logger::LogLevel::error,
          "[OrvikPromotionalPlacementArbitration.json] Could not resolve the facts, no placement will be arbitrated",
          failure, __LINE__);
      report({Event::ArbitrationSkipped{"facts_resolution_failed"}});
    }
  }
  co_return std::nullopt;
}

void PromotionalPlacementArbitrationEngine::report(const PromotionalPlacementEvent& event) const {
  using Event = PromotionalPlacementEvent;
  std::string name;
  // The ordered variant writes the keys in the order they are added below; an event without
  // parameters keeps the empty object.
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  if (std::holds_alternative<Event::ArbitrationStarted>(event.value)) {
    name = "arbitration_started";
  } else if (const auto* skipped = std::get_if<Event::ArbitrationSkipped>(&event.value)) {
    name = "arbitration_skipped";
    parameters["reason"] = skipped->reason;
  } else if (const auto* completed = std::get_if<Event::ArbitrationCompleted>(&event.value)) {
    name = "arbitration_completed";
    parameters["rule_id"] = orNull(completed->ruleId);
    parameters["placement_key"] = orNull(completed->placementKey);
  } else if (const auto* displayed = std::get_if<Event::PlacementDisplayed>(&event.value)) {
    name = "placement_displayed";
    parameters["rule_id"] = displayed->ruleId;
    parameters["placement_key"] = orNull(displayed->placementKey);
    parameters["did_display"] = displayed->didDisplay;
  }
  std::string value;
  try {
    value = platform::json::write(parameters);
  } catch (const platform::json::JsonError&) {
    return;  // a text that is not UTF-8 cannot be written: the event is dropped
  }
  if (eventSender_) eventSender_->sendEvent(std::string(kEventPrefix) + name, value);
}

}  // namespace orvik
