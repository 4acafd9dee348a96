/*
 * Loads the promotional arbitration table from its JSON file and checks it before anyone may use
 * it. `loadTable` reads the bounded text, `decodeArbitrationTable` first turns it into rules with
 * `decode` and then applies the cross-rule checks of `validate`, and a failure in either step
 * discards the whole table instead of keeping the good rules. Decoding errors carry the path of
 * the faulty element, which the helpers build up as they descend. The accepted table then supplies
 * the survey ids to look up and the placement keys that `extendedPlacementRequests` adds to the
 * app's own.
 */
#include <OrvikPublishingSDK/PromotionalPlacementArbitrationTable.h>

#include <OrvikPublishingSDK/PublishingDataBundle.h>

#include <Logger/PSDKLogger.h>

#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFile.h>

#include <nlohmann/json.hpp>

namespace orvik {

namespace {

using nlohmann::json;

constexpr std::string_view kUnusable =
    "[OrvikPromotionalPlacementArbitration.json] Unusable file, promotional placements are disabled";

// Builds the element paths used in error texts: "rules" and 2 give "rules[2]", and nested calls
// give "rules[2].conditions[0]".
std::string at(std::string_view path, std::size_t index) {
  return std::string(path) + "[" + std::to_string(index) + "]";
}

// An empty `path` stands for the document root, so the key is then named without a leading dot.
// The result refers into `object` and must not outlive the document.
const json& requireArray(const json& object, std::string_view key, std::string_view path) {
  const auto found = object.find(std::string(key));
  const std::string where = path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
  if (found == object.end()) throw platform::json::JsonError("missing key \"" + where + "\"");
  if (!found->is_array()) {
    throw platform::json::JsonError("\"" + where + "\" is " + std::string(platform::json::kindOf(*found)) +
                                    ", expected an array");
  }
  return *found;
}

const json& requireObject(const json& value, std::string_view where) {
  if (!value.is_object()) {
    throw platform::json::JsonError("\"" + std::string(where) + "\" is " + std::string(platform::json::kindOf(value)) +
                                    ", expected an object");
  }
  return value;
}

const json& requireObjectMember(const json& object, std::string_view key, std::string_view path) {
  const auto found = object.find(std::string(key));
  const std::string where = std::string(path) + "." + std::string(key);
  if (found == object.end()) throw platform::json::JsonError("missing key \"" + where + "\"");
  return requireObject(*found, where);
}

// Repeated ids collapse in the set, so ["a", "a"] equals ["a"]. An empty array is accepted here
// and refused later by `validate`, which can name the rule.
std::set<std::string> answerIds(const json& condition, std::string_view path) {
  std::set<std::string> ids;
  const auto& array = requireArray(condition, "answerIds", path);
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (!array[i].is_string()) {
      throw platform::json::JsonError("\"" + at(std::string(path) + ".answerIds", i) + "\" is " +
                                      std::string(platform::json::kindOf(array[i])) + ", expected a string");
    }
    ids.insert(array[i].get<std::string>());
  }
  return ids;
}

// The survey id is read before the type is compared, since all three known types need it. An
// unknown type fails the whole file: skipping the condition would make its rule match more often
// than written.
PromotionalPlacementCondition decodeCondition(const json& value, const std::string& path) {
  requireObject(value, path);
  const auto type = platform::json::requireString(value, "type", path);
  auto surveyId = platform::json::requireString(value, "surveyId", path);
  if (type == "survey_answer_contains") return {SurveyAnswerContainsCondition{surveyId, answerIds(value, path)}};
  if (type == "survey_answer_is") return {SurveyAnswerIsCondition{surveyId, answerIds(value, path)}};
  if (type == "survey_not_answered") return {SurveyNotAnsweredCondition{surveyId}};
  throw platform::json::JsonError("\"" + path + ".type\" holds an unknown condition type");
}

// The placement key is required only for "placement"; for "none" the member is not looked at.
PromotionalPlacementOutcome decodeOutcome(const json& rule, const std::string& path) {
  const auto& outcome = requireObjectMember(rule, "outcome", path);
  const std::string where = path + ".outcome";
  const auto type = platform::json::requireString(outcome, "type", where);
  if (type == "placement") {
    return PromotionalPlacementOutcome::placement(platform::json::requireString(outcome, "placementKey", where));
  }
  if (type == "none") return PromotionalPlacementOutcome::noPlacement();
  throw platform::json::JsonError("\"" + where + ".type\" holds an unknown outcome type");
}

// Keeps the rules in file order, which is their priority during evaluation. The size limit is
// passed to the parser as well, because text can arrive through `decodeArbitrationTable` without
// going through the file reader.
PromotionalPlacementArbitrationTable decode(std::string_view text) {
  const json document = platform::json::parse(text, PromotionalPlacementArbitrationLoader::kMaxFileBytes);
  requireObject(document, "(root)");
  PromotionalPlacementArbitrationTable table;
  table.version = platform::json::requireString(document, "version");
  const auto& rules = requireArray(document, "rules", "");
  for (std::size_t r = 0; r < rules.size(); ++r) {
    const std::string path = at("rules", r);
    const auto& rule = requireObject(rules[r], path);
    PromotionalPlacementRule decoded;
    decoded.id = platform::json::requireString(rule, "id", path);
    const auto& conditions = requireArray(rule, "conditions", path);
    for (std::size_t c = 0; c < conditions.size(); ++c) {
      decoded.conditions.push_back(decodeCondition(conditions[c], at(path + ".conditions", c)));
    }
    decoded.outcome = decodeOutcome(rule, path);
    table.rules.push_back(std::move(decoded));
  }
  return table;
}

// Checks what single elements cannot show. It stops at the first problem, so the rule order
// decides which error is thrown.
void validate(const PromotionalPlacementArbitrationTable& table) {
  using Error = PromotionalPlacementArbitrationError;
  // Runs after the complete decode, so a file of another version whose shape also differs is
  // reported as a decoding failure, not as an unsupported version.
  if (table.version != kArbitrationTableVersion) {
    throw Error::unsupportedVersion(table.version, std::string(kArbitrationTableVersion));
  }
  std::set<std::string> seen;
  for (std::size_t i = 0; i < table.rules.size(); ++i) {
    const auto& rule = table.rules[i];
    // `insert` returns false in `second` when the id is already there. Events name a rule by its
    // id alone, so two rules sharing one could not be told apart.
    if (!seen.insert(rule.id).second) throw Error::duplicateRuleId(rule.id);
    for (const auto& condition : rule.conditions) {
      // Stays null for the "not answered" condition, which has no answer ids to check.
      const std::set<std::string>* ids = nullptr;
      if (const auto* is = std::get_if<SurveyAnswerIsCondition>(&condition.payload)) ids = &is->answerIds;
      if (const auto* contains = std::get_if<SurveyAnswerContainsCondition>(&condition.payload)) {
        ids = &contains->answerIds;
      }
      // An empty set would change a condition's meaning: "contains" would hold for any survey
      // entry, and "is" would hold for a survey without answers.
      if (ids && ids->empty()) throw Error::emptyAnswerIds(rule.id, condition.surveyId());
    }
    // A rule without conditions matches everything, so it may only come last. With three rules,
    // one at index 2 passes (3 < 3 is false), while one at index 1 is refused (2 < 3).
    if (rule.conditions.empty() && i + 1 < table.rules.size()) throw Error::unreachableRulesAfterCatchAll(rule.id);
  }
}

}  // namespace

// The explicit reference return type matters: without it the lambda would return a copy, and this
// method a reference to a dead temporary.
const std::string& PromotionalPlacementCondition::surveyId() const {
  return std::visit([](const auto& condition) -> const std::string& { return condition.surveyId; }, payload);
}

// Rules whose outcome is "none" are left out, as they have no placement to request.
std::set<std::string> PromotionalPlacementArbitrationTable::placementKeys() const {
  std::set<std::string> keys;
  for (const auto& rule : rules) {
    if (rule.outcome.kind == PromotionalPlacementOutcome::Kind::placement) keys.insert(rule.outcome.placementKey);
  }
  return keys;
}

// Being a set, it names a survey used by several rules once, so the facts resolver asks for its
// answers once.
std::set<std::string> PromotionalPlacementArbitrationTable::surveyIds() const {
  std::set<std::string> ids;
  for (const auto& rule : rules) {
    for (const auto& condition : rule.conditions) ids.insert(condition.surveyId());
  }
  return ids;
}

// `first` and `second` hold the details of the case, in the order of the factory's parameters;
// factories with a single detail leave `second` empty.
PromotionalPlacementArbitrationError::PromotionalPlacementArbitrationError(Case kase, std::string first,
                                                                           std::string second, const std::string& what)
    : std::runtime_error(what), case_(kase), first_(std::move(first)), second_(std::move(second)) {}

// The message is built before the description is moved into the error; in the other order it would
// read a moved-from string. The factories below keep the same order.
PromotionalPlacementArbitrationError PromotionalPlacementArbitrationError::decodingFailed(std::string description) {
  const std::string what = "decodingFailed(" + description + ")";
  return {Case::decodingFailed, std::move(description), {}, what};
}

PromotionalPlacementArbitrationError PromotionalPlacementArbitrationError::unsupportedVersion(std::string found,
                                                                                              std::string expected) {
  const std::string what = "unsupportedVersion(found: \"" + found + "\", expected: \"" + expected + "\")";
  return {Case::unsupportedVersion, std::move(found), std::move(expected), what};
}

PromotionalPlacementArbitrationError PromotionalPlacementArbitrationError::duplicateRuleId(std::string ruleId) {
  const std::string what = "duplicateRuleId(\"" + ruleId + "\")";
  return {Case::duplicateRuleId, std::move(ruleId), {}, what};
}

PromotionalPlacementArbitrationError PromotionalPlacementArbitrationError::unreachableRulesAfterCatchAll(
    std::string ruleId) {
  const std::string what = "unreachableRulesAfterCatchAll(ruleId: \"" + ruleId + "\")";
  return {Case::unreachableRulesAfterCatchAll, std::move(ruleId), {}, what};
}

PromotionalPlacementArbitrationError PromotionalPlacementArbitrationError::emptyAnswerIds(std::string ruleId,
                                                                                          std::string surveyId) {
  const std::string what = "emptyAnswerIds(ruleId: \"" + ruleId + "\", surveyId: \"" + surveyId + "\")";
  return {Case::emptyAnswerIds, std::move(ruleId), std::move(surveyId), what};
}

// Errors from either JSON layer become `decodingFailed`, so a caller need not know the JSON
// library. `validate` runs outside the `try` and its errors keep their own case.
PromotionalPlacementArbitrationTable decodeArbitrationTable(std::string_view text) {
  PromotionalPlacementArbitrationTable table;
  try {
    table = decode(text);
  } catch (const platform::json::JsonError& error) {
    throw PromotionalPlacementArbitrationError::decodingFailed(error.what());
  } catch (const nlohmann::json::exception& error) {
    throw PromotionalPlacementArbitrationError::decodingFailed(error.what());
  }
  validate(table);
  return table;
}

std::optional<PromotionalPlacementArbitrationTable> PromotionalPlacementArbitrationLoader::loadTable(
    const std::shared_ptr<logger::LoggerDelegate>& logger) {
  return loadTable(PublishingDataBundle::shared().promotionalPlacementArbitrationFileURL(), logger);
}

// Having no file path or no text is a normal state and gives no table without a log line.
// Exceptions are logged once, when there is a logger, and also end as no table, so the caller
// cannot tell the two apart from the result.
std::optional<PromotionalPlacementArbitrationTable> PromotionalPlacementArbitrationLoader::loadTable(
    const std::optional<std::filesystem::path>& url, const std::shared_ptr<logger::LoggerDelegate>& logger) {
  if (!url) return std::nullopt;
  try {
    // Bounded before anything is decoded: the whole file is refused when it is larger.
    const auto text = platform::readFile(*url, kMaxFileBytes);
    if (!text) return std::nullopt;
    return decodeArbitrationTable(*text);
  } catch (...) {
    if (logger) {
      logger->log(logger::LogLevel::error, kUnusable, std::current_exception(), PSDKLogger::kSDKSubsystem,
                  PSDKLogger::kSDKCategory, "loadTable(logger:)", "OrvikPublishingSDK/PromotionalPlacementArbitration",
                  __LINE__);
    }
    return std::nullopt;
  }
}

// Adds a request for each table placement the app did not declare itself. Requests for "b" and
// table keys {a, b, c} give b, a, c: the app's entries first and unchanged, then the new ones in
// sorted key order.
std::vector<PlacementRequest> extendedPlacementRequests(
    const std::vector<PlacementRequest>& requests, const std::optional<PromotionalPlacementArbitrationTable>& table) {
  if (!table) return requests;
  auto keys = table->placementKeys();
  // A key the app already declared is dropped here, so its own orientation, surveys and
  // requirements stand and no second request for it is added.
  for (const auto& request : requests) keys.erase(request.placementKey());
  auto extended = requests;
  for (const auto& key : keys)
    extended.emplace_back(key, PlacementOrientation::portrait, std::vector<std::string>{}, std::vector<std::string>{});
  return extended;
}

}  // namespace orvik
