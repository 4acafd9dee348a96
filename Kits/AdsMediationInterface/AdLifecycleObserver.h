#pragma once
// The six callbacks through which a mediation adapter reports the life of each ad: a request, an
// attempt to display, a load, a failed load, an impression and a paid revenue. Called on the
// thread the adapter uses (the main run loop for the adapter of this system).
#include <AdsMediationInterface/AdsMediationValues.h>

#include <string>

namespace orvik {

class AdLifecycleObserver {
 public:
  virtual ~AdLifecycleObserver() = default;
  virtual void didRequestAd(AdType adType, const std::string& adUnitId, const std::string& placement) = 0;
  virtual void willTryToDisplayAd(AdType adType, const std::string& adUnitId, const std::string& placement) = 0;
  virtual void didLoadAd(AdType adType, const std::string& adUnitId, const AdPayload& payload) = 0;
  virtual void didFailToLoadAd(AdType adType, const std::string& adUnitId, const AdErrorPayload& errorPayload) = 0;
  virtual void didRecordImpression(AdType adType, const std::string& adUnitId, const AdPayload& payload) = 0;
  virtual void didPayRevenue(AdType adType, const std::string& adUnitId, const AdPayload& payload,
                             const AdRevenueInfo& revenue) = 0;
};

}  // namespace orvik
