// The steps of phase one: settings and progress from the old files and keys into this
// generation's user-defaults keys, and the old account into the credential store.
#include <Saves/Import/UnityMigrator.h>

#include <Saves/Import/ImportLog.h>
#include <Saves/Import/LegacyFiles.h>

#include <AccountKit/AccountKitStorageImpl.h>
#include <BoardModel/TileTextureDef.h>
#include <Content/AICredits.h>
#include <Content/AIGenerationModel.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/LogExcerpt.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

namespace dotwell::UnityMigrator {

namespace {

using legacy_files::jsonBool;
using legacy_files::jsonInteger;
using legacy_files::jsonMember;
using legacy_files::jsonText;
using platform::DefaultsValue;

// Keys of other subsystems that the import fills. Each keeps its owner's name and type.
constexpr std::string_view kInstallationIdKey = "com.orvik.psdk.installationId";
constexpr std::string_view kOnboardingShownKey = "OrvikOnboardingShown";
constexpr std::string_view kCatalogDisplayedOnceKey = "catalog_displayed_once";
constexpr std::string_view kGiftsDateKey = "Gifts_Date";
constexpr std::string_view kGiftsTimeRemainingKey = "Gifts_TimeRemaining";
constexpr std::string_view kGiftsUnlockedKey = "Gifts_UnlockedGifts";
constexpr std::string_view kWheelLastShownKey = "wheel_last_shown";
constexpr std::string_view kEventLastPlayedKey = "event_last_played";
constexpr std::string_view kWasSignedInKey = "unity_was_signed_in";
constexpr std::string_view kLocalCoinsKey = "ledger_local_coins";
constexpr std::string_view kBonusKey = "bonus_save";
constexpr std::string_view kFeatureDiscoveryKey = "FeatureDiscovery";
constexpr std::string_view kUnlockedPostsKey = "unlocked_posts";
constexpr std::string_view kUnlockedMusicKey = "unlocked_music";
constexpr std::string_view kUnlockedTexturesKey = "unlocked_pixel_textures";

// Old keys.
constexpr std::string_view kOldTextureKey = "PixelTextureManager_LastSelected";
constexpr std::string_view kOldHapticsKey = "haptics_kit_enabled";
constexpr std::string_view kOldMusicKey = "AudioManager_MusicEnabled";
constexpr std::string_view kOldSfxKey = "AudioManager_SfxEnabled";
// Matches keys such as "Achievements_AchievementX", but not "Achievements_Stars" or
// "Achievements_CollectedStars", which the achievements step writes.
constexpr std::string_view kOldAchievementPrefix = "Achievements_Achievement";

// A value of any type counts as present, so steps that ask this first do not overwrite a value
// stored under another type.
bool absent(const Environment& env, std::string_view key) { return !env.defaults->object(key).has_value(); }

// The length test must come first: for a shorter text the subtraction would wrap round and substr
// would throw.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The account's tokens leave the old file once the credential store holds them, or the secrets
// would stay readable in a plain file for good: the file is rewritten without them (atomically),
// every other member kept in its order.
void removeTokensFromAccountFile(const Environment& env) {
  // Nothing escapes from here: the account is already in the credential store, so a failed rewrite
  // must not fail the step.
  try {
    const auto text = legacy_files::readDocument(env.documents, "Account.json", kMaxLegacyFileBytes);
    if (!text) return;
    // The ordered variant is what keeps the members in file order; plain nlohmann::json would sort
    // them by key.
    auto document = nlohmann::ordered_json::parse(*text);
    // at() throws when a member is missing, which ends in the handler below with the file
    // untouched.
    auto& token = document.at("user").at("token");
    token.erase("access_token");
    token.erase("refresh_token");
    platform::writeFileAtomically(env.documents / "Account.json", platform::json::write(document));
    importLog().info("[UnityMigrator] old account tokens removed from Account.json");
  } catch (const std::exception&) {
    // The error's text could quote the file: only the fact is logged.
    importLog().error("[UnityMigrator] old account tokens could not be removed from Account.json");
  }
}

}  // namespace

// Fills only keys that are still absent, so repeated runs do not replace values this generation
// has since recorded.
void crashlyticsContext(const Environment& env) {
  const auto file = loadLegacyJSON(env, kApplicationDataFile);
  if (!file) return;
  static constexpr std::pair<std::string_view, std::string_view> kPairs[] = {
      {"install_date", CrashContext::kInstallDateKey},
      {"install_version", CrashContext::kInstallVersionKey},
      {"last_launch_app_version", CrashContext::kLastLaunchVersionKey},
      {"last_launch_date", CrashContext::kLastLaunchDateKey},
  };
  for (const auto& [entry, target] : kPairs) {
    if (!absent(env, target)) continue;
    if (auto text = jsonText(*file, entry)) env.defaults->setString(target, std::move(*text));
  }
  // identity makes the same check on the same key, so whichever step runs first supplies the count
  // and the other leaves it.
  if (absent(env, CrashContext::kLaunchCountKey))
    if (const auto launches = jsonInteger(*file, "nb_app_launch"))
      env.defaults->setInteger(CrashContext::kLaunchCountKey, *launches);
}

void achievementsV1Repair(const Environment& env) {
  // A copy is walked because the loop adds and removes keys in the live defaults.
  const DefaultsValue::Dictionary snapshot = env.defaults->dictionaryRepresentation();
  std::int64_t failed = 0;
  for (const auto& [key, value] : snapshot) {
    if (!key.starts_with(kOldAchievementPrefix) || endsWith(key, "_Value") || endsWith(key, "_Collected")) continue;
    const auto text = value.stringValue();
    // Only texts that contain the quoted name "Milestones" are treated as old payloads; other
    // values under the prefix stay as they are.
    if (!text || text->find("\"Milestones\"") == std::string::npos) continue;
    // "Achievements_AchievementX" gives "AchievementX", the form of id that the achievements step
    // takes from its file.
    const std::string id = key.substr(13);  // without "Achievements_"
    try {
      importAchievementPayload(env, id, *text);
    } catch (const std::exception&) {
      // The key of a failed payload is not removed, so a later run can try it again, and the loop
      // goes on to the others.
      ++failed;
      continue;
    }
    // Removed only after the import returned, or a failed import would lose the only copy.
    env.defaults->remove(key);
    importLog().info("[UnityMigrator] repaired v1 achievement payload for {}", id);
  }
  if (failed > 0) throwError(1004, "Invalid legacy achievement payloads: " + std::to_string(failed));
}

// The old setting is a texture id, the new one its position in TileTextureDef::all(): the third
// texture is stored as 2. Reordering that list would change what a stored index means. An id not
// in the list stores nothing, and the step still succeeds.
void pixelTexture(const Environment& env) {
  if (!absent(env, TileTextureDef::kStoredIndexKey)) return;
  const auto selected = env.defaults->string(kOldTextureKey);
  if (!selected || selected->empty()) return;
  const auto& all = TileTextureDef::all();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].id != *selected) continue;
    env.defaults->setInteger(TileTextureDef::kStoredIndexKey, static_cast<std::int64_t>(i));
    importLog().info("[UnityMigrator] selected pixel texture carried over: {} -> index {}", *selected, i);
    return;
  }
}

void shortEventTiers(const Environment& env) {
  const auto file = loadLegacyJSON(env, "short_events.json");
  if (!file) return;
  const auto eventId = jsonText(*file, "event_id");
  if (!eventId || eventId->empty()) return;
  const std::string tiersKey = "event_tiers_" + *eventId;
  // Any existing list, even an empty one, means this event already has a record here, so it wins
  // over the old file.
  if (env.defaults->array(tiersKey)) return;
  DefaultsValue::Array tiers;
  std::string listed;
  static constexpr std::string_view kTierEntries[] = {"tier_one_reward_collected", "tier_two_reward_collected",
                                                      "tier_three_reward_collected"};
  // Tiers are stored counting from 0: with tiers one and three collected and two not, the list is
  // [0, 2].
  for (std::int64_t tier = 0; tier < 3; ++tier) {
    // Comparing with true, not testing the optional itself, skips entries that are missing as well
    // as those that are false.
    if (jsonBool(*file, kTierEntries[tier]) != true) continue;
    tiers.emplace_back(tier);
    listed += (listed.empty() ? "" : ", ") + std::to_string(tier);
  }
  // Stored even when no tier was collected; the empty list then stops a later run at the check
  // above.
  env.defaults->set(tiersKey, DefaultsValue(std::move(tiers)));
  env.defaults->setString(kEventLastPlayedKey, *eventId);
  importLog().info("[UnityMigrator] short-event tiers carried over for {}: [{}]", *eventId, listed);
}

void haptics(const Environment& env) {
  // Acts only when the new setting is absent and the old one exists, so a choice made in this
  // generation is kept and a missing old key is not read as off.
  if (!absent(env, SettingsStore::kHapticsKey.name) || absent(env, kOldHapticsKey)) return;
  // The old setting is an integer: 1 is on, everything else is off.
  env.defaults->setBool(SettingsStore::kHapticsKey.name, env.defaults->integer(kOldHapticsKey) == 1);
}

void identity(const Environment& env) {
  const auto file = loadLegacyJSON(env, kApplicationDataFile);
  if (!file) return;
  if (auto installId = jsonText(*file, "install_id");
      installId && !installId->empty() && !env.defaults->string(kInstallationIdKey))
    env.defaults->setString(kInstallationIdKey, std::move(*installId));
  // Zero or a negative time counts as not completed. The two flags are only ever set to true here,
  // so an old file cannot bring the onboarding back.
  if (const auto onboarded = jsonInteger(*file, "onboarding_completed_at"); onboarded && *onboarded > 0) {
    env.defaults->setBool(kOnboardingShownKey, true);
    env.defaults->setBool(kCatalogDisplayedOnceKey, true);
  }
  if (absent(env, CrashContext::kLaunchCountKey))
    if (const auto launches = jsonInteger(*file, "nb_app_launch"))
      env.defaults->setInteger(CrashContext::kLaunchCountKey, *launches);
  // A different key from the install date that crashlyticsContext fills from the same entry, and
  // one that is written without asking whether it is already set.
  if (auto installDate = jsonText(*file, "install_date"))
    env.defaults->setString(CrashContext::kGiftsInstallDateKey, std::move(*installDate));
}

// Every needed part is read before anything is written. If the user object, its id or one of the
// two tokens is missing, the step ends without an error and without a trace.
void account(const Environment& env) {
  const auto file = loadLegacyJSON(env, "Account.json");
  if (!file) return;
  const nlohmann::json* user = jsonMember(*file, "user");
  if (!user || !user->is_object()) return;
  const nlohmann::json* token = jsonMember(*user, "token");
  auto userId = jsonText(*user, "id");
  if (!token || !token->is_object() || !userId) return;
  auto accessToken = jsonText(*token, "access_token");
  auto refreshToken = jsonText(*token, "refresh_token");
  if (!accessToken || !refreshToken) return;

  // Written before the credential store is looked at, so it is recorded even when another account
  // is already signed in. Only an explicit false for "is_anonymous" gives true; a missing entry
  // gives false.
  env.defaults->setBool(kWasSignedInKey, jsonBool(*user, "is_anonymous") == false);

  using orvik::account::AccountKitStorageImpl;
  // The key names depend on the environment, so a development run does not touch the production
  // account's items.
  const auto keys = AccountKitStorageImpl::Key::forEnvironment(env.accountEnvironment);
  const auto service = AccountKitStorageImpl::kCredentialService;
  // The refresh token alone marks that an account is present, which is why it is also written last
  // below.
  if (const auto stored = env.credentials->getString(service, keys.refreshToken)) {
    // Someone is signed in already; the old account stays out. When it is this very token (moved
    // by an earlier run whose rewrite failed), the old file still gives it up.
    if (*stored == *refreshToken) removeTokensFromAccountFile(env);
    return;
  }
  // The refresh token goes last: once it is there, the other three are too, and a later run
  // takes the account as moved.
  env.credentials->set(service, keys.accessToken, *accessToken);
  env.credentials->set(service, keys.userId, *userId);
  // An expiry in the distant past makes the moved access token count as expired, so the sign-in
  // rests on the refresh token.
  env.credentials->set(service, keys.accessTokenExpirationDate,
                       AccountKitStorageImpl::formatExpirationDate(AccountKitStorageImpl::distantPast()));
  env.credentials->set(service, keys.refreshToken, *refreshToken);
  importLog().info("[UnityMigrator] old account moved to the credential store");
  // Reached only when all four writes have returned. If one throws, the old file keeps its tokens
  // and the account can still be moved.
  removeTokensFromAccountFile(env);
}

void coins(const Environment& env) {
  // Once a balance exists it is left alone; otherwise a re-run would give back coins already
  // spent.
  if (!absent(env, kLocalCoinsKey)) return;
  const auto file = loadLegacyJSON(env, "Ledger.json");
  if (!file) {
    // The zero is stored on purpose: the key now exists, so a later run stops at the check above.
    env.defaults->setInteger(kLocalCoinsKey, 0);
    return;
  }
  // A missing balance counts as 0 and a negative one is raised to 0: -5 gives 0, 120 stays 120.
  env.defaults->setInteger(kLocalCoinsKey,
                           std::max<std::int64_t>(jsonInteger(*file, "admin_currency_balance").value_or(0), 0));
  // Only logged, not imported. The replace handler keeps text that is not valid UTF-8 from
  // throwing after the balance is stored.
  if (const nlohmann::json* overview = jsonMember(*file, "Overview"))
    importLog().info("[UnityMigrator] ledger overview snapshot: {}",
                     platform::logExcerpt(overview->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

// This loader takes the file's stem, while importStringListFile takes the full name with its
// extension.
void bonus(const Environment& env) { importObjectFile(env, "bonus_save", kBonusKey); }

void featureDiscovery(const Environment& env) {
  importStringListFile(env, "FeatureDiscovery.json", kFeatureDiscoveryKey);
}

void achievements(const Environment& env) {
  const auto file = loadLegacyJSON(env, "Achievements.json");
  if (!file) return;
  if (const auto stars = jsonInteger(*file, "Stars")) env.defaults->setInteger("Achievements_Stars", *stars);
  if (const auto collected = jsonInteger(*file, "CollectedStars"))
    env.defaults->setInteger("Achievements_CollectedStars", *collected);
  std::int64_t failed = 0;
  for (const auto& [key, value] : file->items()) {
    // Each payload is a text inside the JSON file. "Stars" and "CollectedStars" do not match the
    // prefix, so the totals above are not taken for payloads.
    if (!key.starts_with("Achievement") || !value.is_string()) continue;
    try {
      importAchievementPayload(env, key, value.get_ref<const std::string&>());
    } catch (const std::exception&) {
      ++failed;
    }
  }
  // Thrown after the loop: the totals and every valid payload are already stored when the step is
  // reported as failed.
  if (failed > 0) throwError(1004, "Invalid achievement payloads: " + std::to_string(failed));
}

void playStreak(const Environment& env) { importPrefixedFile(env, "PlayStreak"); }

void milestones(const Environment& env) { importPrefixedFile(env, "MilestoneRewards"); }

void gifts(const Environment& env) {
  const auto file = loadLegacyJSON(env, "Gifts.json");
  if (!file) return;
  if (auto date = jsonText(*file, "Date")) {
    env.defaults->setString(kGiftsDateKey, *date);
    // The date text is stored above as it stands, even if it cannot be parsed. The wheel's date
    // needs a real day and is set to the start of that day in the environment's zone, but only if
    // the wheel has no date yet.
    if (const auto day = legacy_files::parseDay(*date); day && absent(env, kWheelLastShownKey))
      env.defaults->setDate(kWheelLastShownKey, platform::startOfDay(*day, env.timeZone));
  }
  if (const auto remaining = jsonInteger(*file, "TimeRemaining"))
    env.defaults->setInteger(kGiftsTimeRemainingKey, *remaining);
  if (const nlohmann::json* unlocked = jsonMember(*file, "UnlockedGifts"); unlocked && unlocked->is_array()) {
    DefaultsValue::Array list;
    for (const auto& element : *unlocked) {
      // One element that is not text drops the whole list instead of storing part of it; the date
      // and remaining time set above stay.
      if (!element.is_string()) return;
      list.emplace_back(element.get<std::string>());
    }
    env.defaults->set(kGiftsUnlockedKey, DefaultsValue(std::move(list)));
  }
}

void unlockedPosts(const Environment& env) {
  const auto file = loadLegacyJSON(env, "unlocked_posts.json");
  if (!file) return;
  const nlohmann::json* entry = jsonMember(*file, "unlocked_posts");
  if (!entry) return;
  // The entry is taken in whatever shape it has, without its nulls. An entry that is itself null
  // writes nothing.
  if (auto value = defaultsValueFromJson(*entry)) env.defaults->set(kUnlockedPostsKey, std::move(*value));
}

void unlockedMusic(const Environment& env) { importStringListFile(env, "unlocked_music.json", kUnlockedMusicKey); }

void unlockedTextures(const Environment& env) {
  importStringListFile(env, "unlocked_pixel_textures.json", kUnlockedTexturesKey);
}

void aiCredits(const Environment& env) {
  const auto file = loadLegacyJSON(env, "AICredits.json");
  if (!file) return;
  if (const auto count = jsonInteger(*file, "count")) env.defaults->setInteger(AICredits::kCountKey.name, *count);
  // The day is stored as the seconds of its start in the environment's zone: 2 January 1970 in UTC
  // gives 86400. A date that cannot be parsed leaves this key alone, though the count is already
  // stored.
  if (const auto date = jsonText(*file, "date"))
    if (const auto day = legacy_files::parseDay(*date))
      env.defaults->setReal(AICredits::kDayKey.name, platform::unixSeconds(platform::startOfDay(*day, env.timeZone)));
}

void aiPending(const Environment& env) {
  const auto file = loadLegacyJSON(env, "ai_generation.json");
  if (!file) return;
  const nlohmann::json* pending = jsonMember(*file, "pending_generations");
  // An empty list returns here, so it does not overwrite records stored under the new key.
  if (!pending || !pending->is_array() || pending->empty()) return;
  // All elements are checked before any is converted: a single one that is not an object rejects
  // the list.
  for (const auto& element : *pending)
    if (!element.is_object()) return;
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const auto& element : *pending) {
    const auto id = jsonText(element, "generation_id");
    // Without an id the record is left out, whereas a missing prompt only becomes empty text. If
    // no element has an id, an empty JSON array is stored.
    if (!id) continue;
    records.push_back({{"id", *id}, {"prompt", jsonText(element, "prompt").value_or("")}});
  }
  // The serialiser's own error (text that is not UTF-8) ends the step.
  const std::string bytes = platform::json::write(records);
  // Stored as raw bytes of JSON text, not as a string value, so a reader has to ask for data.
  env.defaults->setData(AIGenerationModel::kPendingKey, DefaultsValue::Data(bytes.begin(), bytes.end()));
}

// Unlike haptics, this does not look at the new keys: whenever the step runs, an old setting that
// exists replaces the current one. Music and effects are handled separately, and a missing old key
// leaves its setting alone.
void audioPrefs(const Environment& env) {
  if (!absent(env, kOldMusicKey))
    env.defaults->setBool(SettingsStore::kMusicKey.name, env.defaults->integer(kOldMusicKey) == 1);
  if (!absent(env, kOldSfxKey))
    env.defaults->setBool(SettingsStore::kSfxKey.name, env.defaults->integer(kOldSfxKey) == 1);
}

}  // namespace dotwell::UnityMigrator
