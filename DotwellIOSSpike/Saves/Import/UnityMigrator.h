#pragma once
// `UnityMigrator`: the one-time import of the data that the app's previous generation left in the
// documents folder, in two phases. Phase one runs first thing at launch, before any store reads
// user defaults: it carries settings and progress from the old JSON files and user-defaults keys
// into this generation's keys (and the old account's tokens into the credential store). Phase two
// runs right after the community bootstrap: it turns the old saved drawings into community
// projects and backfills tutorial flags. Each step runs at every launch until it has succeeded
// once; its outcome is queued as telemetry, sent later as activity reports, and the failures of a
// phase are recorded on the crash reporter as one non-fatal error.
//
// The driver keeps no state in memory: every flag, the telemetry queue and the old ids already
// imported live in user defaults. What it reads and writes besides (the documents folder, the
// credential store, the crash reporter, the report sender, the community bridge) comes in an
// `Environment`, so tests run it over a temporary container.
//
// Old data is outside input: files are read only directly inside the documents folder (the
// database from its "murra" folder), never through a symbolic link, at most 16 MB each; the old
// database is opened read-only. Old files are never changed, except that the account tokens of
// "Account.json" are removed from it (atomically) once they are safe in the credential store. No
// token or user id reaches a log line, a telemetry entry or a report.
//
// Lives on the main thread (phase one inside the launch callback, phase two on the main loop
// inside the preload); nothing here takes a lock.
#include <AccountKit/AccountKitStorage.h>
#include <AppContext/CrashContext.h>

#include <Platform/Storage/DefaultsValue.h>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UserDefaults;
class CredentialStore;
namespace vendors {
class CrashReporter;
}  // namespace vendors
}  // namespace platform

namespace dotwell {

class ActivityReportSender;
class MurraBridge;

namespace UnityMigrator {

inline constexpr std::string_view kErrorDomain = "com.velloro.dotwell.unity-migration";
/// The largest old file read; a bigger one fails its step as unreadable.
inline constexpr std::size_t kMaxLegacyFileBytes = 16 * 1024 * 1024;

// Keys of the driver.
inline constexpr std::string_view kMigrationDoneKey = "unity_migration_done";
inline constexpr std::string_view kProjectsMigratedKey = "unity_projects_migrated_v3";
inline constexpr std::string_view kTutorialsBackfilledKey = "unity_tutorials_backfilled_v1";
inline constexpr std::string_view kTextureTutorialsBackfilledKey = "unity_texture_tutorials_backfilled_v1";
inline constexpr std::string_view kPendingTelemetryKey = "unity_migration_pending_telemetry_v1";
/// The old project ids already handed to the community library, so a re-run creates none twice.
inline constexpr std::string_view kImportedProjectIdsKey = "unity_imported_project_ids_v1";

inline constexpr std::string_view kApplicationDataFile = "application_data.json";
inline constexpr std::string_view kDatabaseFile = "murra/murra_database.s3db";
inline constexpr std::string_view kResumeFile = "resume_drawing_save.json";

/// What the import reads and writes besides user defaults' flags. `standard` gives the app's.
struct Environment {
  platform::UserDefaults* defaults = nullptr;
  std::filesystem::path documents{};
  platform::CredentialStore* credentials = nullptr;
  /// The account kit's environment: its credential items carry "Dev" in development.
  orvik::account::AccountKitEnvironment accountEnvironment = orvik::account::AccountKitEnvironment::prod;
  /// None: no failure report is recorded.
  platform::vendors::CrashReporter* crashReporter = nullptr;
  /// The publishing facade's report sender when it has started (asked at sending time).
  std::function<std::shared_ptr<ActivityReportSender>()> reportSender{};
  /// The community bridge once it exists (asked in phase two).
  std::function<std::shared_ptr<MurraBridge>()> bridge{};
  /// Makes the booster inventory reload its discovered features; unset while it has not landed.
  std::function<void()> reloadDiscoveredFeatures{};
  /// The app package's "Info.plist" dictionary (its version and build go into failure reports).
  std::optional<platform::DefaultsValue::Dictionary> bundleInfo{};
  /// IANA zone for the old day texts; empty: the device's.
  std::string timeZone{};

  /// The standard defaults, the container's documents folder and credential store, the shared
  /// crash reporter, report sender and bridge, the package's Info.plist.
  static Environment standard(bool productionEnvironment);
};

/// One failed step of a phase.
struct StepFailure {
  std::string step;
  ReportedError error;
};

/// One row of the old database.
struct UnityProject {
  std::string localId;
  std::optional<std::string> originalPostId;
  std::string type;
  std::string jsonData;

  friend bool operator==(const UnityProject&, const UnityProject&) = default;
};

/// An import error: the import's domain, `code`, `message` as its description.
ReportedError makeError(std::int64_t code, std::string message);
/// The same, thrown.
[[noreturn]] void throwError(std::int64_t code, std::string message);

// ---- Driver --------------------------------------------------------------------------------

/// True when "application_data.json" is in the documents folder, else when the old database is.
bool hasLegacyData(const Environment& env);
/// Never throws.
void runPhase1(const Environment& env);
/// Never throws. Does nothing while there is no community bridge.
void runPhase2(const Environment& env);
/// Sends every queued entry as an activity report and empties the queue; keeps the queue while
/// no report sender exists.
void sendPendingTelemetry(const Environment& env);
void recordStepTelemetry(const Environment& env, int phase, std::string_view step, const ReportedError* error);
void reportFailures(const Environment& env, int phase, const std::vector<StepFailure>& failures);

/// The phase-one step names in running order; the first five run even after phase one is done.
const std::vector<std::string_view>& phaseOneStepNames();
/// "unity_migration_phase_<phase>_step_<name>_done_v1".
std::string stepDoneKey(int phase, std::string_view step);

// ---- Shared loaders ------------------------------------------------------------------------

/// The top-level object of an old JSON file, none when the file does not exist. Throws 1001
/// (unreadable, a link, too large), 1002 (not JSON, or a bare value) and 1003 (not an object).
std::optional<nlohmann::json> loadLegacyJSON(const Environment& env, std::string_view fileName);
void importStringListFile(const Environment& env, std::string_view fileName, std::string_view targetKey);
void importObjectFile(const Environment& env, std::string_view fileStem, std::string_view targetKey);
void importPrefixedFile(const Environment& env, std::string_view prefix);
void importAchievementPayload(const Environment& env, std::string_view achievementId, std::string_view payload);
/// A JSON value as a property-list value, with every JSON null dropped (none for a null itself).
std::optional<platform::DefaultsValue> defaultsValueFromJson(const nlohmann::json& value);

// ---- Phase-one steps -------------------------------------------------------------------------

void crashlyticsContext(const Environment& env);
void achievementsV1Repair(const Environment& env);
void pixelTexture(const Environment& env);
void shortEventTiers(const Environment& env);
void haptics(const Environment& env);
void identity(const Environment& env);
void account(const Environment& env);
void coins(const Environment& env);
void bonus(const Environment& env);
void featureDiscovery(const Environment& env);
void achievements(const Environment& env);
void playStreak(const Environment& env);
void milestones(const Environment& env);
void gifts(const Environment& env);
void unlockedPosts(const Environment& env);
void unlockedMusic(const Environment& env);
void unlockedTextures(const Environment& env);
void aiCredits(const Environment& env);
void aiPending(const Environment& env);
void audioPrefs(const Environment& env);

// ---- Phase two -------------------------------------------------------------------------------

/// The rows of the old database in the old list order. Throws 2001 (cannot open) and 2002
/// (cannot prepare, or a row scan that ends other than done).
std::vector<UnityProject> readLegacyProjects(const std::filesystem::path& database);
/// The project id an old project becomes: a name-based (version 5) UUID of its old id, the same
/// at every run.
std::string importedProjectId(std::string_view oldProjectId);
void importProjects(const Environment& env);
void backfillTutorials(const Environment& env);
void backfillTutorialsOnce(const Environment& env);
void backfillTextureTutorialsOnce(const Environment& env);

}  // namespace UnityMigrator

}  // namespace dotwell
