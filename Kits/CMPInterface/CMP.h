#pragma once
// The consent interface the advertising facade talks to: the readers of the TCF v2 values the
// consent-management SDK stores in user defaults, the events a consent run emits, and the
// consent adapter's operations.
//
// The event types are the publishing kits' `AdEventType` table (one table): the facade's event
// handler hands them to `AdsEventDelegate::sendAdsEvent`, which names them.
#include <Logger/AdsEventDelegate.h>

#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class UserDefaults;
}
namespace platform::ui {
class ViewController;
}

namespace orvik {

enum class TCFV2Consent { notAvailable = 0, fullConsent = 1, partialConsent = 2, noConsent = 3 };
enum class TCFV2GDPRApplies { notAvailable = 0, gdprApplies = 1, gdprDoesNotApply = 2 };

inline constexpr std::string_view kPurposeConsentsKey = "IABTCF_PurposeConsents";
inline constexpr std::string_view kGdprAppliesKey = "IABTCF_gdprApplies";

/// What "IABTCF_PurposeConsents" says: none stored, every purpose (no "0", at least 11
/// characters), some ("1" somewhere), none.
TCFV2Consent readTcfV2Consent(const platform::UserDefaults& defaults);
/// Whether "IABTCF_gdprApplies" is stored and, read as an integer, at least 1.
TCFV2GDPRApplies readTcfV2GDPRApplies(const platform::UserDefaults& defaults);

using CMPEventType = AdEventType;

/// One event of a consent run.
struct CMPEvent {
  CMPEventType type = CMPEventType::popupDisplay;
  /// On the five popup events only.
  std::optional<std::string> mediationId{};
  /// On the nine SDK-step events only.
  std::optional<std::string> attemptId{};
  std::optional<std::int64_t> timeSinceInfoUpdateStart{};
  std::optional<std::int64_t> timeSinceConsentFormLoadStart{};
  std::optional<std::int64_t> timeSinceConsentFormShowStart{};
  /// On the three failure events only.
  std::optional<std::string> errorMessage{};

  bool operator==(const CMPEvent&) const = default;
};

/// Told synchronously, on the main run loop, once per event in the order of the run.
class CMPEventHandler {
 public:
  virtual ~CMPEventHandler() = default;
  virtual void handleCMPEvent(const CMPEvent& event) = 0;
};

/// The two flags of a consent run.
struct ConsentRunResult {
  /// The consent form was presented and closed in this run.
  bool presented = false;
  /// No purpose consents are stored after the run.
  bool noConsentStored = false;
  bool operator==(const ConsentRunResult&) const = default;
};

/// Main run loop.
class CMP {
 public:
  virtual ~CMP() = default;
  virtual TCFV2Consent tcfV2Consent() const = 0;
  virtual TCFV2GDPRApplies tcfV2GDPRApplies() const = 0;
  /// The consent-settled flag; a new subscriber gets the current value first.
  virtual platform::Publisher<bool> gdprConsentPublisher() const = 0;
  virtual bool isPrivacyOptionsAccessRequired() const = 0;
  /// Never fails.
  virtual platform::Task<ConsentRunResult> askGDPRConsentIfNeeded(
      std::shared_ptr<platform::ui::ViewController> viewController) = 0;
  /// Fails with the SDK's error.
  virtual platform::Task<void> presentPrivacyOptionsForm(
      std::shared_ptr<platform::ui::ViewController> viewController) = 0;
};

}  // namespace orvik
