#pragma once
// The record in which the advertising kit reports one paid ad revenue to its host. Pure value.
#include <optional>
#include <string>

namespace orvik {

struct AdRevenueEvent {
  enum class AdMediation { appLovinMax };

  std::string monetizationNetwork;
  AdMediation mediationNetwork = AdMediation::appLovinMax;
  std::string currencyIso4217Code;
  double eventRevenue = 0;
  std::string adType;
  /// Absent when the ad had no placement (never an empty text).
  std::optional<std::string> placement;
  std::string adUnitId;

  friend bool operator==(const AdRevenueEvent&, const AdRevenueEvent&) = default;
};

}  // namespace orvik
