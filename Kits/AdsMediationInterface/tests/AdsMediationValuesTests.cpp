// The mediation seam's values: ad type texts and the SDK's load-failure codes.
#include <AdsMediationInterface/AdsMediationError.h>
#include <AdsMediationInterface/AdsMediationValues.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(AdsMediationValues, AdTypeDecodesOnlyItsRawTexts) {
  struct Case {
    const char* text;
    std::optional<AdType> type;
  };
  // Matching is exact and case-sensitive: neither the enumerator's spelling nor the capitals that
  // `upperCaseLabel` makes are read back.
  const Case cases[] = {{"app_open", AdType::appOpen},
                        {"appOpen", std::nullopt},
                        {"reward", AdType::reward},
                        {"REWARD", std::nullopt},
                        {"", std::nullopt}};
  // The text is streamed so that a failure names its row.
  for (const auto& c : cases) EXPECT_EQ(adTypeFromString(c.text), c.type) << c.text;
  EXPECT_EQ(upperCaseLabel(AdType::appOpen), "APP_OPEN");
  EXPECT_EQ(upperCaseLabel(AdType::reward), "REWARD");
}

TEST(AdsMediationValues, SdkCode204IsNoFill) {
  EXPECT_EQ(AdsMediationError::InternalError::fromSdkCode(204), AdsMediationError::InternalError::noFill());
  // A code without a case of its own must keep its number inside `other`, sign included.
  EXPECT_EQ(AdsMediationError::InternalError::fromSdkCode(-1009), AdsMediationError::InternalError::other(-1009));
  // `what()` returns a C string, so the characters have to be compared, not the pointers.
  EXPECT_STREQ(AdsMediationException(AdsMediationError::sdk("No fill")).what(),
               "AdsMediationError.mediationError: No fill");
}

}  // namespace
}  // namespace orvik
