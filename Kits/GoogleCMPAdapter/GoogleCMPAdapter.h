#pragma once
// The consent adapter over the consent-management SDK: one consent run asks the SDK for an
// information update, reads the consent status, loads and presents the form when consent is
// required, and reports every step as a `CMPEvent`. A failed step ends the run; the run itself
// never fails and always marks the consent question settled, so ads are never blocked by it.
//
// The SDK's update and form load are each raced against 3 seconds of the shared clock; the
// loser is cancelled, and no thread waits meanwhile.
//
// Main run loop.
#include <CMPInterface/CMP.h>

#include <Platform/Core/PublisherOperators.h>
#include <Platform/Vendors/ConsentPlatform.h>

#include <memory>
#include <string>

namespace orvik {

/// Thrown when a timed SDK step did not finish in time; its event message is
/// "manual_timeout_triggered".
class ManualTimeOutError : public std::runtime_error {
 public:
  ManualTimeOutError() : std::runtime_error("manual_timeout_triggered") {}
};

/// `task`'s value, or ManualTimeOutError once `seconds` of the shared clock have passed (at once
/// for 0 or less, without starting the task); the task is then cancelled.
platform::Task<void> runWithTimeout(double seconds, platform::Task<void> task);

class GoogleCMPAdapter final : public CMP {
 public:
  /// `defaults` holds the TCF values (the standard defaults in the app); `sdk` is the SDK (the
  /// shared one unless given).
  GoogleCMPAdapter(std::shared_ptr<CMPEventHandler> eventHandler, std::string mediationId,
                   platform::UserDefaults& defaults, std::shared_ptr<platform::vendors::ConsentPlatform> sdk = nullptr);

  TCFV2Consent tcfV2Consent() const override { return readTcfV2Consent(defaults_); }
  TCFV2GDPRApplies tcfV2GDPRApplies() const override { return readTcfV2GDPRApplies(defaults_); }
  platform::Publisher<bool> gdprConsentPublisher() const override { return gdprConsentSubject_.publisher(); }
  bool isPrivacyOptionsAccessRequired() const override;
  platform::Task<ConsentRunResult> askGDPRConsentIfNeeded(
      std::shared_ptr<platform::ui::ViewController> viewController) override;
  platform::Task<void> presentPrivacyOptionsForm(std::shared_ptr<platform::ui::ViewController> viewController) override;

 private:
  platform::Task<bool> runSteps(std::shared_ptr<platform::ui::ViewController> viewController, std::string attemptId);
  void emit(CMPEvent event) const;

  platform::CurrentValueSubject<bool> gdprConsentSubject_{false};
  std::shared_ptr<CMPEventHandler> eventHandler_;
  std::string mediationId_;
  platform::UserDefaults& defaults_;
  std::shared_ptr<platform::vendors::ConsentPlatform> sdk_;
};

}  // namespace orvik
