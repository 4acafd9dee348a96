/*
 * Moves the old app's data into the user defaults and the community library in two phases of named
 * steps. A step that returns normally sets its own done flag, one that throws is collected and
 * tried again on a later run, and a phase is marked done when none of its steps failed. Outcomes
 * are queued as telemetry in the defaults, which phase two sends once a report sender exists, and
 * failures also go to the crash reporter as one record per phase. The loaders at the end turn old
 * JSON files into defaults values and raise numbered errors.
 */
#include <Saves/Import/UnityMigrator.h>

#include <Saves/Import/ImportLog.h>
#include <Saves/Import/LegacyFiles.h>

#include <Content/AIGenerationAnalytics.h>
#include <Content/MurraBridge.h>
#include <AppContext/AppInfo.h>

#include <Platform/Core/Json.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/Vendors/CrashReporter.h>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

namespace dotwell::UnityMigrator {

namespace {

using platform::DefaultsValue;

using StepBody = void (*)(const Environment&);

// The name is part of the stored done flag and of the telemetry, so renaming a step makes it run
// again on devices where it had succeeded.
struct MigrationStep {
  std::string_view name;
  StepBody body;
};

// Phase one in running order; the first five form group A.
constexpr std::size_t kGroupASize = 5;
// `runPhase1` splits this list by position at `kGroupASize`. A step added to or taken from the
// first group needs that constant changed too, or a neighbour lands in the wrong group.
const std::vector<MigrationStep>& phaseOneSteps() {
  static const std::vector<MigrationStep> steps{
      {"crashlyticsContext", &crashlyticsContext},
      {"achievementsV1Repair", &achievementsV1Repair},
      {"pixelTexture", &pixelTexture},
      {"shortEventTiers", &shortEventTiers},
      {"haptics", &haptics},
      {"identity", &identity},
      {"account", &account},
      {"coins", &coins},
      {"bonus", &bonus},
      {"featureDiscovery", &featureDiscovery},
      {"achievements", &achievements},
      {"playStreak", &playStreak},
      {"milestones", &milestones},
      {"gifts", &gifts},
      {"unlockedPosts", &unlockedPosts},
      {"unlockedMusic", &unlockedMusic},
      {"unlockedTextures", &unlockedTextures},
      {"aiCredits", &aiCredits},
      {"aiPending", &aiPending},
      {"audioPrefs", &audioPrefs},
  };
  return steps;
}

// Runs one step unless its flag says it succeeded before; a failure is queued, logged and kept.
void runMigrationStep(const Environment& env, int phase, const MigrationStep& step,
                      std::vector<StepFailure>& failures) {
  // The flag is per step, so a retry of the phase repeats the failed steps and passes over the
  // finished ones.
  const std::string flag = stepDoneKey(phase, step.name);
  if (env.defaults->boolValue(flag)) return;
  std::optional<ReportedError> error;
  try {
    // Whatever the body throws is caught here, so one failing step does not keep the later ones
    // from running.
    step.body(env);
  } catch (const std::exception& e) {
    error = ReportedError::from(e);
  } catch (...) {
    error = ReportedError{.domain = "DotwellError", .code = 0, .description = "unknown error"};
  }
  if (!error) {
    // Set after the body has returned. A body that throws halfway runs again from its beginning,
    // so it must cope with its own partial writes.
    env.defaults->setBool(flag, true);
    recordStepTelemetry(env, phase, step.name, nullptr);
    importLog().info("[UnityMigrator] step {} ok", step.name);
    return;
  }
  recordStepTelemetry(env, phase, step.name, &*error);
  importLog().warning("[UnityMigrator] step {} FAILED: {}", step.name, error->description);
  // The error is moved away here, so this stays after the telemetry and the log line that read it.
  failures.push_back({std::string(step.name), std::move(*error)});
}

// The stored telemetry list when it is a list of dictionaries.
std::optional<DefaultsValue::Array> storedTelemetry(const platform::UserDefaults& defaults) {
  auto list = defaults.array(kPendingTelemetryKey);
  if (!list) return std::nullopt;
  // One entry of another type discards the whole list. `sendPendingTelemetry` relies on this when
  // it dereferences each dictionary.
  for (const DefaultsValue& entry : *list)
    if (!entry.isDictionary()) return std::nullopt;
  return list;
}

std::string bundleText(const Environment& env, const std::string& key) {
  if (!env.bundleInfo) return "unknown";
  const auto it = env.bundleInfo->find(key);
  if (it == env.bundleInfo->end()) return "unknown";
  return it->second.stringValue().value_or("unknown");
}

}  // namespace

// The sender and the bridge are stored as functions and asked at the moment of use, so a phase
// sees the instance that exists then, not the one at the time this was built.
Environment Environment::standard(bool productionEnvironment) {
  return Environment{
      .defaults = &platform::UserDefaults::standard(),
      .documents = platform::Container::shared().documents(),
      .credentials = &platform::CredentialStore::shared(),
      .accountEnvironment = productionEnvironment ? orvik::account::AccountKitEnvironment::prod
                                                  : orvik::account::AccountKitEnvironment::dev,
      .crashReporter = &platform::vendors::CrashReporter::shared(),
      .reportSender = [] { return ActivityReportSender::shared(); },
      .bridge = [] { return MurraBridge::shared(); },
      .reloadDiscoveredFeatures = {},
      .bundleInfo = infoDictionary(),
      .timeZone = {},
  };
}

ReportedError makeError(std::int64_t code, std::string message) {
  return ReportedError{.domain = std::string(kErrorDomain), .code = code, .description = std::move(message)};
}

void throwError(std::int64_t code, std::string message) {
  throw ReportedErrorException(makeError(code, std::move(message)));
}

// Derived once from `phaseOneSteps`, so the names cannot drift from the running order. The views
// point at string literals and stay valid.
const std::vector<std::string_view>& phaseOneStepNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const auto& step : phaseOneSteps()) out.push_back(step.name);
    return out;
  }();
  return names;
}

// Phase 1 and "coins" give "unity_migration_phase_1_step_coins_done_v1". These keys are stored on
// devices: another format would forget which steps are done.
std::string stepDoneKey(int phase, std::string_view step) {
  return fmt::format("unity_migration_phase_{}_step_{}_done_v1", phase, step);
}

bool hasLegacyData(const Environment& env) {
  using legacy_files::EntryKind;
  // Anything but `Missing` counts, even a link or an entry that cannot be examined. Otherwise
  // `runPhase1` would mark the migration done with old data still there.
  if (legacy_files::entryKind(env.documents, kApplicationDataFile) != EntryKind::Missing) return true;
  return legacy_files::entryKind(env.documents, kDatabaseFile) != EntryKind::Missing;
}

void runPhase1(const Environment& env) {
  auto& defaults = *env.defaults;
  if (!hasLegacyData(env)) {
    // With nothing to import both phases are closed at once; phase two then stops at its own flag
    // after the backfills.
    defaults.setBool(kMigrationDoneKey, true);
    defaults.setBool(kProjectsMigratedKey, true);
    return;
  }
  const auto& steps = phaseOneSteps();
  std::vector<StepFailure> failures;
  // Group A runs before the done flag is looked at, so its unfinished steps still get their turn
  // on devices where phase one was completed earlier.
  for (std::size_t i = 0; i < kGroupASize; ++i) runMigrationStep(env, 1, steps[i], failures);
  if (defaults.boolValue(kMigrationDoneKey)) {
    reportFailures(env, 1, failures);
    return;
  }
  importLog().info("[UnityMigrator] Unity container detected — running phase 1");
  // `failures` still holds those of group A, so a failure there also keeps the phase from being
  // marked done.
  for (std::size_t i = kGroupASize; i < steps.size(); ++i) runMigrationStep(env, 1, steps[i], failures);
  if (!failures.empty()) {
    reportFailures(env, 1, failures);
    importLog().warning("[UnityMigrator] phase 1 incomplete — failed steps will retry");
  } else {
    defaults.setBool(kMigrationDoneKey, true);
    importLog().info("[UnityMigrator] phase 1 done");
  }
}

void runPhase2(const Environment& env) {
  // Covers both an unset function and one that returns no bridge. Nothing has been flagged yet, so
  // the next call starts afresh.
  if (!env.bridge || !env.bridge()) {
    // Both steps and the backfills read or write the community library: they wait for a launch
    // that has it.
    importLog().warning("[UnityMigrator] phase 2 postponed: no community bridge");
    return;
  }
  // The backfills come before the done flag is checked, so they also reach devices whose projects
  // were imported earlier. If the first throws, the second is skipped this time, but the steps
  // below still run.
  try {
    backfillTutorialsOnce(env);
    backfillTextureTutorialsOnce(env);
  } catch (const std::exception& e) {
    importLog().error("[UnityMigrator] tutorial backfill failed: {}", e.what());
  }
  auto& defaults = *env.defaults;
  if (defaults.boolValue(kProjectsMigratedKey)) return;
  // Projects come before tutorials, but a failed import does not hold the tutorials back: both are
  // run and flagged separately.
  static const std::vector<MigrationStep> steps{{"projects", &importProjects}, {"tutorials", &backfillTutorials}};
  std::vector<StepFailure> failures;
  for (const auto& step : steps) runMigrationStep(env, 2, step, failures);
  if (!failures.empty()) {
    reportFailures(env, 2, failures);
    importLog().warning("[UnityMigrator] phase 2 incomplete — failed steps will retry");
  } else {
    defaults.setBool(kProjectsMigratedKey, true);
  }
  // Reached after success and failure alike; the queue also carries what phase one recorded.
  sendPendingTelemetry(env);
}

// A null `error` means success. Entries are appended to the stored list, so they survive until a
// launch that can send them; a stored list that is unusable is replaced by a new one.
void recordStepTelemetry(const Environment& env, int phase, std::string_view step, const ReportedError* error) {
  DefaultsValue::Dictionary entry{
      {"phase", DefaultsValue(phase == 2 ? "2" : "1")},
      {"step", DefaultsValue(std::string(step))},
      {"success", DefaultsValue(error == nullptr)},
  };
  if (error) {
    entry.emplace("error_domain", DefaultsValue(error->domain));
    entry.emplace("error_code", DefaultsValue(error->code));
  }
  DefaultsValue::Array list = storedTelemetry(*env.defaults).value_or(DefaultsValue::Array{});
  list.emplace_back(std::move(entry));
  env.defaults->set(kPendingTelemetryKey, DefaultsValue(std::move(list)));
}

// Sends the queued entries in the order they were recorded, then empties the queue.
void sendPendingTelemetry(const Environment& env) {
  const auto list = storedTelemetry(*env.defaults);
  if (!list || list->empty()) return;
  const auto sender = env.reportSender ? env.reportSender() : nullptr;
  if (!sender) {
    // Sending empties the queue: without a sender the entries wait for a launch that has one.
    importLog().warning("[UnityMigrator] telemetry kept: no report sender yet");
    return;
  }
  for (const DefaultsValue& value : *list) {
    const auto entry = *value.dictionaryValue();
    auto text = [&entry](const char* key) -> std::optional<std::string> {
      const auto it = entry.find(key);
      return it == entry.end() ? std::nullopt : it->second.stringValue();
    };
    const auto phase = text("phase");
    const auto step = text("step");
    const auto successIt = entry.find("success");
    const auto success = successIt == entry.end() ? std::nullopt : successIt->second.boolValue();
    // An entry without these three fields cannot be reported. It is passed over here and goes with
    // the rest when the queue is removed.
    if (!phase || !step || !success) continue;
    nlohmann::ordered_json content{{"phase", *phase}, {"step", *step}};
    if (const auto domain = text("error_domain")) content["error_domain"] = *domain;
    if (const auto it = entry.find("error_code"); it != entry.end() && it->second.isInteger())
      content["error_code"] = *it->second.integerValue();
    std::string contentText;
    try {
      // If the content cannot be written, the report still goes out with empty content, so the
      // outcome in its name is not lost.
      contentText = platform::json::write(content);
    } catch (const std::exception&) {
      contentText.clear();
    }
    sender->sendActivityReport(std::string("unity_migration_step_") + (*success ? "ok" : "failed"), contentText);
  }
  // Removed after the loop, not entry by entry: an exception from the sender leaves the whole list
  // stored, and entries already sent would go out again.
  env.defaults->remove(kPendingTelemetryKey);
}

// Folds the failures of a phase into one crash record. Does nothing without a configured reporter;
// the steps keep their retry either way, as that depends on their flags.
void reportFailures(const Environment& env, int phase, const std::vector<StepFailure>& failures) {
  if (failures.empty() || !env.crashReporter || !env.crashReporter->isConfigured()) return;
  auto& reporter = *env.crashReporter;
  std::string steps;
  std::string signatures;
  for (const auto& failure : failures) {
    if (!steps.empty()) {
      steps += ',';
      signatures += ',';
    }
    steps += failure.step;
    // Two steps that threw something unknown give "coins=DotwellError:0,gifts=DotwellError:0",
    // while `steps` holds "coins,gifts". Both lists keep the same order.
    signatures += fmt::format("{}={}:{}", failure.step, failure.error.domain, failure.error.code);
  }
  // Set ahead of the log line and the record; an absent or empty id leaves the reporter's user as
  // it is.
  if (const auto installationId = env.defaults->string("com.orvik.psdk.installationId");
      installationId && !installationId->empty())
    reporter.setUserID(*installationId);
  const std::string phaseText = phase == 2 ? "2" : "1";
  reporter.log(fmt::format("Unity migration phase {} failed: {}", phaseText, signatures));
  // Code and description depend on the phase alone, so which steps failed and why is found in
  // `userInfo`.
  reporter.record(platform::vendors::CrashError{
      .domain = std::string(kErrorDomain),
      .code = phase == 2 ? 200 : 100,
      .description = fmt::format("Unity migration phase {} failed", phaseText),
      .userInfo =
          {
              {"migration_phase", phaseText},
              {"failed_steps", steps},
              {"failure_count", std::to_string(failures.size())},
              {"failure_signatures", signatures},
              {"app_version", bundleText(env, "CFBundleShortVersionString")},
              {"app_build", bundleText(env, "CFBundleVersion")},
          },
  });
}

// ---- Shared loaders --------------------------------------------------------------------------

namespace {

// Reads and parses an old file: none when missing; 1001 and 1002 as the loaders raise them. A
// bare value at the top level is refused, as the phone's parser refuses it by default.
std::optional<nlohmann::json> parseLegacyFile(const Environment& env, std::string_view fileName) {
  std::optional<std::string> text;
  try {
    text = legacy_files::readDocument(env.documents, fileName, kMaxLegacyFileBytes);
  } catch (const std::exception&) {
    // The reader's own error is replaced, so link, size and read failures all arrive as 1001 with
    // the file name.
    throwError(1001, "Could not read " + std::string(fileName));
  }
  if (!text) return std::nullopt;
  auto parsed = platform::json::tryParse(*text, kMaxLegacyFileBytes);
  if (!parsed || !(parsed->is_object() || parsed->is_array()))
    throwError(1002, "Invalid JSON in " + std::string(fileName));
  return parsed;
}

}  // namespace

// An absent file gives none and is no error; an array at the top level is 1003. A returned value
// is therefore an object, which the callers below rely on.
std::optional<nlohmann::json> loadLegacyJSON(const Environment& env, std::string_view fileName) {
  auto parsed = parseLegacyFile(env, fileName);
  if (parsed && !parsed->is_object()) throwError(1003, "Unexpected JSON shape in " + std::string(fileName));
  return parsed;
}

// The list is built completely before the one write, so a wrong element at the end leaves the
// target key untouched. An absent file also leaves it alone, while an empty array stores an empty
// list.
void importStringListFile(const Environment& env, std::string_view fileName, std::string_view targetKey) {
  const auto parsed = parseLegacyFile(env, fileName);
  if (!parsed) return;
  if (!parsed->is_array()) throwError(1003, "Unexpected JSON shape in " + std::string(fileName));
  DefaultsValue::Array list;
  list.reserve(parsed->size());
  for (const auto& element : *parsed) {
    if (!element.is_string()) throwError(1003, "Unexpected JSON shape in " + std::string(fileName));
    list.emplace_back(element.get<std::string>());
  }
  env.defaults->set(targetKey, DefaultsValue(std::move(list)));
}

void importObjectFile(const Environment& env, std::string_view fileStem, std::string_view targetKey) {
  const auto object = loadLegacyJSON(env, std::string(fileStem) + ".json");
  if (!object) return;
  // The dereference holds because the value is an object, and the conversion gives a dictionary
  // for every object, even an empty one.
  env.defaults->set(targetKey, *defaultsValueFromJson(*object));
}

// Spreads the object over separate keys: with prefix "p", {"a":1,"b":null} stores 1 under "p_a"
// and leaves "p_b" as it was.
void importPrefixedFile(const Environment& env, std::string_view prefix) {
  const auto object = loadLegacyJSON(env, std::string(prefix) + ".json");
  if (!object) return;
  for (const auto& [key, value] : object->items()) {
    auto converted = defaultsValueFromJson(value);
    if (!converted) continue;  // a null has no property-list form
    env.defaults->set(std::string(prefix) + "_" + key, std::move(*converted));
  }
}

// Converts recursively; none means the value has no form in the defaults, and containers leave
// such elements out.
std::optional<DefaultsValue> defaultsValueFromJson(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
    case nlohmann::json::value_t::binary:
      return std::nullopt;
    case nlohmann::json::value_t::boolean:
      return DefaultsValue(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return DefaultsValue(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      const auto number = value.get<std::uint64_t>();
      if (std::in_range<std::int64_t>(number)) return DefaultsValue(static_cast<std::int64_t>(number));
      // Above the signed 64-bit maximum the number is kept as a double, which holds its size but
      // not necessarily its last digits.
      return DefaultsValue(static_cast<double>(number));
    }
    case nlohmann::json::value_t::number_float:
      return DefaultsValue(value.get<double>());
    case nlohmann::json::value_t::string:
      return DefaultsValue(value.get<std::string>());
    case nlohmann::json::value_t::array: {
      DefaultsValue::Array out;
      out.reserve(value.size());
      // Dropped elements leave no gap, so later ones move up: [1,null,2] becomes [1,2].
      for (const auto& element : value)
        if (auto converted = defaultsValueFromJson(element)) out.push_back(std::move(*converted));
      return DefaultsValue(std::move(out));
    }
    case nlohmann::json::value_t::object: {
      DefaultsValue::Dictionary out;
      for (const auto& [key, element] : value.items())
        if (auto converted = defaultsValueFromJson(element)) out.emplace(key, std::move(*converted));
      return DefaultsValue(std::move(out));
    }
  }
  return std::nullopt;
}

// Stores an achievement's value and its count of collected milestones under keys made from its id.
// A payload that is no JSON object throws before anything is written; fields of the wrong type are
// skipped and leave their keys as they were.
void importAchievementPayload(const Environment& env, std::string_view achievementId, std::string_view payload) {
  // The parser's own error goes up unchanged (the caller counts it); a bare value is one.
  nlohmann::json parsed = platform::json::parse(payload, kMaxLegacyFileBytes);
  if (!parsed.is_object() && !parsed.is_array())
    throw platform::json::JsonError("JSON text did not start with array or object");
  // An array gets this far and is 1004, while a bare value has already gone up as a parser error.
  if (!parsed.is_object()) throwError(1004, "Invalid achievement payload");
  const std::string prefix = "Achievements_" + std::string(achievementId);
  if (const auto value = legacy_files::jsonInteger(parsed, "CurrentValue"))
    env.defaults->setInteger(prefix + "_Value", *value);
  const nlohmann::json* milestones = legacy_files::jsonMember(parsed, "Milestones");
  if (!milestones || !milestones->is_array()) return;
  // Checked for all milestones before counting, so one malformed entry prevents a partial count
  // from being stored.
  for (const auto& milestone : *milestones)
    if (!milestone.is_object()) return;
  std::int64_t collected = 0;
  for (const auto& milestone : *milestones) {
    // Counts the collected ones from the start and stops at the first that is not: true, true,
    // false, true gives 2. An absent or non-boolean flag compares unequal to true and stops the
    // count too.
    if (legacy_files::jsonBool(milestone, "Collected") != true) break;
    ++collected;
  }
  // Zero is written as well, so an empty list or an uncollected first milestone replaces an older
  // count.
  env.defaults->setInteger(prefix + "_Collected", collected);
}

}  // namespace dotwell::UnityMigrator
