#pragma once
// The revenue of a paid ad impression goes to the attribution service unchanged; the attribution
// adapter adds its own parameters ("ad_type", "ad_unit", "placement") on its side.
#include <AttributionServiceInterface/AttributionService.h>

namespace orvik {

/// Any thread.
inline void sendAdRevenueEvent(AttributionService& attributionService, const AttributionServiceAdRevenueEvent& event) {
  attributionService.logAdRevenue(event);
}

}  // namespace orvik
