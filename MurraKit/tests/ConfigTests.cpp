// The configuration values: defaults, equality by value and providers by identity, text forms
// that never show a token, and the origins the token may go to.
#include <v2/config/MurraConfig.h>
#include <v2/config/ServiceBaseUrls.h>

#include <gtest/gtest.h>

namespace murra::v2::config {
namespace {

// Gives each service its own path and each environment its own host, so a mixed-up service or
// environment shows in the resulting text.
class Urls final : public MurraConfig::Network::UrlProvider {
 public:
  // Anything other than PRODUCTION gets the development host.
  std::string base(MurraConfig::App::Environment e) const {
    return e == MurraConfig::App::Environment::PRODUCTION ? "https://prod.example" : "https://dev.example";
  }
  std::string getCreationBaseUrl(MurraConfig::App::Environment e) override { return base(e) + "/creation"; }
  std::string getFeedbacksBaseUrl(MurraConfig::App::Environment e) override { return base(e) + "/feedbacks"; }
  std::string getPerformanceTrackingBaseUrl(MurraConfig::App::Environment e) override { return base(e) + "/perf"; }
  std::string getRecommendationBaseUrl(MurraConfig::App::Environment e) override { return base(e) + "/reco"; }
  std::string getSocialBaseUrl(MurraConfig::App::Environment e) override { return base(e) + "/social"; }
};

TEST(ConfigValues, DefaultsEqualityAndProviderIdentity) {
  EXPECT_EQ(MurraConfig::Network{}.nbMaxDownloadInParallel, 4);
  EXPECT_TRUE(MurraConfig::Data{}.autoCollectGarbageRemoteFiles);
  EXPECT_FALSE(MurraConfig::Data{}.createPatchGenerator);
  EXPECT_EQ(deviceTypeText(MurraConfig::App::DeviceType::IOS), "ios");
  EXPECT_EQ(deviceTypeText(MurraConfig::App::DeviceType::ANDROID), "android");

  MurraConfig::App a{MurraConfig::App::BuildType::DEBUG, MurraConfig::App::DeviceType::IOS,
                     MurraConfig::App::Environment::DEVELOPMENT, "id", "1.0"};
  MurraConfig::App b = a;
  EXPECT_EQ(a, b);
  // Equal values must have equal hashes to work as keys in hashed containers. The reverse is not
  // checked for the changed version, since different values may share a hash.
  EXPECT_EQ(hashOf(a), hashOf(b));
  b.version = "1.1";
  EXPECT_NE(a, b);

  MurraConfig::Network n1;
  MurraConfig::Network n2;
  n1.urlProvider = std::make_shared<Urls>();
  n2.urlProvider = std::make_shared<Urls>();  // behaves alike, another object
  // Providers are compared by pointer: two objects of the same class with the same answers still
  // make the configurations differ. Sharing one object, as below, makes them equal again.
  EXPECT_NE(n1, n2);
  n2.urlProvider = n1.urlProvider;
  EXPECT_EQ(n1, n2);
}

TEST(ConfigValues, TextFormsNeverShowTheTokenValue) {
  const MurraConfig::Network::AccessToken token{"s3cr3t-value", "Bearer"};
  // The whole text is compared, so the type is shown and nothing of the value can slip in.
  EXPECT_EQ(toString(token), "AccessToken(type=Bearer)");
  MurraConfig config;
  config.app.id = "com.velloro.dotwell";
  config.storage.rootDirPath = "/data/murra-kit";
  const std::string text = toString(config);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the text begins with this prefix. The build and device types are the defaults, as the test
  // sets neither.
  EXPECT_EQ(text.rfind("MurraConfig(app=App(buildType=RELEASE, deviceType=IOS", 0), 0u);
  EXPECT_NE(text.find("storage=Storage(rootDirPath=/data/murra-kit)"), std::string::npos);
  EXPECT_NE(text.find("nbMaxDownloadInParallel=4"), std::string::npos);
}

// The provider is asked once for one environment, and the origins are built from its answers, so
// no production address can appear in a development configuration.
TEST(ConfigValues, TokenOriginsAreTheConfiguredServicesOfTheEnvironment) {
  MurraConfig config;
  config.app.environment = MurraConfig::App::Environment::DEVELOPMENT;
  config.network.urlProvider = std::make_shared<Urls>();
  const auto urls = ServiceBaseUrls::ask(*config.network.urlProvider, config.app.environment);
  // Comparing vectors fixes the order as well as the content: the five service addresses, then the
  // separately passed file address. A sixth service would have to be added here on purpose.
  EXPECT_EQ(authorizedBaseUrls(urls, "https://files.dev.example"),
            (std::vector<std::string>{"https://dev.example/social", "https://dev.example/reco",
                                      "https://dev.example/creation", "https://dev.example/feedbacks",
                                      "https://dev.example/perf", "https://files.dev.example"}));
}

}  // namespace
}  // namespace murra::v2::config
