// The ad server, its creatives, the consent information and the ad-mediation tracking service:
// scripted outcomes per ad unit, refusals of malformed requests, and what is recorded.
#include "ServicesFixture.h"

#include <Services/AdsModule.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace dotwell::services::test {
namespace {

// Drives the ad, creative, consent and tracking routes through the fixture's client, so each check
// sees the status and body a caller would get. Scripts go into the state store under kScriptFile,
// later requests are answered from them, and what the server recorded is read back with
// state().records(). Order matters inside a test: a script must be written before the requests
// that rely on it, and a scripted list answers by how many requests came earlier.
nlohmann::json adRequestBody(const std::string& unit, const std::string& format = "interstitial") {
  return {{"ad_unit_id", unit}, {"format", format}, {"user_id", "install-1"}};
}

class AdsServiceTest : public ServicesFixture {
 protected:
  // Takes the whole body rather than a unit name, so malformed requests go through the same post
  // as good ones.
  HttpReply serve(const nlohmann::json& body) { return client().postJson("/ads/serve", body.dump()); }
};

TEST_F(AdsServiceTest, WithoutAScriptEveryUnitFillsWithItsFormatsCreative) {
  struct Case {
    const char* format;
    const char* creative;
  };
  // The unit name stays the same, so only the format can select the creative. app_open shares the
  // interstitial picture, which means the file name cannot be built from the format alone.
  for (const auto& c : {Case{"banner", "/ads/creatives/banner.png"}, Case{"rewarded", "/ads/creatives/rewarded.png"},
                        Case{"app_open", "/ads/creatives/interstitial.png"}}) {
    const auto reply = serve(adRequestBody("unit", c.format));
    ASSERT_EQ(reply.status, 200) << c.format;
    const auto ad = reply.json();
    EXPECT_EQ(ad["creative"], c.creative);
    EXPECT_EQ(ad["network_name"], "LocalNetwork");
    EXPECT_EQ(ad["waterfall"].size(), 1u);
  }
}

TEST_F(AdsServiceTest, ScriptedListsPlayOnePerRequestThenKeepTheLast) {
  // Request 1 gets no_fill and 204, request 2 the error with 503, request 3 the fill with 200, and
  // request 4 finds the list used up and gets the fill again.
  state().write(
      AdsModule::kScriptFile,
      {{"units",
        {{"u", nlohmann::json::array({{{"outcome", "no_fill"}},
                                      {{"outcome", "error"}, {"status", 503}, {"code", -7}, {"message", "down"}},
                                      {{"outcome", "fill"},
                                       {"creative", "rewarded.png"},
                                       {"revenue", 0.5},
                                       {"display_error", {{"code", -23}, {"message", "cannot show"}}}}})}}}});
  EXPECT_EQ(serve(adRequestBody("u")).status, 204);
  const auto error = serve(adRequestBody("u"));
  EXPECT_EQ(error.status, 503);
  // The scripted status sets only the HTTP status: the whole object is compared, so a status
  // member left inside error would fail here.
  EXPECT_EQ(error.json()["error"], (nlohmann::json{{"code", -7}, {"message", "down"}}));
  // The second pass is the request past the end of the list. Wrapping round to the start would
  // answer 204 instead.
  for (int i = 0; i < 2; ++i) {
    const auto fill = serve(adRequestBody("u"));
    ASSERT_EQ(fill.status, 200);
    EXPECT_EQ(fill.json()["revenue"], 0.5);
    EXPECT_EQ(fill.json()["display_error"]["message"], "cannot show");
  }
  // Refusals by script count as served requests, so all four outcomes are recorded, in request
  // order.
  const auto records = state().records(AdsModule::kRequestsFile);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0]["status"], 204);
  EXPECT_EQ(records[3]["status"], 200);
}

TEST_F(AdsServiceTest, MalformedRequestsAndScriptsAreRefused) {
  struct Case {
    nlohmann::json body;
    int status;
  };
  // Each row breaks one rule: no unit, an unknown format, an unexpected member, then two texts
  // that are too long. The lengths 5000 and 300 merely lie past the limits and do not mark them.
  const Case cases[] = {
      {{{"format", "banner"}}, 400},
      {adRequestBody("u", "video"), 400},
      {{{"ad_unit_id", "u"}, {"format", "banner"}, {"extra", 1}}, 400},
      {{{"ad_unit_id", "u"}, {"format", "banner"}, {"custom_data", std::string(5000, 'x')}}, 400},
      {{{"ad_unit_id", std::string(300, 'u')}, {"format", "banner"}}, 400},
  };
  for (const auto& c : cases) EXPECT_EQ(serve(c.body).status, c.status) << c.body.dump();
  // The request itself is well formed here, so the answer is 500 and not 400: the fault lies in
  // the script's creative, which points out of its folder.
  state().write(AdsModule::kScriptFile, {{"default", {{"outcome", "fill"}, {"creative", "../secret.png"}}}});
  EXPECT_EQ(serve(adRequestBody("u")).status, 500);
  EXPECT_TRUE(state().records(AdsModule::kRequestsFile).empty());
}

TEST_F(AdsServiceTest, CreativesAreTheContentFoldersPngs) {
  // The byte 0x89 cannot start a UTF-8 character, so any text conversion on the way would show in
  // the body comparison.
  writeFile(contentDir() / "ads" / "banner.png", "\x89PNG-bytes");
  const auto found = client().get("/ads/creatives/banner.png");
  EXPECT_EQ(found.status, 200);
  EXPECT_EQ(found.header("Content-Type"), "image/png");
  EXPECT_EQ(found.body, "\x89PNG-bytes");
  EXPECT_EQ(client().get("/ads/creatives/missing.png").status, 404);
  // A name of the wrong form is refused with 400, while a well-formed name without a file gets
  // 404.
  for (const char* bad : {"/ads/creatives/.hidden.png", "/ads/creatives/banner.txt"})
    EXPECT_EQ(client().get(bad).status, 400) << bad;
  // The file really exists one level above the ads folder, so a decoded slash that climbed out
  // would find it and answer 200.
  writeFile(contentDir() / "manifest.png", "outside");
  EXPECT_NE(client().get("/ads/creatives/..%2Fmanifest.png").status, 200);
}

TEST_F(AdsServiceTest, ConsentInformationFollowsTheScript) {
  auto answer = client().postJson("/consent/info", R"({"under_age": false})");
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.json(), (nlohmann::json{{"gdpr_applies", true}, {"status", "required"}, {"delay_ms", 0.0}}));
  // Written while the server runs, and the very next request must follow it.
  state().write(AdsModule::kScriptFile,
                {{"consent", {{"gdpr_applies", false}, {"status", "not_required"}, {"delay_ms", 250}}}});
  answer = client().postJson("/consent/info", "{}");
  EXPECT_EQ(answer.json()["gdpr_applies"], false);
  EXPECT_EQ(answer.json()["delay_ms"], 250.0);
  state().write(AdsModule::kScriptFile, {{"consent", {{"error", {{"code", 2}, {"message", "consent service down"}}}}}});
  answer = client().postJson("/consent/info", "{}");
  EXPECT_EQ(answer.status, 503);
  EXPECT_EQ(answer.json()["error"]["message"], "consent service down");
  // The script still asks for a 503, so a 400 shows that the body is checked before the script is
  // consulted.
  EXPECT_EQ(client().postJson("/consent/info", R"({"other": 1})").status, 400);
  // Only a JSON boolean will do: numbers, an empty array and the text "true" are not converted.
  for (const char* body : {R"({"under_age": 0})", R"({"under_age": -1})", R"({"under_age": 1.5})",
                           R"({"under_age": []})", R"({"under_age": "true"})"})
    EXPECT_EQ(client().postJson("/consent/info", body).status, 400) << body;
  EXPECT_EQ(client().postJson("/consent/info", R"({"under_age": true})").status, 503) << "still the script's error";
}

TEST_F(AdsServiceTest, TrackingBatchesAreRecordedPerEvent) {
  const std::string path = "/ads-tracking/mediation/max/app/dotwell-dev/device-type/ios/events";
  const auto reply = client().postJson(path,
                                       R"([{"event_type": "loaded", "ad_unit_id": "u"}, {"event_type": "paid"}])");
  EXPECT_EQ(reply.status, 200);
  const auto records = state().records(AdsModule::kTrackingFile);
  ASSERT_EQ(records.size(), 2u);
  // The events carry neither id; both are taken from the request path.
  EXPECT_EQ(records[0]["mediation_id"], "max");
  EXPECT_EQ(records[0]["app_id"], "dotwell-dev");
  EXPECT_EQ(records[1]["event_type"], "paid");
  EXPECT_EQ(client().postJson(path, R"({"event_type": "loaded"})").status, 400);
  EXPECT_EQ(client().postJson(path, "[1]").status, 400);
  EXPECT_EQ(client().postJson("/ads-tracking/mediation/max/app/a/device-type/android/events", "[]").status, 400);
}

}  // namespace
}  // namespace dotwell::services::test
