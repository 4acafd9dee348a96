/*
 * Turns the consent values stored in user defaults into two enums, reading the store on each call
 * and writing nothing.
 */
#include <CMPInterface/CMP.h>

#include <Platform/Storage/UserDefaults.h>

#include <cmath>

namespace orvik {

TCFV2Consent readTcfV2Consent(const platform::UserDefaults& defaults) {
  const auto text = defaults.string(kPurposeConsentsKey);
  if (!text) return TCFV2Consent::notAvailable;
  // Ten "1"s are too short and fall through to partial; an empty text also has no "0" but ends as
  // noConsent.
  if (text->find('0') == std::string::npos && text->size() >= 11) return TCFV2Consent::fullConsent;
  if (text->find('1') != std::string::npos) return TCFV2Consent::partialConsent;
  return TCFV2Consent::noConsent;
}

TCFV2GDPRApplies readTcfV2GDPRApplies(const platform::UserDefaults& defaults) {
  if (!defaults.object(kGdprAppliesKey)) return TCFV2GDPRApplies::notAvailable;
  return defaults.integer(kGdprAppliesKey) >= 1 ? TCFV2GDPRApplies::gdprApplies : TCFV2GDPRApplies::gdprDoesNotApply;
}

}  // namespace orvik
