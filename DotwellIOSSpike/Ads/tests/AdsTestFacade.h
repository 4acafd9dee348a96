#pragma once
// Starts the advertising facade over a test's mediation, with the tracking answer already known,
// for the placement and banner tests.
#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/Vendors/ConsentPlatform.h>

#include <memory>

namespace dotwell::ads_test {

class SilentAdvertisingSink final : public orvik::AdvertisingEventSink {
 public:
  void forwardAdvertisingEvent(const std::string&, const nlohmann::json&) override {}
  orvik::AdvertisingEventDelegate* adEventsForwarder() override { return nullptr; }
};

inline void startScriptedFacade(std::shared_ptr<orvik::AdsMediation> mediation, platform::UserDefaults& defaults,
                                std::optional<std::function<bool(orvik::AdsKitAdType)>> advertisingSwitch, int attStatus) {
  orvik::AdvertisingEnvironment e;
  e.readConfiguration = [] { return std::optional<std::string>("{}"); };
  e.makeMediation = [mediation](const orvik::AdvertisingConfiguration&) { return mediation; };
  e.eventSink = std::make_shared<SilentAdvertisingSink>();
  e.userDefaults = &defaults;
  e.consentPlatform = std::make_shared<platform::vendors::ScriptedConsentPlatform>(defaults);
  e.isAttDetermined = [] { return true; };
  e.attAuthorizationStatus = [attStatus] { return attStatus; };
  e.installationId = [] { return std::string("i"); };
  e.appId = [] { return std::string("a"); };
  orvik::OrvikAdvertising::initialize(std::move(advertisingSwitch), nullptr, e);
}

}  // namespace dotwell::ads_test
