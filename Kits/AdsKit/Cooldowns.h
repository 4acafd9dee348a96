#pragma once
// Whether a full-screen ad may be shown now: interstitials are spaced out, app-open ads wait for
// a number of days after the first launch and for a delay after the previous app-open ad. The last
// display date of each type and the first-launch date live in user defaults.
//
// Main run loop.
#include <AdsKit/AdsKitTypes.h>

#include <Platform/Storage/UserDefaults.h>

#include <chrono>
#include <map>
#include <optional>
#include <string_view>

namespace orvik {

/// The cooldown key; encoded as its raw value.
enum class AdvertisingPlacementType { interstitial, reward, banner, native, appOpen };
std::string_view toString(AdvertisingPlacementType type);
std::optional<AdvertisingPlacementType> advertisingPlacementTypeFromString(std::string_view text);
AdvertisingPlacementType placementType(AdsKitAdType type);

inline constexpr std::string_view kInstallDateKey = "OrvikAdvertising_installDate";
inline constexpr std::string_view kLastDisplayedAdDatesKey = "OrvikAdvertising_lastDisplayedAdDates";

using CooldownDates = std::map<AdvertisingPlacementType, std::chrono::system_clock::time_point>;

/// The flat JSON array the dates are stored as: raw value, seconds since 2001-01-01 UTC, …
std::string encodeCooldownDates(const CooldownDates& dates);
/// Garbage reads as empty; a pair with an unknown key is skipped and the rest kept.
CooldownDates decodeCooldownDates(std::string_view bytes);

class CooldownDataStorage {
 public:
  virtual ~CooldownDataStorage() = default;
  virtual std::chrono::system_clock::time_point installDate() const = 0;
  virtual const CooldownDates& lastDisplayedAdDates() const = 0;
  virtual void setLastDisplayedAdDate(AdvertisingPlacementType type, std::chrono::system_clock::time_point date) = 0;
};

class CooldownDataStorageUserDefaults final : public CooldownDataStorage {
 public:
  /// Reads both keys; writes the install date (now) when there is none.
  explicit CooldownDataStorageUserDefaults(platform::UserDefaults& userDefaults);
  std::chrono::system_clock::time_point installDate() const override { return installDate_; }
  const CooldownDates& lastDisplayedAdDates() const override { return dates_; }
  /// Writes the whole map at once.
  void setLastDisplayedAdDate(AdvertisingPlacementType type, std::chrono::system_clock::time_point date) override;

 private:
  std::chrono::system_clock::time_point installDate_;
  platform::UserDefaults& userDefaults_;
  CooldownDates dates_;
};

class CooldownManager {
 public:
  virtual ~CooldownManager() = default;
  virtual bool isInCooldown(AdvertisingPlacementType type) const = 0;
  virtual void registerDisplay(AdvertisingPlacementType type) = 0;
};

class CooldownManagerImpl final : public CooldownManager {
 public:
  CooldownManagerImpl(std::shared_ptr<CooldownDataStorage> storage, AdsKitConfiguration configuration);
  bool isInCooldown(AdvertisingPlacementType type) const override;
  void registerDisplay(AdvertisingPlacementType type) override;

 private:
  bool withinDelay(AdvertisingPlacementType type, std::chrono::system_clock::time_point now) const;
  std::shared_ptr<CooldownDataStorage> storage_;
  AdsKitConfiguration configuration_;
};

}  // namespace orvik
