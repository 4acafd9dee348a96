#pragma once
// The promotional-placement rules shipped in the publishing data bundle
// ("OrvikPromotionalPlacementArbitration.json"): an ordered list of rules, each a list of survey
// conditions and an outcome (a placement key, or none). A file is used whole or not at all.
//
// Format: {"version": "1.0", "rules": [{"id", "conditions": [{"type", "surveyId",
// "answerIds"}], "outcome": {"type": "placement"|"none", "placementKey"}}]}. JSON kinds are
// strict (a number where a text is expected fails the file); unknown keys are ignored.
// Validation stops at the first problem in file order: version, then per rule a duplicate id,
// an empty answer list, a catch-all that is not last.
//
// Pure values, any thread. The loader reads the file once at start.
#include <OrvikPublishingSDK/PlacementRequest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvik {

namespace logger {
class LoggerDelegate;
}

struct SurveyAnswerContainsCondition {
  std::string surveyId;
  std::set<std::string> answerIds;
  bool operator==(const SurveyAnswerContainsCondition&) const = default;
};

struct SurveyAnswerIsCondition {
  std::string surveyId;
  std::set<std::string> answerIds;
  bool operator==(const SurveyAnswerIsCondition&) const = default;
};

struct SurveyNotAnsweredCondition {
  std::string surveyId;
  bool operator==(const SurveyNotAnsweredCondition&) const = default;
};

struct PromotionalPlacementCondition {
  enum class Kind { surveyAnswerContains, surveyAnswerIs, surveyNotAnswered };
  std::variant<SurveyAnswerContainsCondition, SurveyAnswerIsCondition, SurveyNotAnsweredCondition> payload;

  Kind kind() const { return static_cast<Kind>(payload.index()); }
  const std::string& surveyId() const;
  bool operator==(const PromotionalPlacementCondition&) const = default;
};

struct PromotionalPlacementOutcome {
  enum class Kind { placement, noPlacement };
  Kind kind = Kind::noPlacement;
  /// Set for `placement` only.
  std::string placementKey{};

  static PromotionalPlacementOutcome placement(std::string key) { return {Kind::placement, std::move(key)}; }
  static PromotionalPlacementOutcome noPlacement() { return {}; }
  bool operator==(const PromotionalPlacementOutcome&) const = default;
};

struct PromotionalPlacementRule {
  std::string id;
  std::vector<PromotionalPlacementCondition> conditions;
  PromotionalPlacementOutcome outcome;
  bool operator==(const PromotionalPlacementRule&) const = default;
};

struct PromotionalPlacementArbitrationTable {
  std::string version;
  std::vector<PromotionalPlacementRule> rules;
  bool operator==(const PromotionalPlacementArbitrationTable&) const = default;

  /// The key of every rule whose outcome is a placement.
  std::set<std::string> placementKeys() const;
  /// The survey id of every condition of every rule.
  std::set<std::string> surveyIds() const;
};

/// Why a file is unusable.
class PromotionalPlacementArbitrationError : public std::runtime_error {
 public:
  enum class Case {
    decodingFailed,
    unsupportedVersion,
    duplicateRuleId,
    unreachableRulesAfterCatchAll,
    emptyAnswerIds
  };

  static PromotionalPlacementArbitrationError decodingFailed(std::string description);
  static PromotionalPlacementArbitrationError unsupportedVersion(std::string found, std::string expected);
  static PromotionalPlacementArbitrationError duplicateRuleId(std::string ruleId);
  static PromotionalPlacementArbitrationError unreachableRulesAfterCatchAll(std::string ruleId);
  static PromotionalPlacementArbitrationError emptyAnswerIds(std::string ruleId, std::string surveyId);

  Case kase() const { return case_; }
  /// decodingFailed: the description; unsupportedVersion: the version found; the others: the rule id.
  const std::string& first() const { return first_; }
  /// unsupportedVersion: the version expected; emptyAnswerIds: the survey id.
  const std::string& second() const { return second_; }

 private:
  PromotionalPlacementArbitrationError(Case kase, std::string first, std::string second, const std::string& what);

  Case case_;
  std::string first_;
  std::string second_;
};

/// The only accepted "version".
inline constexpr std::string_view kArbitrationTableVersion = "1.0";

/// Decodes and validates a file's text; throws PromotionalPlacementArbitrationError.
PromotionalPlacementArbitrationTable decodeArbitrationTable(std::string_view text);

struct PromotionalPlacementArbitrationLoader {
  /// Larger files are refused unread.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  /// The data bundle's file: none when it is missing (silently); none with one error line when it
  /// is unreadable, undecodable or invalid.
  static std::optional<PromotionalPlacementArbitrationTable> loadTable(
      const std::shared_ptr<logger::LoggerDelegate>& logger);
  /// The same for the file at `url`.
  static std::optional<PromotionalPlacementArbitrationTable> loadTable(
      const std::optional<std::filesystem::path>& url, const std::shared_ptr<logger::LoggerDelegate>& logger);
};

/// The host's requests followed by one portrait request (no surveys, no requirements) per
/// placement key of the table that no host request has already.
std::vector<PlacementRequest> extendedPlacementRequests(
    const std::vector<PlacementRequest>& requests, const std::optional<PromotionalPlacementArbitrationTable>& table);

}  // namespace orvik
