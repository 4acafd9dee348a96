// The readers of the stored TCF values.
#include <CMPInterface/CMP.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(TCFReaders, PurposeConsents) {
  struct Case {
    std::optional<std::string> stored;
    TCFV2Consent consent;
  };
  // The cases sit around the limit of 11 characters: eleven "1"s are full, ten are partial, and
  // ten plus a "0" reach the length but fail on the zero. A stored empty text counts as no
  // consent, not as unavailable.
  const Case cases[] = {
      {std::string(11, '1'), TCFV2Consent::fullConsent},
      {std::string(10, '1'), TCFV2Consent::partialConsent},
      {std::string(10, '1') + "0", TCFV2Consent::partialConsent},
      {std::string("0000"), TCFV2Consent::noConsent},
      {std::string(""), TCFV2Consent::noConsent},
      {std::nullopt, TCFV2Consent::notAvailable},
  };
  for (const auto& c : cases) {
    // A new folder and store for each case, so the last one, which writes nothing, cannot find an
    // earlier value.
    platform::test::TempDir dir;
    platform::UserDefaults defaults("tcf", dir.path());
    if (c.stored) defaults.setString(kPurposeConsentsKey, *c.stored);
    EXPECT_EQ(readTcfV2Consent(defaults), c.consent) << c.stored.value_or("<none>");
  }
}

TEST(TCFReaders, GdprApplies) {
  platform::test::TempDir dir;
  platform::UserDefaults defaults("tcf", dir.path());
  // Has to come before the first write, since the key is never removed afterwards.
  EXPECT_EQ(readTcfV2GDPRApplies(defaults), TCFV2GDPRApplies::notAvailable);
  defaults.setInteger(kGdprAppliesKey, 1);
  EXPECT_EQ(readTcfV2GDPRApplies(defaults), TCFV2GDPRApplies::gdprApplies);
  defaults.setInteger(kGdprAppliesKey, 0);
  EXPECT_EQ(readTcfV2GDPRApplies(defaults), TCFV2GDPRApplies::gdprDoesNotApply);
}

}  // namespace
}  // namespace orvik
