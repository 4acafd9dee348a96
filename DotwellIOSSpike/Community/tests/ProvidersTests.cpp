// What the library gets from the app: base URLs by environment, tokens from the account manager
// answered on the main loop, no remote files, and the publishing-data flags read leniently.
#include <Community/PixelMurraProviders.h>

#include <Content/AccountManager.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

using Dictionary = platform::DefaultsValue::Dictionary;
using platform::DefaultsValue;

// Every row states both expected flags, so a row that sets only one key also shows the other
// keeping its default: false for the environment, an empty string for the token.
TEST(PublishingDataFlagsTest, ReadLenientlyWithTheirDefaults) {
  struct Case {
    const char* name;
    std::optional<Dictionary> info;
    bool production;
    std::string token;
  };
  // A valid "Default" entry is included on purpose: the expected token is still empty, so a
  // dictionary under the token key counts as a wrong type and no region is looked up in it.
  const Dictionary tokens{{"Default", DefaultsValue(std::string("universal"))},
                          {"FR", DefaultsValue(std::string("french"))}};
  // "PROD" next to "preprod" pins down the match: the short upper-case form counts as production,
  // yet a plain search for "prod" inside the text would wrongly accept "preprod".
  const Case cases[] = {
      {"no bundle", std::nullopt, false, ""},
      {"empty", Dictionary{}, false, ""},
      {"Production", Dictionary{{"Environment", DefaultsValue(std::string("Production"))}}, true, ""},
      {"PROD", Dictionary{{"Environment", DefaultsValue(std::string("PROD"))}}, true, ""},
      {"preprod", Dictionary{{"Environment", DefaultsValue(std::string("preprod"))}}, false, ""},
      {"staging", Dictionary{{"Environment", DefaultsValue(std::string("staging"))}}, false, ""},
      {"a number", Dictionary{{"Environment", DefaultsValue(std::int64_t{1})}}, false, ""},
      {"a plain token", Dictionary{{"orvikAppToken", DefaultsValue(std::string("plain"))}}, false, "plain"},
      {"a token of another type", Dictionary{{"orvikAppToken", DefaultsValue(std::int64_t{7})}}, false, ""},
      {"a token table by region", Dictionary{{"orvikAppToken", DefaultsValue(tokens)}}, false, ""},
  };
  for (const auto& c : cases) {
    const auto flags = PublishingDataFlags::read(c.info);
    EXPECT_EQ(flags.isProductionEnvironment, c.production) << c.name;
    EXPECT_EQ(flags.orvikAppToken, c.token) << c.name;
  }
}

// One provider is built without a local services URL and one with it, because that single setting
// decides whether development requests go to the remote hosts or to the local server.
TEST(PixelMurraUrlProviderTest, BaseUrlsFollowTheEnvironment) {
  const auto production = MurraKitMurraConfigAppEnvironment::production();
  const auto development = MurraKitMurraConfigAppEnvironment::development();
  // The suffix carries its own leading dot, so a host is the environment, the service and the
  // suffix in a row: "prod" + ".social" + ".dotwell.example". Performance tracking doesn't follow
  // that pattern and takes its two URLs whole from the settings.
  PixelMurraUrlProvider remote(
      CommunityServiceSettings{.domainSuffix = ".dotwell.example",
                               .productionPerformanceTrackingBaseUrl = "https://perf.example",
                               .developmentPerformanceTrackingBaseUrl = "https://perf-dev.example",
                               .developmentServicesBaseUrl = std::nullopt});
  EXPECT_EQ(remote.getSocialBaseUrlEnvironment(production), "https://prod.social.dotwell.example");
  EXPECT_EQ(remote.getSocialBaseUrlEnvironment(development), "https://dev.social.dotwell.example");
  EXPECT_EQ(remote.getCreationBaseUrlEnvironment(production), "https://prod.creation.dotwell.example");
  EXPECT_EQ(remote.getRecommendationBaseUrlEnvironment(development), "https://dev.recommendation.dotwell.example");
  EXPECT_EQ(remote.getFeedbacksBaseUrlEnvironment(production), "https://prod.feedbacks.dotwell.example");
  EXPECT_EQ(remote.getPerformanceTrackingBaseUrlEnvironment(production), "https://perf.example")
      << "a production build's tracking stays with the production services";
  EXPECT_EQ(remote.getPerformanceTrackingBaseUrlEnvironment(development), "https://perf-dev.example");

  // The creation service gets the bare local base, while the other four append a path of their
  // own, such as "/social".
  PixelMurraUrlProvider local(CommunityServiceSettings{.developmentServicesBaseUrl = "http://127.0.0.1:4000"});
  EXPECT_EQ(local.getSocialBaseUrlEnvironment(development), "http://127.0.0.1:4000/social");
  EXPECT_EQ(local.getCreationBaseUrlEnvironment(development), "http://127.0.0.1:4000");
  EXPECT_EQ(local.getRecommendationBaseUrlEnvironment(development), "http://127.0.0.1:4000/recommendation");
  EXPECT_EQ(local.getFeedbacksBaseUrlEnvironment(development), "http://127.0.0.1:4000/feedbacks");
  EXPECT_EQ(local.getPerformanceTrackingBaseUrlEnvironment(development), "http://127.0.0.1:4000/performance-tracking")
      << "a run against the local services sends nothing to the development host";
  // rfind with position 0 can match only at the start of the string, so this is a prefix check;
  // the rest of the host comes from the default suffix, which isn't set here.
  EXPECT_EQ(local.getSocialBaseUrlEnvironment(production).rfind("https://prod.social.", 0), 0u)
      << "production never uses the local services";
}

TEST(PixelMurraRemoteFileConfiguratorTest, DeclaresNoFiles) {
  PixelMurraRemoteFileConfigurator configurator;
  for (const char* type : {"book", "pixel_drawing"}) {
    EXPECT_TRUE(configurator.getProjectConfigProjectType(type).empty());
    EXPECT_TRUE(configurator.getPostConfigPostType(type).empty());
  }
}

// A fake that calls its completion inside the call itself. Whatever delay the test sees therefore
// comes from the provider and not from the manager.
class ProvidersTokenManager final : public AccountManager {
 public:
  void accessToken(Completion completion) override {
    // Written before the completion runs, so the value is in place by the time the provider's
    // handler has its answer.
    answeredOnMainLoop = platform::RunLoop::main().isCurrent();
    if (signedIn) return completion(std::string("access-1"), nullptr);
    completion(std::nullopt, std::make_exception_ptr(std::runtime_error("nobody is signed in")));
  }
  void refreshAccessToken(Completion completion) override {
    ++refreshes;
    completion(std::string("access-2"), nullptr);
  }
  bool signedIn = false;
  bool answeredOnMainLoop = false;
  int refreshes = 0;
};

// Goes through three states of the shared manager in turn: absent, present with nobody signed in,
// and signed in. The provider is the same object throughout, so it has to look the manager up for
// each request instead of keeping the one it first saw.
TEST(PixelMurraTokenProviderTest, AnswersFromTheMainLoopWithABearerTokenOrTheManagersError) {
  platform::test::TestLoop loop;
  auto manager = std::make_shared<ProvidersTokenManager>();
  PixelMurraTokenProvider provider;
  struct Answer {
    std::optional<MurraKitMurraConfigNetworkAccessToken> token;
    std::exception_ptr error;
    bool done = false;
  };
  auto ask = [&](bool refresh) {
    // The handler holds its own shared pointer to the record, so a callback that comes after this
    // lambda has returned still writes to live memory.
    auto answer = std::make_shared<Answer>();
    auto handler = [answer](std::optional<MurraKitMurraConfigNetworkAccessToken> token, std::exception_ptr error) {
      answer->token = std::move(token);
      answer->error = error;
      answer->done = true;
    };
    if (refresh) {
      provider.refreshTokenAsyncWithCompletionHandler(handler);
    } else {
      provider.getTokenAsyncWithCompletionHandler(handler);
    }
    // The fake answers synchronously, so a provider that called it directly from here would
    // already have set done. Only once the loop runs below may the answer arrive.
    EXPECT_FALSE(answer->done) << "the provider returns at once and answers from the main loop";
    loop.runUntil([&] { return answer->done; });
    return answer;
  };

  AccountManager::setShared(nullptr);
  // Even without a manager the handler must be called, with an error; a provider that stayed
  // silent would leave runUntil waiting for done.
  EXPECT_TRUE(ask(false)->error) << "no account manager yet";

  AccountManager::setShared(manager);
  const auto anonymous = ask(false);
  EXPECT_FALSE(anonymous->token);
  ASSERT_TRUE(anonymous->error);
  EXPECT_EQ(platform::describeError(anonymous->error), "nobody is signed in");
  // The flag was set during the anonymous request above, which is why it is checked before the
  // next request overwrites it.
  EXPECT_TRUE(manager->answeredOnMainLoop);

  manager->signedIn = true;
  const auto current = ask(false);
  ASSERT_TRUE(current->token);
  EXPECT_EQ(current->token->value(), "access-1");
  EXPECT_EQ(current->token->type(), "Bearer");
  const auto refreshed = ask(true);
  ASSERT_TRUE(refreshed->token);
  EXPECT_EQ(refreshed->token->value(), "access-2");
  // "access-2" can come only from refreshAccessToken, and a count of one shows that the two plain
  // requests before did not refresh.
  EXPECT_EQ(manager->refreshes, 1);
  // The shared manager outlives this test, so it is cleared to keep the fake out of tests that run
  // later in the same process.
  AccountManager::setShared(nullptr);
}

}  // namespace
}  // namespace dotwell
