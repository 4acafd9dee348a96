#pragma once
// Which promotional placement, if any, the launch step shows: the facts the table's conditions
// test (survey answers) are gathered against a time limit, the rules are evaluated in file order
// and the first match wins. Every arbitration reports "arbitration_started" (with a table) and
// then exactly one of "arbitration_skipped" or "arbitration_completed"; failures are logged,
// reported and end as no rule, never as an error.
//
// Immutable once built; any thread. Events go to the analytics event sender, which queues them.
#include <OrvikPublishingSDK/PromotionalPlacementArbitrationTable.h>

#include <Logger/LoggerLogLevel.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace orvik {

namespace analytics {
class EventSender;
}
class SurveyAnswersProviding;

struct PromotionalPlacementFacts {
  platform::WallTime now{};
  /// One entry per survey the table names; an unanswered survey maps to the empty set.
  std::map<std::string, std::set<std::string>> surveyAnswers{};
};

bool isSatisfied(const PromotionalPlacementCondition& condition, const PromotionalPlacementFacts& facts);

/// Gathers the facts a table can test.
class PromotionalPlacementFactsResolving {
 public:
  virtual ~PromotionalPlacementFactsResolving() = default;
  virtual platform::Task<PromotionalPlacementFacts> resolve(PromotionalPlacementArbitrationTable table,
                                                            platform::WallTime now) const = 0;
};

/// Reads the stored answers of every survey the table names.
class PromotionalPlacementFactsResolver final : public PromotionalPlacementFactsResolving {
 public:
  explicit PromotionalPlacementFactsResolver(std::shared_ptr<const SurveyAnswersProviding> surveyAnswersProvider)
      : surveyAnswersProvider_(std::move(surveyAnswersProvider)) {}
  platform::Task<PromotionalPlacementFacts> resolve(PromotionalPlacementArbitrationTable table,
                                                    platform::WallTime now) const override;

 private:
  std::shared_ptr<const SurveyAnswersProviding> surveyAnswersProvider_;
};

/// The four arbitration events.
struct PromotionalPlacementEvent {
  struct ArbitrationStarted {};
  struct ArbitrationSkipped {
    std::string reason;  // "no_table", "timeout", "cancelled", "facts_resolution_failed"
  };
  struct ArbitrationCompleted {
    std::optional<std::string> ruleId;
    std::optional<std::string> placementKey;
  };
  struct PlacementDisplayed {
    std::string ruleId;
    std::optional<std::string> placementKey;
    bool didDisplay = false;
  };
  std::variant<ArbitrationStarted, ArbitrationSkipped, ArbitrationCompleted, PlacementDisplayed> value;
};

class PromotionalPlacementArbitrationEngine {
 public:
  static constexpr std::string_view kEventPrefix = "psdk#promotional_placement#";

  PromotionalPlacementArbitrationEngine(std::optional<PromotionalPlacementArbitrationTable> table,
                                        std::shared_ptr<const PromotionalPlacementFactsResolving> resolver,
                                        std::shared_ptr<analytics::EventSender> eventSender,
                                        std::shared_ptr<logger::LoggerDelegate> logger);

  /// The first matching rule, or none. `timeout` is in seconds. Never fails.
  platform::Task<std::optional<PromotionalPlacementRule>> arbitrate(double timeout, platform::WallTime now) const;
  /// Sends the event; one whose value cannot be written is dropped.
  void report(const PromotionalPlacementEvent& event) const;

  const std::optional<PromotionalPlacementArbitrationTable>& table() const { return table_; }

 private:
  void log(logger::LogLevel level, const std::string& message, std::exception_ptr error, int line) const;

  std::optional<PromotionalPlacementArbitrationTable> table_;
  std::shared_ptr<const PromotionalPlacementFactsResolving> resolver_;
  std::shared_ptr<analytics::EventSender> eventSender_;
  std::shared_ptr<logger::LoggerDelegate> logger_;
};

/// The rule evaluation alone: the first rule whose conditions all hold.
std::optional<PromotionalPlacementRule> firstMatchingRule(const PromotionalPlacementArbitrationTable& table,
                                                          const PromotionalPlacementFacts& facts);

/// A number of seconds as the log lines print it: the shortest form, with ".0" for whole numbers.
std::string secondsText(double seconds);

}  // namespace orvik
