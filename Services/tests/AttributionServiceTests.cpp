// The attribution-token service and the app-store attribution service's app-transaction post:
// well-formed posts are accepted and recorded, malformed ones refused and not recorded.
#include "ServicesFixture.h"
#include "StoredBytes.h"

#include <Platform/Core/Sha256.h>
#include <Services/AppTransactionModule.h>
#include <Services/AttributionTokenModule.h>

#include <Platform/TestSupport/TempDir.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace dotwell::services::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using platform::test::fileText;

// Checks two intake routes in the same way: post a body, look at the status, then read the route's
// records to see what was kept. The token route stores a digest and a length in place of the
// token, while the app-transaction route stores the body as it came. The body builders return a
// new accepted body on each call, so one case's change cannot reach the next. The refusal tests
// read the records after their last post, so a single check covers every case.
nlohmann::json tokenBody() {
  return {{"token", "ATTRIBUTION-TOKEN-TEXT"},
          {"device_type", "ios"},
          {"app_key", "app-17"},
          {"installation_id", "install-1"}};
}

// Every value is text, the sizes and the density included; a numeric screen_width is refused
// below. country is the one member that the tests show may be left out.
nlohmann::json deviceInfo() {
  return {{"manufacturer", "Apple"},       {"device_model", "iPhone15,2"}, {"device_category", "phone"},
          {"system_name", "iOS"},          {"system_version", "17.2"},     {"screen_width", "1179"},
          {"screen_height", "2556"},       {"screen_density", "3"},        {"country", "FR"},
          {"language", "fr_FR"},           {"timezone", "Europe/Paris"},   {"memory", "6.00"},
          {"current_system_theme", "dark"}};
}

// device_info and app_transaction are nested objects. Sending either one as text is refused.
nlohmann::json transactionBody() {
  return {{"app_key", "app-17"},
          {"installation_id", "install-1"},
          {"device_info", deviceInfo()},
          {"app_transaction", {{"bundleId", "com.example.app"}, {"originalPurchaseDate", 1700000000000}}}};
}

class AttributionServiceTest : public ServicesFixture {};

TEST_F(AttributionServiceTest, AcceptsATokenAndRecordsItsDigestNotItsText) {
  const HttpReply reply = client().postJson(AttributionTokenModule::kPath, tokenBody().dump());
  EXPECT_EQ(reply.status, 200);

  const nlohmann::json records = state().records(AttributionTokenModule::kRecordsFile);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["token_sha256"], platform::hex(platform::sha256("ATTRIBUTION-TOKEN-TEXT")));
  // ATTRIBUTION, TOKEN and TEXT have 11, 5 and 4 characters, and the two hyphens make 22.
  EXPECT_EQ(records[0]["token_length"], 22);
  EXPECT_EQ(records[0]["device_type"], "ios");
  EXPECT_EQ(records[0]["app_key"], "app-17");
  EXPECT_EQ(records[0]["installation_id"], "install-1");
  // Looks through the whole state folder and not just this route's records, so a copy of the token
  // kept elsewhere in it would be found.
  EXPECT_THAT(storedBytes(state().folder()), Not(HasSubstr("ATTRIBUTION-TOKEN-TEXT")));
}

TEST_F(AttributionServiceTest, RefusesMalformedTokenPosts) {
  // A row that gives only a name and a body is sent as application/json and expects 400; just the
  // last row overrides both.
  struct Case {
    std::string name;
    std::string body;
    std::string contentType = "application/json";
    int status = 400;
  };
  // Assigning to a key that does not exist adds it, so this helper also builds the row with a
  // fifth member.
  const auto with = [](const char* key, nlohmann::json value) {
    nlohmann::json body = tokenBody();
    body[key] = std::move(value);
    return body.dump();
  };
  const auto without = [](const char* key) {
    nlohmann::json body = tokenBody();
    body.erase(key);
    return body.dump();
  };
  // The array row is valid JSON of the wrong shape, unlike the two before it. The over-long token
  // is derived from the module's constant, so it follows a changed limit. The last row's body is
  // acceptable and fails only by its content type, hence 415.
  const Case cases[] = {
      {"not JSON", "token=abc"},
      {"truncated", R"({"token":"abc")"},
      {"array", "[]"},
      {"missing token", without("token")},
      {"missing installation id", without("installation_id")},
      {"number token", with("token", 12345)},
      {"null app key", with("app_key", nullptr)},
      {"empty token", with("token", "")},
      {"other device type", with("device_type", "android")},
      {"fifth member", with("extra", "x")},
      {"over-long token", with("token", std::string(AttributionTokenModule::kMaxTokenLength + 1, 't'))},
      {"not declared JSON", tokenBody().dump(), "text/plain", 415},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply reply = client().postJson(AttributionTokenModule::kPath, c.body, {{"Content-Type", c.contentType}});
    EXPECT_EQ(reply.status, c.status);
    EXPECT_TRUE(reply.json().contains("error"));
  }
  EXPECT_TRUE(state().records(AttributionTokenModule::kRecordsFile).empty());
}

TEST_F(AttributionServiceTest, AcceptsAnAppTransactionWithOrWithoutCountryAndRecordsIt) {
  // The client sets no content type of its own; whatever arrives is read as JSON.
  EXPECT_EQ(client().send("POST", AppTransactionModule::kPath, {}, transactionBody().dump()).status, 200);
  nlohmann::json noCountry = transactionBody();
  noCountry["device_info"].erase("country");
  EXPECT_EQ(client()
                .send("POST", AppTransactionModule::kPath, {{"Content-Type", "application/x-www-form-urlencoded"}},
                      noCountry.dump())
                .status,
            200);

  const nlohmann::json records = state().records(AppTransactionModule::kRecordsFile);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["body"], transactionBody());
  // Compared with the body as sent, so a record that filled in the absent country with null would
  // fail.
  EXPECT_EQ(records[1]["body"], noCountry);
  // The time differs on each run, so only its type is checked.
  EXPECT_TRUE(records[0]["received_at"].is_string());
}

TEST_F(AttributionServiceTest, RefusesMalformedAppTransactions) {
  struct Case {
    std::string name;
    nlohmann::json body;
  };
  // Takes a function instead of a key and a value, because several rows change members inside
  // device_info.
  const auto edit = [](auto change) {
    nlohmann::json body = transactionBody();
    change(body);
    return body;
  };
  // country may be absent but not null, and a device field outside the known set is refused, just
  // like a missing one.
  const Case cases[] = {
      {"array", nlohmann::json::array()},
      {"missing app key", edit([](auto& b) { b.erase("app_key"); })},
      {"number installation id", edit([](auto& b) { b["installation_id"] = 5; })},
      {"missing device info", edit([](auto& b) { b.erase("device_info"); })},
      {"device info as text", edit([](auto& b) { b["device_info"] = deviceInfo().dump(); })},
      {"device info without model", edit([](auto& b) { b["device_info"].erase("device_model"); })},
      {"numeric screen width", edit([](auto& b) { b["device_info"]["screen_width"] = 1179; })},
      {"null country", edit([](auto& b) { b["device_info"]["country"] = nullptr; })},
      {"unknown device field", edit([](auto& b) { b["device_info"]["battery"] = "full"; })},
      {"missing app transaction", edit([](auto& b) { b.erase("app_transaction"); })},
      {"app transaction as text", edit([](auto& b) { b["app_transaction"] = "eyJhbGciOi"; })},
      {"fifth member", edit([](auto& b) { b["advertising_id"] = "0000"; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply reply = client().send("POST", AppTransactionModule::kPath, {}, c.body.dump());
    EXPECT_EQ(reply.status, 400);
    EXPECT_TRUE(reply.json().contains("error"));
  }
  // Sent apart from the table, whose rows hold parsed JSON and so cannot express a truncated body.
  EXPECT_EQ(client().send("POST", AppTransactionModule::kPath, {}, R"({"app_key":)").status, 400);
  EXPECT_TRUE(state().records(AppTransactionModule::kRecordsFile).empty());
}

TEST_F(AttributionServiceTest, AnAppTransactionOverItsOwnLimitIsTooLarge) {
  nlohmann::json body = transactionBody();
  // The padding alone is as long as the limit, so the members around it push the body over,
  // however long they are.
  body["app_transaction"]["padding"] = std::string(AppTransactionModule::kMaxBodyBytes, 'p');
  EXPECT_EQ(client().send("POST", AppTransactionModule::kPath, {}, body.dump()).status, 413);
  EXPECT_TRUE(state().records(AppTransactionModule::kRecordsFile).empty());
}

}  // namespace
}  // namespace dotwell::services::test
