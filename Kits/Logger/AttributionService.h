#pragma once
// What the SDK needs of the attribution service (implemented by the attribution adapter, which
// its owner wires in): the revenue of one paid ad impression, and where the adapter sends its
// own analytics events.
#include <optional>
#include <string>
#include <string_view>

namespace orvik {

/// One paid ad impression. Pure value.
struct AttributionServiceAdRevenueEvent {
  enum class MediationNetwork { appLovinMax };

  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::appLovinMax;
  std::string currencyIso4217Code;
  double revenue = 0;
  std::string adType;
  std::optional<std::string> placement;
  std::string adUnitId;

  friend bool operator==(const AttributionServiceAdRevenueEvent&, const AttributionServiceAdRevenueEvent&) = default;
};

/// Any thread.
class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void logAdRevenue(const AttributionServiceAdRevenueEvent& event) = 0;
};

/// The attribution adapter's event output. Any thread.
class AttributionEventSender {
 public:
  virtual ~AttributionEventSender() = default;
  virtual void sendEvent(std::string_view type, std::string_view value) = 0;
};

}  // namespace orvik
