// The attribution-token stand-in: the configured token, or the configured failure.
#include <Platform/Vendors/AdServices.h>
#include <gtest/gtest.h>

namespace platform::vendors {
namespace {

TEST(AdServicesTest, HandsOutTheConfiguredTokenOrFails) {
  AdServices adServices;
  EXPECT_EQ(adServices.attributionToken(), AdServicesConfiguration::kDefaultToken);

  adServices.setConfiguration({"token-123", ""});
  EXPECT_EQ(adServices.attributionToken(), "token-123");

  adServices.setConfiguration({std::nullopt, "no token today"});
  try {
    (void)adServices.attributionToken();
    ADD_FAILURE() << "expected AdServicesError";
  } catch (const AdServicesError& e) {
    EXPECT_STREQ(e.what(), "no token today");
  }
  EXPECT_EQ(adServices.tokenRequestCount(), 3u);

  adServices.reset();
  EXPECT_EQ(adServices.tokenRequestCount(), 0u);
  EXPECT_EQ(adServices.attributionToken(), AdServicesConfiguration::kDefaultToken);
}

}  // namespace
}  // namespace platform::vendors
