#include "AdsWiring.h"

#include <Platform/Vendors/ConsentFormPanel.h>
#include <Platform/Vendors/ConsentPlatform.h>
#include <Platform/Vendors/MediationSdk.h>

#include <memory>

namespace dotwell {

void composeAds(const std::string& servicesBase) {
  platform::vendors::mediation::MediationSdk::shared().setConfiguration({.adServerUrl = servicesBase});
  if (auto consent = std::dynamic_pointer_cast<platform::vendors::ScriptedConsentPlatform>(platform::vendors::ConsentPlatform::shared())) {
    consent->setConfiguration({.infoServerUrl = servicesBase});
    consent->setPresenter(platform::vendors::ConsentFormPanel::presenter());
  }
}

}  // namespace dotwell
