// Which catalog file the readers fetch: the device cache (per app version, under a day old), the
// remote-configuration service with its three attempts and pauses, and the embedded fallback.
#include "ContentFixture.h"

#include <Platform/Core/DateTime.h>

#include <fmt/format.h>

#include <gmock/gmock.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Dict = platform::DefaultsValue::Dictionary;

// The helpers go straight to the defaults entry that configuration() also hands to each client, so
// a test can plant an entry before a client resolves, or inspect what the client left behind.
class CatalogResolutionTest : public ContentFixture {
 protected:
  // Cache dates have to come from the loop's virtual clock, because a client measures an entry's
  // age against that clock and a wall-clock date would give meaningless ages.
  double nowSeconds() { return platform::unixSeconds(loop_.clock().now()); }
  // Replaces the whole entry. All three fields are text, the date too: Unix seconds written as a
  // decimal number, the form the client itself stores.
  void writeCache(std::string version, std::string value, std::string date) {
    defaults_.set(ContentClient::kRemoteConfigCacheKey,
                  platform::DefaultsValue(Dict{{"version", platform::DefaultsValue(std::move(version))},
                                               {"value", platform::DefaultsValue(std::move(value))},
                                               {"date", platform::DefaultsValue(std::move(date))}}));
  }
  std::optional<Dict> cache() { return defaults_.dictionary(ContentClient::kRemoteConfigCacheKey); }
};

TEST_F(CatalogResolutionTest, AnswerFromTheServiceIsMemoisedAndCachedOnTheDevice) {
  serveCatalog("{}");
  EXPECT_EQ(await(client_->resolveCatalogFileId()), kCatalogId);

  const auto entry = cache();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->at("version").stringValue(), "2.4.0");
  EXPECT_EQ(entry->at("value").stringValue(), kCatalogId);
  const auto date = entry->at("date").stringValue();
  ASSERT_TRUE(date);
  // The date has been through decimal text and back, so it is compared within a millisecond
  // instead of exactly.
  EXPECT_NEAR(std::stod(*date), nowSeconds(), 0.001);

  // The process memo answers now, even with the service gone.
  std::filesystem::remove(contentDir() / "manifest.json");
  EXPECT_EQ(await(client_->resolveCatalogFileId()), kCatalogId);
  // Each failed attempt logs a line, so an empty log shows that the second call made no failing
  // request.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(CatalogResolutionTest, DeviceCacheIsUsedOnlyForThisVersionAndUnderADay) {
  struct Case {
    const char* name;
    std::string version;
    // Seconds before now; a negative age puts the date in the future. With -5000 the date is now +
    // 5000, which is still less than 86400 seconds old, so the entry counts as fresh.
    double age;
    bool used;
  };
  // 86399 and 86400 sit on either side of the limit: an entry exactly one day old has already
  // expired.
  const Case cases[] = {
      {"fresh", "2.4.0", 86399, true},
      {"a day old", "2.4.0", 86400, false},
      {"another version", "2.3.9", 10, false},
      {"written in the future", "2.4.0", -5000, true},
  };
  // The cache holds kCatalogId and the service gives kOtherCatalogId, so the returned id tells
  // which source answered.
  serveCatalog("{}", kOtherCatalogId);  // what the service answers
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeCache(c.version, kCatalogId, fmt::format("{}", nowSeconds() - c.age));
    // Each row needs a new client, since one that has resolved before would answer from its memo
    // without looking at the entry.
    ContentClient client(configuration());
    EXPECT_EQ(await(client.resolveCatalogFileId()), c.used ? kCatalogId : kOtherCatalogId);
    // A used entry is left as it was; otherwise the answer replaced it.
    EXPECT_EQ(cache()->at("value").stringValue(), c.used ? kCatalogId : kOtherCatalogId);
  }
}

TEST_F(CatalogResolutionTest, MalformedCacheEntriesAreIgnored) {
  serveCatalog("{}", kOtherCatalogId);
  const std::string now = fmt::format("{}", nowSeconds());
  // Apart from the field named in each row, the entries are current and match the version, so only
  // that field can cause the rejection. The leading blank rules out a lenient parse: std::stod,
  // for one, skips leading whitespace and would accept it.
  const std::vector<std::pair<const char*, Dict>> entries = {
      {"date with a leading blank", {{"version", "2.4.0"}, {"value", kCatalogId}, {"date", " " + now}}},
      {"no value", {{"version", "2.4.0"}, {"date", now}}},
      {"a value that is no text", {{"version", "2.4.0"}, {"value", 7}, {"date", now}}},
      {"date that is no number", {{"version", "2.4.0"}, {"value", kCatalogId}, {"date", "yesterday"}}},
  };
  for (const auto& [name, entry] : entries) {
    SCOPED_TRACE(name);
    // This also overwrites the good entry that the previous row's successful resolve stored.
    defaults_.set(ContentClient::kRemoteConfigCacheKey, platform::DefaultsValue(entry));
    ContentClient client(configuration());
    EXPECT_EQ(await(client.resolveCatalogFileId()), kOtherCatalogId);
  }
}

TEST_F(CatalogResolutionTest, RetriesAfterPausesOfHalfASecondAndOneSecond) {
  serveCatalog("{}");
  // The scripted 503 serves two requests; the third falls through to the manifest and succeeds.
  server_->script("POST", "/remote-config", {.status = 503, .body = R"({"error":"busy"})", .times = 2});
  const auto start = loop_.clock().now();
  EXPECT_EQ(await(client_->resolveCatalogFileId()), kCatalogId);
  // 500 ms after the first failure plus 1000 ms after the second. The equality can be exact
  // because the pauses run on virtual time.
  EXPECT_EQ(loop_.clock().now() - start, 1500ms);
  EXPECT_THAT(log_.lines(), ElementsAre("[ContentClient] remote-config catalog attempt 1/3 failed (HTTP 503)",
                                        "[ContentClient] remote-config catalog attempt 2/3 failed (HTTP 503)"));
}

TEST_F(CatalogResolutionTest, AnswersWithoutAUsableValueAreFailedAttempts) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* logged;
  };
  // Only status 200 with a non-empty text value counts. The 201 and 500 rows carry a well-formed
  // value and still fail, so the status is judged as well as the body.
  const Case cases[] = {
      {"empty value", 200, R"({"value":""})", "(HTTP 200)"},
      {"no value", 200, R"({"other":"x"})", "(HTTP 200)"},
      {"truncated body", 200, R"({"value":"0b7d)", "(HTTP 200)"},
      {"HTML error page", 200, "<html><body>Bad gateway</body></html>", "(HTTP 200)"},
      {"another success code", 201, R"({"value":"x"})", "(HTTP 201)"},
      {"server error", 500, R"({"value":"x"})", "(HTTP 500)"},
  };
  serveCatalog("{}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults_.remove(ContentClient::kRemoteConfigCacheKey);  // the previous case's success
    // One bad answer per row: attempt 1 gets it, and attempt 2 reaches the good manifest.
    server_->script("POST", "/remote-config", {.status = c.status, .body = c.body, .times = 1});
    ContentClient client(configuration());
    EXPECT_EQ(await(client.resolveCatalogFileId()), kCatalogId);
    // The log grows across rows, but a row adds just one line, its failed first attempt, so the
    // last line belongs to this row.
    EXPECT_THAT(log_.lines().back(), HasSubstr(std::string("attempt 1/3 failed ") + c.logged));
  }
}

TEST_F(CatalogResolutionTest, ThreeFailuresGiveTheEmbeddedIdAndLeaveTheCacheAlone) {
  // An expired entry stays as it was: a failing service never replaces it.
  writeCache("2.4.0", kOtherCatalogId, fmt::format("{}", nowSeconds() - 90000));
  // No manifest: the service answers 503 every time.
  EXPECT_EQ(await(client_->resolveCatalogFileId()), client_->embeddedCatalogFileId());
  // Three attempts, then one line for the fallback. The entry planted above is 90000 seconds old,
  // 25 hours, so it cannot answer in place of the service.
  EXPECT_THAT(log_.lines(),
              ElementsAre("[ContentClient] remote-config catalog attempt 1/3 failed (HTTP 503)",
                          "[ContentClient] remote-config catalog attempt 2/3 failed (HTTP 503)",
                          "[ContentClient] remote-config catalog attempt 3/3 failed (HTTP 503)",
                          "[ContentClient] remote-config catalog resolve failed for version 2.4.0 \u2014 using the "
                          "embedded fallback"));
  EXPECT_EQ(cache()->at("value").stringValue(), kOtherCatalogId);

  // The fallback is not memoised: the next call asks again, and now succeeds.
  serveCatalog("{}");
  EXPECT_EQ(await(client_->resolveCatalogFileId()), kCatalogId);
  EXPECT_EQ(cache()->at("value").stringValue(), kCatalogId);
}

TEST_F(CatalogResolutionTest, UnreachableServiceFailsEachAttemptWithTheTransportError) {
  auto c = configuration();
  // Nothing is expected to listen on loopback port 1, so the connection fails before there is any
  // HTTP status to report.
  c.remoteConfigDevelopmentURL = "http://127.0.0.1:1/remote-config";
  ContentClient client(c);
  EXPECT_EQ(await(client.resolveCatalogFileId()), client.embeddedCatalogFileId());
  const auto lines = log_.lines();
  // Three attempts and the fallback line. It is an ASSERT because lines[0] is read next.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[0], HasSubstr("attempt 1/3 failed: "));
  // Transport error text ends up in the log, so the lines are checked for the installation id and
  // the app token, neither of which may be written there.
  for (const auto& line : lines) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr(kInstallationId)));
    EXPECT_THAT(line, ::testing::Not(HasSubstr("app-token")));
  }
}

TEST_F(CatalogResolutionTest, ProductionBundleUsesTheProductionEndpoint) {
  serveCatalog("{}");
  auto c = configuration();
  c.dataBundleIsProduction = true;
  c.remoteConfigProductionURL = server_->baseUrl() + "/remote-config";
  // The two endpoints swap roles compared with the fixture: development is now the dead one.
  // Choosing it by mistake would end in the embedded id instead of kCatalogId.
  c.remoteConfigDevelopmentURL = "http://127.0.0.1:1/remote-config";
  ContentClient client(c);
  EXPECT_EQ(await(client.resolveCatalogFileId()), kCatalogId);
}

TEST_F(CatalogResolutionTest, CacheExpiresAfterADayOfVirtualTime) {
  serveCatalog("{}");
  EXPECT_EQ(await(client_->resolveCatalogFileId()), kCatalogId);
  serveCatalog("{}", kOtherCatalogId);

  loop_.clock().setWallTime(loop_.clock().now() + 23h);
  // At 23 hours the entry still answers, and its date stays that of the first resolve. One more
  // hour makes 24, where it expires. The temporary client lives to the end of the full expression,
  // so it outlasts the task being awaited.
  EXPECT_EQ(await(ContentClient(configuration()).resolveCatalogFileId()), kCatalogId);
  loop_.clock().setWallTime(loop_.clock().now() + 1h);
  EXPECT_EQ(await(ContentClient(configuration()).resolveCatalogFileId()), kOtherCatalogId);
}

}  // namespace
}  // namespace dotwell::test
