// Phase one over the generated fixtures: which keys each step writes, the failures and their
// codes, the telemetry and the crash report, the re-run of a failed step only, and the rules for
// entries that are missing or of another type.
#include "LegacySandbox.h"

#include <AccountKit/AccountKitStorageImpl.h>
#include <BoardModel/TileTextureDef.h>

#include <Platform/Core/DateTime.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {
namespace {

using import_test::LegacySandbox;
using platform::DefaultsValue;
using ::testing::HasSubstr;
using ::testing::Not;

// Takes the list by value so that each string can be moved into the array. The order of the texts
// is kept and counts in the comparison with a stored list.
DefaultsValue textList(std::vector<std::string> texts) {
  DefaultsValue::Array out;
  for (auto& text : texts) out.emplace_back(std::move(text));
  return DefaultsValue(std::move(out));
}

// Looks the index up in the live catalogue, so the expected value follows when textures are added
// or reordered. An id that is not in the catalogue gives -1.
std::int64_t textureIndexOf(std::string_view id) {
  const auto& all = TileTextureDef::all();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].id == id) return static_cast<std::int64_t>(i);
  return -1;
}

// A missing key gives nullopt, so a comparison with an expected text fails cleanly. An entry that
// is not a dictionary throws from value() and ends the test.
std::optional<std::string> entryText(const DefaultsValue& entry, const char* key) {
  const auto dictionary = entry.dictionaryValue().value();
  const auto it = dictionary.find(key);
  return it == dictionary.end() ? std::nullopt : it->second.stringValue();
}

// With nothing to carry over, the projects flag is set along with the phase-one flag, so later
// launches have no import left to do.
TEST(UnityMigratorPhaseOne, WithoutOldDataSetsBothFlagsAndRunsNoStep) {
  LegacySandbox sandbox("none");
  UnityMigrator::runPhase1(sandbox.environment());

  EXPECT_TRUE(sandbox.defaults().boolValue(UnityMigrator::kMigrationDoneKey));
  EXPECT_TRUE(sandbox.defaults().boolValue(UnityMigrator::kProjectsMigratedKey));
  EXPECT_TRUE(sandbox.telemetry().empty());
  EXPECT_TRUE(sandbox.importLines().empty());
  // The coins step stores 0 even when there is no ledger file, so the missing key shows that the
  // step did not run at all.
  EXPECT_FALSE(sandbox.defaults().object("ledger_local_coins"));
  EXPECT_TRUE(sandbox.reporter().errors().empty());
}

// Runs the whole of phase one once and compares the stored values, then the flags, the log and the
// telemetry. The order matters: the queue is counted before it is sent, and it has to be empty
// before the second run.
TEST(UnityMigratorPhaseOne, CompleteFixtureCarriesEveryValueIntoItsKey) {
  LegacySandbox sandbox("complete");
  UnityMigrator::runPhase1(sandbox.environment());

  // Uses the same "UTC" zone that the sandbox puts into the Environment. With another zone the
  // start of the day would be a different instant and the two date values below would not match.
  const auto day = [](int y, unsigned m, unsigned d) { return platform::startOfDay({y, m, d}, "UTC"); };
  // This key holds raw bytes, so the comparison covers the spelling of the JSON too: key order, no
  // spaces, and an empty prompt written as "" and not left out.
  const std::string pending = R"([{"id":"gen-1","prompt":"a red fox"},{"id":"gen-2","prompt":""}])";
  // Each pair is a defaults key and the exact value it must hold. The type is part of the
  // expectation: a day may be stored as text, as a date or as unix seconds, depending on the key.
  const std::vector<std::pair<std::string, DefaultsValue>> expected{
      {"crashlytics_install_date", DefaultsValue("2023-04-05")},
      {"crashlytics_install_version", DefaultsValue("3.2.1")},
      {"crashlytics_last_launch_version", DefaultsValue("3.4.0")},
      {"crashlytics_last_launch_date", DefaultsValue("2024-11-20")},
      {"app_launch_count", DefaultsValue(7)},
      {"tileTextureIndexV2", DefaultsValue(textureIndexOf("classic"))},
      {"event_tiers_halloween24", DefaultsValue(DefaultsValue::Array{DefaultsValue(0), DefaultsValue(2)})},
      {"event_last_played", DefaultsValue("halloween24")},
      {"set_haptics", DefaultsValue(false)},
      {"com.orvik.psdk.installationId", DefaultsValue("legacy-install-7f3a")},
      {"OrvikOnboardingShown", DefaultsValue(true)},
      {"catalog_displayed_once", DefaultsValue(true)},
      {"Gifts_InstallDate", DefaultsValue("2023-04-05")},
      {"unity_was_signed_in", DefaultsValue(true)},
      {"ledger_local_coins", DefaultsValue(120)},
      // The JSON null of the old file is dropped.
      {"bonus_save",
       DefaultsValue(DefaultsValue::Dictionary{{"bomb", DefaultsValue(1)}, {"bucket", DefaultsValue(3)}})},
      {"FeatureDiscovery", textList({"FirstDrawingStarted", "PixelTextureMenu"})},
      {"Achievements_Stars", DefaultsValue(12)},
      {"Achievements_CollectedStars", DefaultsValue(9)},
      {"Achievements_AchievementPixels_Value", DefaultsValue(1500)},
      {"Achievements_AchievementPixels_Collected", DefaultsValue(2)},
      {"Achievements_AchievementShare_Value", DefaultsValue(2)},
      {"Achievements_AchievementShare_Collected", DefaultsValue(0)},
      {"Achievements_AchievementStreak_Value", DefaultsValue(5)},
      {"Achievements_AchievementStreak_Collected", DefaultsValue(1)},
      {"PlayStreak_Version", DefaultsValue(2)},
      {"PlayStreak_StreakStartDay", DefaultsValue(19800)},
      {"PlayStreak_MaxStreak", DefaultsValue(11)},
      {"MilestoneRewards_Date", DefaultsValue("2024-11-20")},
      {"MilestoneRewards_PixelsCollectedToday", DefaultsValue(300)},
      {"Gifts_Date", DefaultsValue("2024-11-19")},
      {"wheel_last_shown", DefaultsValue(day(2024, 11, 19))},
      {"Gifts_TimeRemaining", DefaultsValue(3600)},
      {"Gifts_UnlockedGifts", textList({"gift_a", "gift_b"})},
      {"unlocked_posts", textList({"post_1", "post_2"})},
      {"unlocked_music", textList({"track_calm", "track_jazz"})},
      {"unlocked_pixel_textures", textList({"origami", "classic"})},
      {"ai_credits", DefaultsValue(4)},
      {"ai_credits_day", DefaultsValue(platform::unixSeconds(day(2024, 11, 18)))},
      {"ai_pending_generations", DefaultsValue(DefaultsValue::Data(pending.begin(), pending.end()))},
      {"set_music", DefaultsValue(true)},
      {"set_sfx", DefaultsValue(false)},
  };
  // object() gives no value for an absent key, which is unequal to any expected value, so a key
  // that was not written fails here under its own name.
  for (const auto& [key, value] : expected) EXPECT_EQ(sandbox.defaults().object(key), value) << key;
  EXPECT_FALSE(sandbox.defaults().object("PlayStreak_LastCollectedRewardMilestone"));

  // The converted old payload is gone; keys that are not payloads stay as they were.
  EXPECT_FALSE(sandbox.defaults().object("Achievements_AchievementStreak"));
  // The achievement's old key is checked as gone just above, while the new _Value key, which
  // shares its prefix, has to survive that removal as an integer.
  EXPECT_TRUE(sandbox.defaults().object("Achievements_AchievementStreak_Value")->isInteger());
  EXPECT_EQ(sandbox.defaults().string("Achievements_AchievementShareOld"), "no quoted word here");

  EXPECT_TRUE(sandbox.defaults().boolValue(UnityMigrator::kMigrationDoneKey));
  // Phase one leaves this flag unset when old data was found. Only the container without old data
  // gets both flags from this phase.
  EXPECT_FALSE(sandbox.defaults().boolValue(UnityMigrator::kProjectsMigratedKey));
  for (const auto step : UnityMigrator::phaseOneStepNames())
    EXPECT_TRUE(sandbox.defaults().boolValue(UnityMigrator::stepDoneKey(1, step))) << step;
  EXPECT_TRUE(sandbox.logged("[UnityMigrator] Unity container detected — running phase 1"));
  EXPECT_TRUE(sandbox.logged("[UnityMigrator] phase 1 done"));
  EXPECT_TRUE(sandbox.logged("[UnityMigrator] short-event tiers carried over for halloween24: [0, 2]"));
  // This overview is 39 bytes in compact form, below the excerpt's limit of 48, so it is logged
  // whole and without trailing dots.
  EXPECT_TRUE(sandbox.logged(R"([UnityMigrator] ledger overview snapshot: {"entries":[1,2,3],"note":"secret-ish"})"));
  EXPECT_TRUE(sandbox.reporter().errors().empty());

  // Twenty entries, all successes, sent in order and then removed.
  ASSERT_EQ(sandbox.telemetry().size(), 20u);
  // Sending also empties the queue. Without this call the twenty entries would still be there
  // after the second run, and the check for an empty queue could not tell old entries from new
  // ones.
  UnityMigrator::sendPendingTelemetry(sandbox.environment());
  ASSERT_EQ(sandbox.sender().reports.size(), 20u);
  EXPECT_EQ(sandbox.sender().reports.front().kind, "unity_migration_step_ok");
  // The content is compared as text, so the key order and the phase written as a string are both
  // part of what the receiver gets. The first and last reports also pin the order of the steps.
  EXPECT_EQ(sandbox.sender().reports.front().content, R"({"phase":"1","step":"crashlyticsContext"})");
  EXPECT_EQ(sandbox.sender().reports.back().content, R"({"phase":"1","step":"audioPrefs"})");
  EXPECT_FALSE(sandbox.defaults().object(UnityMigrator::kPendingTelemetryKey));

  // A second launch runs only the group-A steps' checks and writes nothing new.
  UnityMigrator::runPhase1(sandbox.environment());
  EXPECT_TRUE(sandbox.telemetry().empty());
}

// Follows the old account from its file into the credential store, then through the storage class
// that reads it later, and finally searches the collected output for its secrets.
TEST(UnityMigratorPhaseOne, AccountTokensGoOnlyToTheCredentialStoreAndLeaveTheOldFile) {
  using orvik::account::AccountKitEnvironment;
  using orvik::account::AccountKitStorageImpl;
  // The environments use different credential keys, so the whole path runs once for each, with a
  // new sandbox so that nothing stored in the first pass can satisfy the second.
  for (const auto environment : {AccountKitEnvironment::prod, AccountKitEnvironment::dev}) {
    LegacySandbox sandbox("complete");
    sandbox.accountEnvironment = environment;
    UnityMigrator::runPhase1(sandbox.environment());
    // Moves the queued telemetry into the recorded reports, so the search for secrets at the end
    // covers the texts that were really sent.
    UnityMigrator::sendPendingTelemetry(sandbox.environment());

    const auto keys = AccountKitStorageImpl::Key::forEnvironment(environment);
    const auto item = [&](const std::string& key) {
      return sandbox.credentials().getString(AccountKitStorageImpl::kCredentialService, key);
    };
    EXPECT_EQ(item(keys.accessToken), "legacy-access-abc");
    EXPECT_EQ(item(keys.refreshToken), "legacy-refresh-xyz");
    EXPECT_EQ(item(keys.userId), "legacy-user-42");
    // The expiry is stored as a date in the distant past, so the moved access token already counts
    // as expired and the kit has to refresh it before use.
    EXPECT_EQ(item(keys.accessTokenExpirationDate),
              AccountKitStorageImpl::formatExpirationDate(AccountKitStorageImpl::distantPast()));
    // Guards the test itself: if both environments gave the same key, the second pass would prove
    // nothing about dev.
    EXPECT_EQ(keys.refreshToken.ends_with("Dev"), environment == AccountKitEnvironment::dev);

    // The account kit built later reads the moved account, due for a refresh.
    AccountKitStorageImpl storage(sandbox.defaults(), environment, sandbox.credentials());
    // Stops the test here when no account can be read, because the next line dereferences the
    // optional.
    ASSERT_TRUE(storage.credentials());
    EXPECT_EQ(storage.credentials()->refreshToken.rawValue, "legacy-refresh-xyz");

    // The old file keeps every other member, in place.
    const auto rewritten = nlohmann::json::parse(sandbox.document("Account.json"));
    EXPECT_EQ(rewritten["user"]["token"], nlohmann::json({{"type", "bearer"}}));
    EXPECT_EQ(rewritten["user"]["name"], "kept");
    EXPECT_EQ(rewritten["user"]["id"], "legacy-user-42");

    const std::string reported = sandbox.everythingReported();
    for (const char* secret : {"legacy-access-abc", "legacy-refresh-xyz", "legacy-user-42"})
      EXPECT_THAT(reported, Not(HasSubstr(secret))) << secret;
  }
}

// The opening {"history":" takes 12 bytes, which leaves room for 36 of the 400 x characters: 12 +
// 36 = 48. The dots come after the cut and are not counted in the 48.
TEST(UnityMigratorPhaseOne, TheLedgerOverviewIsLoggedAsABoundedEscapedQuote) {
  LegacySandbox sandbox;
  sandbox.writeDocument(
      "Ledger.json",
      nlohmann::json({{"admin_currency_balance", 3}, {"Overview", {{"history", std::string(400, 'x')}}}}).dump());
  // Calls the step directly, without runPhase1, so the log line and the stored balance come from
  // this step alone.
  UnityMigrator::coins(sandbox.environment());
  // The compact text, cut at the excerpt's 48 bytes.
  EXPECT_TRUE(
      sandbox.logged(R"([UnityMigrator] ledger overview snapshot: {"history":")" + std::string(36, 'x') + "..."));
  EXPECT_EQ(sandbox.defaults().object("ledger_local_coins"), DefaultsValue(3));
}

// A refresh token in the store means that a newer account exists. The step must then leave both
// the store and the old file as they are, yet still write the signed-in flag.
TEST(UnityMigratorPhaseOne, AccountAlreadyInTheCredentialStoreIsLeftAlone) {
  using orvik::account::AccountKitStorageImpl;
  LegacySandbox sandbox("complete");
  const auto keys = AccountKitStorageImpl::Key::forEnvironment(orvik::account::AccountKitEnvironment::prod);
  // Only the refresh token is preset. That one item is enough to make the step hold back, and the
  // empty access token slot can show whether anything was copied in beside it.
  sandbox.credentials().set(AccountKitStorageImpl::kCredentialService, keys.refreshToken, "newer-refresh");
  sandbox.writeDocument("Account.json",
                        R"({"user": {"id": "u", "token": {"access_token": "a", "refresh_token": "r"}}})");
  // Taken just before the step and compared byte for byte afterwards, so even a rewrite with the
  // same content in another layout would be noticed.
  const std::string before = sandbox.document("Account.json");

  UnityMigrator::account(sandbox.environment());

  // Without "is_anonymous" the old account counts as not signed in.
  EXPECT_EQ(sandbox.defaults().object("unity_was_signed_in"), DefaultsValue(false));
  EXPECT_EQ(sandbox.credentials().getString(AccountKitStorageImpl::kCredentialService, keys.refreshToken),
            "newer-refresh");
  // An old access token next to the newer refresh token would mix two accounts in one store.
  EXPECT_FALSE(sandbox.credentials().getString(AccountKitStorageImpl::kCredentialService, keys.accessToken));
  EXPECT_EQ(sandbox.document("Account.json"), before);
}

// One fixture with a single broken file, the step that reads it, and the code and message this
// step must report.
struct BrokenFixtureCase {
  const char* fixture;
  const char* step;
  std::int64_t code;
  const char* message;
};

// Each broken file fails its own step only; the others run and are done. At the next launch only
// the failed step runs again, and fails the same way.
TEST(UnityMigratorPhaseOne, BrokenFileFailsItsStepAloneAndOnlyThatStepRunsAgain) {
  // The codes tell the stages apart: 1001 the file could not be read, 1002 it is not JSON, 1003 it
  // is JSON of the wrong shape, 1004 the file loads but payloads inside it are invalid. A bare
  // value at the top level counts as 1002, not 1003.
  const BrokenFixtureCase cases[] = {
      {"broken-json", "shortEventTiers", 1002, "Invalid JSON in short_events.json"},
      {"broken-shape", "featureDiscovery", 1003, "Unexpected JSON shape in FeatureDiscovery.json"},
      {"broken-bare-value", "unlockedMusic", 1002, "Invalid JSON in unlocked_music.json"},
      {"broken-link", "gifts", 1001, "Could not read Gifts.json"},
      {"broken-achievements", "achievements", 1004, "Invalid achievement payloads: 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    LegacySandbox sandbox(c.fixture);
    UnityMigrator::runPhase1(sandbox.environment());

    // Exactly one step may lack its done flag. Those flags are what lets the next launch skip the
    // steps that succeeded.
    for (const auto step : UnityMigrator::phaseOneStepNames())
      EXPECT_EQ(sandbox.defaults().boolValue(UnityMigrator::stepDoneKey(1, step)), step != c.step) << step;
    // This flag must stay unset while a step is still failing, or the next launch would treat the
    // phase as finished.
    EXPECT_FALSE(sandbox.defaults().boolValue(UnityMigrator::kMigrationDoneKey));
    EXPECT_TRUE(sandbox.logged(std::string("[UnityMigrator] step ") + c.step + " FAILED: " + c.message));
    EXPECT_TRUE(sandbox.logged("[UnityMigrator] phase 1 incomplete — failed steps will retry"));

    const auto telemetry = sandbox.telemetry();
    // A failed step queues an entry just as a successful one does, so the total is still twenty,
    // and the loop below picks out the one failure.
    ASSERT_EQ(telemetry.size(), 20u);
    int failures = 0;
    for (const auto& entry : telemetry) {
      const auto fields = entry.dictionaryValue().value();
      if (fields.at("success") == DefaultsValue(true)) continue;
      ++failures;
      EXPECT_EQ(entryText(entry, "step"), c.step);
      EXPECT_EQ(entryText(entry, "error_domain"), "com.velloro.dotwell.unity-migration");
      EXPECT_EQ(fields.at("error_code"), DefaultsValue(c.code));
    }
    EXPECT_EQ(failures, 1);

    const auto errors = sandbox.reporter().errors();
    // The crash reporter gets one error for the whole phase, with its own code 100. The step's
    // code appears only inside the signature, for example
    // "gifts=com.velloro.dotwell.unity-migration:1001".
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].domain, "com.velloro.dotwell.unity-migration");
    EXPECT_EQ(errors[0].code, 100);
    EXPECT_EQ(errors[0].description, "Unity migration phase 1 failed");
    const std::string signature = std::string(c.step) +
                                  "=com.velloro.dotwell.unity-migration:" + std::to_string(c.code);
    EXPECT_EQ(errors[0].userInfo.at("failure_signatures"), signature);
    EXPECT_EQ(errors[0].userInfo.at("failed_steps"), c.step);
    EXPECT_EQ(errors[0].userInfo.at("failure_count"), "1");
    EXPECT_EQ(errors[0].userInfo.at("migration_phase"), "1");
    EXPECT_EQ(errors[0].userInfo.at("app_version"), "4.1.0");
    // The sandbox's bundle info holds only the short version string, so the version is known and
    // the build falls back to "unknown".
    EXPECT_EQ(errors[0].userInfo.at("app_build"), "unknown");
    // The identity step is not the broken one in these cases, so the installation id has been
    // carried over by the time the report is made.
    EXPECT_EQ(sandbox.reporter().userId(), "legacy-install-7f3a");
    EXPECT_THAT(sandbox.reporter().logLines(), ::testing::Contains("Unity migration phase 1 failed: " + signature));

    // Empties the queue first, so that the single entry counted below can come only from the
    // second launch.
    UnityMigrator::sendPendingTelemetry(sandbox.environment());
    UnityMigrator::runPhase1(sandbox.environment());
    const auto rerun = sandbox.telemetry();
    ASSERT_EQ(rerun.size(), 1u);
    EXPECT_EQ(entryText(rerun[0], "step"), c.step);
    EXPECT_EQ(rerun[0].dictionaryValue()->at("success"), DefaultsValue(false));
  }
}

// A failure undoes nothing. Two achievements keep their converted values although the payload of a
// third is invalid, and only that third one has no value key.
TEST(UnityMigratorPhaseOne, FailedStepKeepsWhatItWroteBeforeFailing) {
  LegacySandbox sandbox("broken-achievements");
  UnityMigrator::runPhase1(sandbox.environment());
  EXPECT_EQ(sandbox.defaults().object("Achievements_Stars"), DefaultsValue(12));
  EXPECT_EQ(sandbox.defaults().object("Achievements_AchievementPixels_Collected"), DefaultsValue(1));
  EXPECT_EQ(sandbox.defaults().object("Achievements_AchievementStreak_Collected"), DefaultsValue(0));
  EXPECT_FALSE(sandbox.defaults().object("Achievements_AchievementShare_Value"));
}

// Once the phase counts as done, a launch still runs the five group-A steps but none of the
// others. The broken file belongs to a group-A step, so the failure shows up in this mode too.
TEST(UnityMigratorPhaseOne, AfterPhaseOneIsDoneGroupAFailureIsReportedWithoutRunningTheRest) {
  LegacySandbox sandbox("broken-json");
  sandbox.defaults().setBool(UnityMigrator::kMigrationDoneKey, true);
  UnityMigrator::runPhase1(sandbox.environment());

  // One entry for each group-A step, the failed one included. A full run would queue twenty.
  EXPECT_EQ(sandbox.telemetry().size(), 5u);
  // The identity step stands for the rest: its flag would be set if the full phase had run.
  EXPECT_FALSE(sandbox.defaults().boolValue(UnityMigrator::stepDoneKey(1, "identity")));
  EXPECT_FALSE(sandbox.logged("[UnityMigrator] phase 1 incomplete — failed steps will retry"));
  EXPECT_FALSE(sandbox.logged("[UnityMigrator] Unity container detected — running phase 1"));
  // The crash report is made here as well, even though the line about an incomplete phase is not
  // logged.
  ASSERT_EQ(sandbox.reporter().errors().size(), 1u);
  EXPECT_EQ(sandbox.reporter().errors()[0].userInfo.at("failed_steps"), "shortEventTiers");
  // No installation id was carried over yet: the report has no user id.
  EXPECT_EQ(sandbox.reporter().userId(), "");
}

// One step over a small documents folder and preset keys: what it writes and what it leaves.
struct StepRuleCase {
  // Shown by SCOPED_TRACE, so a failing check names its case.
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  // Keys stored before the step runs. They stand either for old values to convert or for newer
  // values that the step may have to keep.
  DefaultsValue::Dictionary presets;
  // Points at a single step, which is called without runPhase1 around it. No done flag can skip
  // it, and an exception reaches the test directly.
  void (*step)(const UnityMigrator::Environment&);
  /// Key and the value it must hold afterwards (none: absent).
  std::vector<std::pair<std::string, std::optional<DefaultsValue>>> expected;
};

// Overwriting differs by step: coins, haptics and the install date keep a stored value, while
// music replaces it with the old setting. For event tiers a stored list also keeps
// event_last_played from being written.
TEST(UnityMigratorPhaseOne, StepsSkipMissingAndMistypedEntriesAndKeepValuesWrittenWhenAbsent) {
  // An achievement payload is JSON text held in a JSON string, so dump() below escapes it a second
  // time. The expected collected count is 1, the run before the first uncollected milestone;
  // counting every collected one would give 2.
  const std::string milestones =
      R"({"CurrentValue": 40, "Milestones": [{"Collected": true}, {"Collected": false}, {"Collected": true}]})";
  // Unusable input does not have one common result. A balance that is negative, text or 12.5
  // becomes 0, not a rounded number. A list of gifts with one non-text member is dropped whole,
  // whereas nulls inside copied entries are removed one by one: [1, null, 2] becomes [1, 2]. A
  // date such as 2024-02-30 gives no day, but the credit count beside it is still stored.
  const StepRuleCase cases[] = {
      {"negative balance",
       {{"Ledger.json", R"({"admin_currency_balance": -5})"}},
       {},
       &UnityMigrator::coins,
       {{"ledger_local_coins", DefaultsValue(0)}}},
      {"balance as text",
       {{"Ledger.json", R"({"admin_currency_balance": "120"})"}},
       {},
       &UnityMigrator::coins,
       {{"ledger_local_coins", DefaultsValue(0)}}},
      {"balance as a real",
       {{"Ledger.json", R"({"admin_currency_balance": 12.5})"}},
       {},
       &UnityMigrator::coins,
       {{"ledger_local_coins", DefaultsValue(0)}}},
      {"no ledger file", {}, {}, &UnityMigrator::coins, {{"ledger_local_coins", DefaultsValue(0)}}},
      {"coins already kept",
       {{"Ledger.json", R"({"admin_currency_balance": 120})"}},
       {{"ledger_local_coins", DefaultsValue(55)}},
       &UnityMigrator::coins,
       {{"ledger_local_coins", DefaultsValue(55)}}},
      {"milestones true false true",
       {{"Achievements.json", nlohmann::json({{"AchievementPixels", milestones}}).dump()}},
       {},
       &UnityMigrator::achievements,
       {{"Achievements_AchievementPixels_Value", DefaultsValue(40)},
        {"Achievements_AchievementPixels_Collected", DefaultsValue(1)}}},
      {"milestones missing or not all objects",
       {{"Achievements.json",
         R"({"AchievementA": "{\"CurrentValue\": 3}", "AchievementB": "{\"Milestones\": [{\"Collected\": true}, 4]}"})"}},
       {},
       &UnityMigrator::achievements,
       {{"Achievements_AchievementA_Value", DefaultsValue(3)},
        {"Achievements_AchievementA_Collected", std::nullopt},
        {"Achievements_AchievementB_Collected", std::nullopt}}},
      {"launch count never replaced",
       {{"application_data.json", R"({"nb_app_launch": 7, "install_id": "old-id", "onboarding_completed_at": 0})"}},
       {{"app_launch_count", DefaultsValue(3)}, {"com.orvik.psdk.installationId", DefaultsValue("kit-id")}},
       &UnityMigrator::identity,
       {{"app_launch_count", DefaultsValue(3)},
        {"com.orvik.psdk.installationId", DefaultsValue("kit-id")},
        {"OrvikOnboardingShown", std::nullopt}}},
      {"install values written only when absent",
       {{"application_data.json", R"({"install_date": "2020-01-01", "install_version": 3})"}},
       {{"crashlytics_install_date", DefaultsValue("2019-05-05")}},
       &UnityMigrator::crashlyticsContext,
       {{"crashlytics_install_date", DefaultsValue("2019-05-05")}, {"crashlytics_install_version", std::nullopt}}},
      {"tiers already stored",
       {{"short_events.json", R"({"event_id": "e1", "tier_one_reward_collected": true})"}},
       {{"event_tiers_e1", DefaultsValue(DefaultsValue::Array{})}},
       &UnityMigrator::shortEventTiers,
       {{"event_tiers_e1", DefaultsValue(DefaultsValue::Array{})}, {"event_last_played", std::nullopt}}},
      {"no tier collected",
       {{"short_events.json", R"({"event_id": "e2", "tier_two_reward_collected": "yes"})"}},
       {},
       &UnityMigrator::shortEventTiers,
       {{"event_tiers_e2", DefaultsValue(DefaultsValue::Array{})}, {"event_last_played", DefaultsValue("e2")}}},
      {"day not in the old form",
       {{"Gifts.json", R"({"Date": "19/11/2024", "UnlockedGifts": ["a", 2]})"}},
       {},
       &UnityMigrator::gifts,
       {{"Gifts_Date", DefaultsValue("19/11/2024")},
        {"wheel_last_shown", std::nullopt},
        {"Gifts_UnlockedGifts", std::nullopt}}},
      {"empty pending list",
       {{"ai_generation.json", R"({"pending_generations": []})"}},
       {},
       &UnityMigrator::aiPending,
       {{"ai_pending_generations", std::nullopt}}},
      {"pending list with a non-object",
       {{"ai_generation.json", R"({"pending_generations": [{"generation_id": "g"}, 1]})"}},
       {},
       &UnityMigrator::aiPending,
       {{"ai_pending_generations", std::nullopt}}},
      {"credit day that does not exist",
       {{"AICredits.json", R"({"count": 2, "date": "2024-02-30"})"}},
       {},
       &UnityMigrator::aiCredits,
       {{"ai_credits", DefaultsValue(2)}, {"ai_credits_day", std::nullopt}}},
      {"unknown texture",
       {},
       {{"PixelTextureManager_LastSelected", DefaultsValue("no-such-texture")}},
       &UnityMigrator::pixelTexture,
       {{"tileTextureIndexV2", std::nullopt}}},
      {"haptics off",
       {},
       {{"haptics_kit_enabled", DefaultsValue(0)}},
       &UnityMigrator::haptics,
       {{"set_haptics", DefaultsValue(false)}}},
      {"haptics already set",
       {},
       {{"haptics_kit_enabled", DefaultsValue(0)}, {"set_haptics", DefaultsValue(true)}},
       &UnityMigrator::haptics,
       {{"set_haptics", DefaultsValue(true)}}},
      {"music replaces a stored value",
       {},
       {{"AudioManager_MusicEnabled", DefaultsValue(1)}, {"set_music", DefaultsValue(false)}},
       &UnityMigrator::audioPrefs,
       {{"set_music", DefaultsValue(true)}, {"set_sfx", std::nullopt}}},
      {"nulls dropped from copied entries",
       {{"PlayStreak.json", R"({"MaxStreak": null, "Days": [1, null, 2], "Nested": {"a": null, "b": true}})"}},
       {},
       &UnityMigrator::playStreak,
       {{"PlayStreak_MaxStreak", std::nullopt},
        {"PlayStreak_Days", DefaultsValue(DefaultsValue::Array{DefaultsValue(1), DefaultsValue(2)})},
        {"PlayStreak_Nested", DefaultsValue(DefaultsValue::Dictionary{{"b", DefaultsValue(true)}})}}},
      {"null unlocked posts",
       {{"unlocked_posts.json", R"({"unlocked_posts": null})"}},
       {},
       &UnityMigrator::unlockedPosts,
       {{"unlocked_posts", std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new container for each case, so keys and files from one row cannot satisfy or disturb the
    // next.
    LegacySandbox sandbox;
    for (const auto& [name, text] : c.files) sandbox.writeDocument(name, text);
    for (const auto& [key, value] : c.presets) sandbox.defaults().set(key, value);
    // Missing and mistyped entries are not failures: the step has to end normally and simply leave
    // the key out or use its default.
    EXPECT_NO_THROW(c.step(sandbox.environment()));
    // Both sides are optionals, so an expected nullopt demands that the key is absent; a stored
    // false, 0 or empty list would not match.
    for (const auto& [key, value] : c.expected) EXPECT_EQ(sandbox.defaults().object(key), value) << key;
  }
}

// Covers the loader on its own, through one file name, so that the cases differ only in what lies
// at that path.
TEST(UnityMigratorPhaseOne, LoadersRaiseTheirCodesAndAcceptOnlyPlainFilesInsideDocuments) {
  struct LoaderCase {
    const char* name;
    // A function and not a text, because some cases need a folder or a link at the path.
    std::function<void(LegacySandbox&)> arrange;
    std::int64_t code;
    std::string message;
  };
  const LoaderCase cases[] = {
      {"bare value", [](LegacySandbox& s) { s.writeDocument("Gifts.json", "42"); }, 1002, "Invalid JSON in Gifts.json"},
      {"array", [](LegacySandbox& s) { s.writeDocument("Gifts.json", "[1]"); }, 1003,
       "Unexpected JSON shape in Gifts.json"},
      {"folder", [](LegacySandbox& s) { std::filesystem::create_directories(s.documents() / "Gifts.json"); }, 1001,
       "Could not read Gifts.json"},
      {"link to a file inside",
       [](LegacySandbox& s) {
         // The target is relative and exists inside Documents, so the link resolves to a readable,
         // valid object. It is refused for being a link.
         s.writeDocument("real.json", "{}");
         std::filesystem::create_symlink("real.json", s.documents() / "Gifts.json");
       },
       1001, "Could not read Gifts.json"},
      {"over 16 MB",
       [](LegacySandbox& s) {
         // The text around the x characters adds 9 bytes, so the file exceeds the limit by 9. It
         // is valid JSON, which leaves the size as the only reason to refuse it.
         s.writeDocument("Gifts.json", "{\"a\": \"" + std::string(UnityMigrator::kMaxLegacyFileBytes, 'x') + "\"}");
       },
       1001, "Could not read Gifts.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LegacySandbox sandbox;
    c.arrange(sandbox);
    // Caught by hand because the domain, code and description all have to be checked. The line
    // after the call turns a normal return into a failure.
    try {
      UnityMigrator::loadLegacyJSON(sandbox.environment(), "Gifts.json");
      ADD_FAILURE() << "no error";
    } catch (const ReportedErrorException& e) {
      EXPECT_EQ(e.error().domain, "com.velloro.dotwell.unity-migration");
      EXPECT_EQ(e.error().code, c.code);
      EXPECT_EQ(e.error().description, c.message);
    }
  }
  LegacySandbox sandbox;
  // A file that does not exist is no error: the loader returns nothing, which is how steps can
  // tell "no old data" from "unreadable old data".
  EXPECT_EQ(UnityMigrator::loadLegacyJSON(sandbox.environment(), "Gifts.json"), std::nullopt);
}

// Builds a queue of a failure, a malformed entry and a success, then tries to send it without and
// with a sender.
TEST(UnityMigratorPhaseOne, TelemetryDropsMalformedEntriesAndWaitsForASender) {
  LegacySandbox sandbox;
  auto env = sandbox.environment();
  const auto error = UnityMigrator::makeError(1002, "Invalid JSON in x.json");
  UnityMigrator::recordStepTelemetry(env, 1, "bonus", &error);
  auto list = sandbox.telemetry();
  // This entry lacks "success", so it cannot be reported as either outcome. It sits between two
  // good entries to show that the one behind it is still sent.
  list.emplace_back(DefaultsValue::Dictionary{{"phase", DefaultsValue("1")}, {"step", DefaultsValue("coins")}});
  sandbox.defaults().set(UnityMigrator::kPendingTelemetryKey, DefaultsValue(list));
  // A null error records a success. Appending must keep the two entries already in the list,
  // including the malformed one.
  UnityMigrator::recordStepTelemetry(env, 2, "projects", nullptr);

  sandbox.senderInstalled = false;
  // The Environment is built again because the flag is read when it is built; env from above would
  // still have a sender. Without one, all three entries must stay queued.
  UnityMigrator::sendPendingTelemetry(sandbox.environment());
  EXPECT_EQ(sandbox.telemetry().size(), 3u);

  sandbox.senderInstalled = true;
  UnityMigrator::sendPendingTelemetry(sandbox.environment());
  // Two of the three entries are sent. The malformed one is dropped without a report, and the key
  // is removed with it, so it cannot come back at the next launch.
  ASSERT_EQ(sandbox.sender().reports.size(), 2u);
  EXPECT_EQ(sandbox.sender().reports[0].kind, "unity_migration_step_failed");
  // The report carries the domain and the numeric code but not the error's description, which
  // holds the file name.
  EXPECT_EQ(sandbox.sender().reports[0].content,
            R"({"phase":"1","step":"bonus","error_domain":"com.velloro.dotwell.unity-migration","error_code":1002})");
  EXPECT_EQ(sandbox.sender().reports[1].content, R"({"phase":"2","step":"projects"})");
  EXPECT_FALSE(sandbox.defaults().object(UnityMigrator::kPendingTelemetryKey));

  // A stored value that is not a list of dictionaries is started over.
  sandbox.defaults().set(UnityMigrator::kPendingTelemetryKey, DefaultsValue("junk"));
  UnityMigrator::recordStepTelemetry(env, 1, "coins", nullptr);
  // telemetry() shows a value that is not an array as an empty list, so a size of 1 proves that
  // "junk" was really replaced by a new list.
  EXPECT_EQ(sandbox.telemetry().size(), 1u);
}

}  // namespace
}  // namespace dotwell
