// The mediation SDK stand-in: decoding ad-server answers, the HTTP ad server's answers over
// loopback (fill, no fill, errors, creatives only from its own host) and the full-screen window.
#include <Platform/Vendors/MediationAds.h>
#include <Platform/Vendors/MediationDebugger.h>
#include <Platform/Vendors/MediationSdk.h>

#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace platform::vendors::mediation {
namespace {

using platform::test::LoopbackAnswer;

/// One of the sample content's creatives, a real PNG file.
std::string mediationCreativeBytes() {
  const auto path = platform::test::sourceFolder(__FILE__) / "../../../Resources/content/ads/native.png";
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(MediationAdServerAnswer, MissingOrWrongMembersAreRefused) {
  const AdRequest request{"unit", AdFormat::interstitial, "u", std::nullopt};
  const auto [ad, creative] = HttpAdServer::decodeAnswer(
      R"({"network_name": "Net", "revenue": 0.25, "creative": "/ads/creatives/a.png", "latency_ms": 1500,
          "waterfall": [{"network": "Net", "ad_load_state": 2, "latency_ms": 20, "credentials": {"k": "v"}},
                        {"network": "Other", "error": {"code": 204, "message": "No Fill"}}],
          "display_error": {"code": -23, "message": "cannot show"}})",
      request);
  EXPECT_EQ(ad.networkName, "Net");
  EXPECT_EQ(creative, "/ads/creatives/a.png");
  EXPECT_DOUBLE_EQ(ad.waterfall.latencySeconds, 1.5);
  ASSERT_EQ(ad.waterfall.networkResponses.size(), 2u);
  EXPECT_EQ(ad.waterfall.networkResponses[0].credentials.at("k"), "v");
  EXPECT_EQ(ad.waterfall.networkResponses[1].error, (AdError{204, "No Fill"}));
  EXPECT_EQ(ad.displayError, (AdError{-23, "cannot show"}));
  EXPECT_EQ(ad.size, standardSize(AdFormat::interstitial));

  for (const char* bad :
       {R"({"revenue": 1, "creative": "/x.png"})", R"({"network_name": "N", "creative": "/x.png"})",
        R"({"network_name": "N", "revenue": -1, "creative": "/x.png"})", R"({"network_name": "N", "revenue": 1})",
        R"({"network_name": "N", "revenue": 1, "creative": "/x.png", "waterfall": {}})",
        R"({"network_name": "N", "revenue": 1, "creative": "/x.png", "width": 0, "height": 50})", "[]", "{"}) {
    EXPECT_THROW(HttpAdServer::decodeAnswer(bad, request), std::exception) << bad;
  }
}

class HttpAdServerTest : public ::testing::Test {
 protected:
  AdServerResult serve(AdFormat format = AdFormat::banner) {
    HttpAdServer adServer(server.baseURL());
    return t.await(adServer.serve(AdRequest{"unit-1", format, "user", "Y3VzdG9t"}));
  }
  platform::test::TestLoop t;
  platform::test::LoopbackServer server;
};

TEST_F(HttpAdServerTest, AnswersBecomeAdsOrErrors) {
  struct Case {
    LoopbackAnswer answer;
    std::optional<AdError> error;
  };
  const std::string fill = R"({"network_name": "Net", "revenue": 0.1, "creative": "/ads/creatives/c.png"})";
  auto png = LoopbackAnswer::text(mediationCreativeBytes());
  png.contentType = "image/png";
  server.on("GET", "/ads/creatives/c.png", png);
  const Case cases[] = {
      {LoopbackAnswer::text(fill), std::nullopt},
      {LoopbackAnswer::text("", 204), AdError{204, "No Fill"}},
      {LoopbackAnswer::text(R"({"error": {"code": 7, "message": "broken"}})", 500), AdError{7, "broken"}},
      {LoopbackAnswer::text("oops", 502), AdError{502, "The ad server answered 502"}},
  };
  for (const auto& c : cases) {
    server.on("POST", "/ads/serve", c.answer);
    const auto result = serve();
    if (c.error) {
      ASSERT_TRUE(std::holds_alternative<AdError>(result));
      EXPECT_EQ(std::get<AdError>(result), *c.error);
    } else {
      ASSERT_TRUE(std::holds_alternative<Ad>(result));
      const auto& ad = std::get<Ad>(result);
      ASSERT_TRUE(ad.creative);
      EXPECT_GT(ad.creative->width(), 0);
      EXPECT_EQ(ad.adUnitId, "unit-1");
      EXPECT_EQ(ad.size, standardSize(AdFormat::banner));
    }
  }
  const auto requests = server.requests();
  EXPECT_NE(requests.front().body.find(R"("custom_data":"Y3VzdG9t")"), std::string::npos);
  EXPECT_NE(requests.front().body.find(R"("format":"banner")"), std::string::npos);
}

TEST_F(HttpAdServerTest, CreativesComeOnlyFromTheAdServerAndMustDecode) {
  struct Case {
    std::string creative;
    std::string creativeBody;
    std::string message;
  };
  server.on("GET", "/ads/creatives/garbage.png", LoopbackAnswer::text("not a png"));
  const Case cases[] = {
      {"http://127.0.0.2:1/ads/creatives/c.png", "", "The creative is not on the ad server's host"},
      {"https://127.0.0.1/ads/creatives/c.png", "", "The creative is not on the ad server's host"},
      {"/ads/creatives/garbage.png", "", "The creative is not a PNG image"},
      {"/ads/creatives/missing.png", "", "The creative could not be fetched (404)"},
  };
  for (const auto& c : cases) {
    server.on("POST", "/ads/serve",
              LoopbackAnswer::text(R"({"network_name": "Net", "revenue": 0.1, "creative": ")" + c.creative + R"("})"));
    const auto result = serve();
    ASSERT_TRUE(std::holds_alternative<AdError>(result)) << c.creative;
    EXPECT_EQ(std::get<AdError>(result).message, c.message);
  }
}

TEST(MediationFullScreenAd, ShowsAboveAlertsUntilClosed) {
  platform::test::TestLoop t;
  MediationSdk::resetShared();
  auto server = std::make_shared<ScriptedAdServer>();
  Ad scripted;
  scripted.networkName = "Net";
  scripted.rewardSeconds = 3;
  server->script("rv", {scripted});
  MediationSdk::shared().setConfiguration({.adServer = server});

  struct Recorder final : FullScreenAdDelegate {
    void didLoadAd(const AdRef&) override { events.push_back("loaded"); }
    void didFailToLoadAd(const std::string&, const AdError& e) override { events.push_back("failed " + e.message); }
    void didDisplayAd(const AdRef&) override { events.push_back("displayed"); }
    void didHideAd(const AdRef&) override { events.push_back("hidden"); }
    void didFailToDisplayAd(const AdRef&, const AdError& e) override {
      events.push_back("display failed " + e.message);
    }
    void didPayRevenue(const AdRef&) override { events.push_back("revenue"); }
    void didRewardUser(const AdRef&) override { events.push_back("reward"); }
    std::vector<std::string> events;
  };
  auto recorder = std::make_shared<Recorder>();
  auto ad = std::make_shared<RewardedAd>("rv");
  ad->setDelegate(recorder);
  ad->show("p", std::nullopt);  // nothing loaded yet
  ad->load();
  t.runUntilIdle();
  ASSERT_TRUE(ad->isReady());
  ad->show("p", std::nullopt);
  t.runUntilIdle();
  auto shown = MediationSdk::shared().presentedAd();
  ASSERT_TRUE(shown);
  const auto windows = platform::ui::WindowStack::shared().windows();
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.back(), shown->window());
  EXPECT_EQ(shown->secondsLeft(), 3);
  t.advance(std::chrono::seconds(3));
  EXPECT_TRUE(shown->rewardGranted());
  shown->close();
  EXPECT_TRUE(platform::ui::WindowStack::shared().windows().empty() ||
              platform::ui::WindowStack::shared().windows().back() != shown->window());
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"display failed The ad is not ready", "loaded", "displayed",
                                                        "revenue", "reward", "hidden"}));
  EXPECT_FALSE(ad->isReady());
  ad.reset();
  MediationSdk::resetShared();
  platform::ui::WindowStack::resetShared();
}

TEST(MediationDebugger, ListsTheCreatedAdUnitsAboveEverythingUntilClosed) {
  platform::test::TestLoop t;
  MediationSdk::resetShared();
  auto& sdk = MediationSdk::shared();
  auto rewarded = std::make_shared<RewardedAd>("rv_unit");
  auto interstitial = std::make_shared<InterstitialAd>("inter_unit");

  sdk.showMediationDebugger();
  auto page = sdk.mediationDebugger();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->lines(), (std::vector<std::string>{"INTER  inter_unit", "REWARDED  rv_unit"}));
  EXPECT_TRUE(page->window()->isKeyWindow());
  EXPECT_GT(page->window()->windowLevel(), platform::ui::WindowLevel::alert);
  sdk.showMediationDebugger();
  EXPECT_EQ(sdk.mediationDebugger(), page) << "a second request leaves the page on screen";
  EXPECT_EQ(sdk.mediationDebuggerRequests(), 2);

  page->close();
  EXPECT_FALSE(sdk.mediationDebugger());
  EXPECT_TRUE(page->window()->isHidden());
}

}  // namespace
}  // namespace platform::vendors::mediation
