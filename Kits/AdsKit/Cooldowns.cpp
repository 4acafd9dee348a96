/*
 * Decides whether an ad type is in cooldown from the install date and the last display date of
 * each type. Registering a display stamps the shared clock's time and goes through the storage,
 * which updates its map in memory and rewrites the encoded copy in user defaults. The cooldown
 * check reads only that map, which is filled from user defaults once, at construction.
 */
#include <AdsKit/Cooldowns.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>

namespace orvik {
namespace {

// The texts are part of the stored format: after a change to one, dates saved under the old text
// are skipped on reading and that type's cooldown is lifted. Both conversions search this table,
// so a new type needs a row here.
constexpr std::array<std::pair<AdvertisingPlacementType, std::string_view>, 5> kCooldownTypeTexts{{
    {AdvertisingPlacementType::interstitial, "interstitial"},
    {AdvertisingPlacementType::reward, "reward"},
    {AdvertisingPlacementType::banner, "banner"},
    {AdvertisingPlacementType::native, "native"},
    {AdvertisingPlacementType::appOpen, "app_open"},
}};

// 2001-01-01 00:00:00 UTC, the reference date of the stored numbers.
constexpr std::chrono::seconds kReferenceDateSinceEpoch{978307200};

double secondsSinceReference(std::chrono::system_clock::time_point date) {
  return std::chrono::duration<double>(date.time_since_epoch() - kReferenceDateSinceEpoch).count();
}

// Inverse of secondsSinceReference, down to the system clock's tick: 0 gives the reference date
// itself and 86400 the day after.
std::chrono::system_clock::time_point dateFromReference(double seconds) {
  return std::chrono::system_clock::time_point(kReferenceDateSinceEpoch) +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

double secondsBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

std::string_view toString(AdvertisingPlacementType type) {
  for (const auto& [value, text] : kCooldownTypeTexts)
    if (value == type) return text;
  // Reached only by a value outside the enumerators, which all have a row.
  return "interstitial";
}

std::optional<AdvertisingPlacementType> advertisingPlacementTypeFromString(std::string_view text) {
  for (const auto& [value, name] : kCooldownTypeTexts)
    if (name == text) return value;
  return std::nullopt;
}

// Converts by number, so the two enums must keep matching values; reordering one alone would apply
// another type's cooldown.
AdvertisingPlacementType placementType(AdsKitAdType type) {
  return static_cast<AdvertisingPlacementType>(static_cast<int>(type));
}

// Pairs come out in enumerator order, as in ["interstitial",700000000.0,"app_open",700000060.5].
std::string encodeCooldownDates(const CooldownDates& dates) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& [type, date] : dates) {
    array.push_back(toString(type));
    array.push_back(secondsSinceReference(date));
  }
  return array.dump();
}

CooldownDates decodeCooldownDates(std::string_view bytes) {
  CooldownDates dates;
  // With exceptions off, a parse failure yields a discarded value, which is not an array and so
  // ends in the empty result below.
  const auto array = nlohmann::json::parse(bytes, nullptr, false);
  if (!array.is_array() || array.size() % 2 != 0) return {};
  // Keys sit at even indexes and dates at odd ones. If a type occurs twice, the later pair wins.
  for (std::size_t i = 0; i + 1 < array.size(); i += 2) {
    const auto& key = array[i];
    const auto& value = array[i + 1];
    // Unlike an unknown key, a key that is not text or a date that is not a finite number rejects
    // everything, including pairs already decoded.
    if (!key.is_string() || !value.is_number() || !std::isfinite(value.get<double>())) return {};
    // A pair whose key this version does not know is skipped and the others are kept: failing
    // the whole map over it would lose every stored date and lift every cooldown at once.
    if (auto type = advertisingPlacementTypeFromString(key.get<std::string>()))
      dates[*type] = dateFromReference(value.get<double>());
  }
  return dates;
}

CooldownDataStorageUserDefaults::CooldownDataStorageUserDefaults(platform::UserDefaults& userDefaults)
    : userDefaults_(userDefaults) {
  // A stored date is kept even when it lies after now (the clock was moved back): app-open ads
  // then wait until the day count reaches the minimum again.
  if (const auto stored = userDefaults_.date(kInstallDateKey)) {
    installDate_ = *stored;
  } else {
    installDate_ = platform::Clock::shared().now();
    userDefaults_.setDate(kInstallDateKey, installDate_);
  }
  if (auto data = userDefaults_.data(kLastDisplayedAdDatesKey))
    dates_ = decodeCooldownDates(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

void CooldownDataStorageUserDefaults::setLastDisplayedAdDate(AdvertisingPlacementType type,
                                                             std::chrono::system_clock::time_point date) {
  // The map is changed first because the stored text is made from it.
  dates_[type] = date;
  const auto text = encodeCooldownDates(dates_);
  userDefaults_.setData(kLastDisplayedAdDatesKey, platform::DefaultsValue::Data(text.begin(), text.end()));
}

CooldownManagerImpl::CooldownManagerImpl(std::shared_ptr<CooldownDataStorage> storage,
                                         AdsKitConfiguration configuration)
    : storage_(std::move(storage)), configuration_(std::move(configuration)) {}

// A type without a display date is not delayed. The comparison is strict: with a delay of 30
// seconds, an age of 29.9 is within it and 30 is not. A display date after `now` gives a negative
// age, which also counts as within that delay.
bool CooldownManagerImpl::withinDelay(AdvertisingPlacementType type, std::chrono::system_clock::time_point now) const {
  const auto& dates = storage_->lastDisplayedAdDates();
  const auto found = dates.find(type);
  return found != dates.end() && secondsBetween(found->second, now) < configuration_.minDelayBetweenInterstitials;
}

bool CooldownManagerImpl::isInCooldown(AdvertisingPlacementType type) const {
  // Read once, so that all checks below judge the same instant.
  const auto now = platform::Clock::shared().now();
  switch (type) {
    case AdvertisingPlacementType::reward:
    case AdvertisingPlacementType::banner:
    case AdvertisingPlacementType::native:
      return false;
    case AdvertisingPlacementType::appOpen: {
      // Calendar days in the user's zone, so a clock change does not move the day boundary.
      if (platform::wholeDaysBetween(storage_->installDate(), now) < configuration_.minDaysBeforeAppOpen) return true;
      // The delay configured for interstitials also spaces app-open ads.
      return withinDelay(AdvertisingPlacementType::appOpen, now);
    }
    case AdvertisingPlacementType::interstitial:
      // An interstitial waits after an app-open ad too, while the app-open case above takes no
      // account of interstitials.
      return withinDelay(AdvertisingPlacementType::appOpen, now) ||
             withinDelay(AdvertisingPlacementType::interstitial, now);
  }
  return false;
}

// Stores a date for whatever type is passed, though isInCooldown consults only those of
// interstitial and app-open ads.
void CooldownManagerImpl::registerDisplay(AdvertisingPlacementType type) {
  storage_->setLastDisplayedAdDate(type, platform::Clock::shared().now());
}

}  // namespace orvik
