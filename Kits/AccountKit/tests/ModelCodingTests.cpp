// Request bodies and response models to and from JSON.
#include <AccountKit/REST/Models/AnonymousRegisterBody.h>
#include <AccountKit/REST/Models/ConfirmationRequestBody.h>
#include <AccountKit/REST/Models/ErrorsHttpError.h>
#include <AccountKit/REST/Models/MailRegisterBody.h>
#include <AccountKit/REST/Models/ModelsPushToken.h>
#include <AccountKit/REST/Models/ResetPasswordRequestBody.h>
#include <AccountKit/REST/Models/ResponseConnectionResponse.h>
#include <AccountKit/REST/Models/ResponseProviderResponse.h>
#include <AccountKit/REST/Models/StateResponse.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unordered_set>

namespace orvik::account::test {
namespace {

using nlohmann::json;

// Checks the JSON form of request bodies and response models in both directions. Bodies are built
// positionally and converted to JSON, or JSON is decoded with get and the fields, or the
// exception, are inspected. An absent optional is normally left out when writing, with
// StateResponse's connections as the exception.
TEST(RequestBodyCodingTests, AbsentOptionalFieldsAreLeftOut) {
  EXPECT_EQ(json(AnonymousRegisterBody{"k", std::nullopt, "ios", "i"}),
            json({{"app_key", "k"}, {"device_type", "ios"}, {"installation_id", "i"}}));
  EXPECT_EQ(json(ConfirmationRequestBody{}), json::object());
  EXPECT_EQ(json(AnonymousRegisterBody{"", "en", "ios", "i"})["app_key"], "");
  const MailRegisterBody body{std::nullopt, "k", "en", "ios", "a@b.c", "i", "pw", std::nullopt};
  EXPECT_FALSE(json(body).contains("redirect"));
  EXPECT_FALSE(json(body).contains("access_token"));
}

// A required field that is absent or null throws, while an optional one that is absent or null
// decodes as absent. An optional field of the wrong type still throws, so a bad redirect is not
// quietly dropped.
TEST(RequestBodyCodingTests, DecodingFollowsPresenceRules) {
  auto reset = json({{"app_key", "k"}, {"email", "e"}}).get<ResetPasswordRequestBody>();
  EXPECT_FALSE(reset.redirect);
  EXPECT_THROW(json({{"email", "e"}}).get<ResetPasswordRequestBody>(), std::exception);
  auto confirmation = json({{"email", "e"}}).get<ConfirmationRequestBody>();
  EXPECT_FALSE(confirmation.appKey);
  EXPECT_EQ(confirmation.email, "e");
  EXPECT_FALSE(
      json({{"app_key", "k"}, {"email", "e"}, {"redirect", nullptr}}).get<ResetPasswordRequestBody>().redirect);
  EXPECT_THROW(json({{"app_key", nullptr}, {"email", "e"}}).get<ResetPasswordRequestBody>(), std::exception);
  // Keys match by exact case, so App_Key does not satisfy the required app_key.
  EXPECT_THROW(json({{"App_Key", "k"}, {"email", "e"}}).get<ResetPasswordRequestBody>(), std::exception);
  EXPECT_THROW(json({{"app_key", "k"}, {"email", "e"}, {"redirect", 1}}).get<ResetPasswordRequestBody>(),
               std::exception);
}

TEST(RequestBodyCodingTests, AbsentIsNotEmpty) {
  const ConfirmationRequestBody absent{};
  const ConfirmationRequestBody empty{"", std::nullopt, std::nullopt};
  EXPECT_NE(absent, empty);
  // Needs hash and equality to agree: absent goes in twice and collapses, so three insertions
  // leave two elements.
  std::unordered_set<ConfirmationRequestBody> set{absent, empty, absent};
  EXPECT_EQ(set.size(), 2u);
}

// Lookup by text accepts the wire spelling alone; neither a different case nor the member's own
// name finds a key.
TEST(RequestBodyCodingTests, CodingKeysAreExactSnakeCase) {
  EXPECT_EQ(MailRegisterBody::stringValue(MailRegisterBody::CodingKeys::accessToken), "access_token");
  EXPECT_EQ(MailRegisterBody::codingKey("device_language"), MailRegisterBody::CodingKeys::deviceLanguage);
  EXPECT_FALSE(MailRegisterBody::codingKey("App_Key"));
  EXPECT_FALSE(MailRegisterBody::codingKey("appKey"));
}

TEST(ResponseModelCodingTests, EmptyObjectsDecodeWithEveryFieldAbsent) {
  EXPECT_EQ(json::object().get<ErrorsHttpError>(), ErrorsHttpError{});
  // Writing the decoded model back shows that absent fields do not return as nulls.
  EXPECT_EQ(json(json::object().get<ResponseConnectionResponse>()), json::object());
  EXPECT_EQ(json(json::object().get<ModelsPushToken>()), json::object());
}

// connections is written as null when absent, unlike other optional fields such as email, which
// are left out. Reading that null back gives absent again, so the round trip compares equal.
TEST(ResponseModelCodingTests, StateResponseAlwaysWritesConnections) {
  auto state = json({{"status", "active"}, {"user_id", "u"}}).get<StateResponse>();
  EXPECT_FALSE(state.connections);
  EXPECT_EQ(json(state), json({{"connections", nullptr}, {"status", "active"}, {"user_id", "u"}}));
  EXPECT_EQ(json({{"status", "active"}, {"user_id", "u"}, {"connections", nullptr}}).get<StateResponse>(), state);
  std::vector<std::string> keys;
  for (auto key : StateResponse::allCodingKeys) keys.emplace_back(StateResponse::stringValue(key));
  // Pins the order of allCodingKeys as well as its content.
  EXPECT_EQ(keys, (std::vector<std::string>{"connections", "deletion_count_down_days", "email", "providers", "status",
                                            "user_id"}));
}

TEST(ResponseModelCodingTests, NestedModelsAndUnknownKeys) {
  // nlohmann turns a braced list of string-led pairs into an object, so the extra braces around
  // the provider are what make providers an array of one. Unknown keys sit at the top level and
  // inside both nested models, and must be ignored in each place.
  const json body = {{"status", "pending_deletion"},
                     {"user_id", "u"},
                     {"surprise", {1, 2}},
                     {"email", {{"email", "a@b.c"}, {"is_verified", true}, {"x", 1}}},
                     {"providers", {{{"provider", "google"}, {"created_at", 5}, {"nested", {{"y", nullptr}}}}}}};
  auto state = body.get<StateResponse>();
  EXPECT_EQ(state.email->email, "a@b.c");
  EXPECT_EQ(state.email->isVerified, true);
  // Stops the test before the indexing below if the list has a different size.
  ASSERT_EQ(state.providers->size(), 1u);
  EXPECT_EQ((*state.providers)[0].createdAt, 5);
}

TEST(ResponseModelCodingTests, WrongTypesFailTheWholeBody) {
  // One bad field fails the whole decode, even inside a nested model. The two providers cases
  // differ: {1} is an array with an element that is no object, while {{"a", 1}} is an object where
  // an array belongs.
  const std::vector<json> bad = {
      json({{"user_id", "u"}}),
      json({{"status", "active"}, {"user_id", nullptr}}),
      json({{"status", "active"}, {"user_id", "u"}, {"email", {{"is_verified", 1}}}}),
      json({{"status", "active"}, {"user_id", "u"}, {"providers", {1}}}),
      json({{"status", "active"}, {"user_id", "u"}, {"providers", {{"a", 1}}}}),
      json::array(),
  };
  for (const auto& body : bad) {
    SCOPED_TRACE(body.dump());
    EXPECT_THROW(body.get<StateResponse>(), std::exception);
  }
  EXPECT_THROW(json({{"conflict", "true"}}).get<ResponseProviderResponse>(), std::exception);
  // A fraction is refused and not truncated to 12, the whole number accepted below.
  EXPECT_THROW(json({{"expiry", 12.5}}).get<ResponseConnectionResponse>(), std::exception);
  EXPECT_EQ(json({{"expiry", 12}}).get<ResponseConnectionResponse>().expiry, 12);
}

// Equality has to compare presence as well as value, or an expiry of 0 would look the same as
// none.
TEST(ResponseModelCodingTests, PresentZeroDiffersFromAbsent) {
  ResponseConnectionResponse withZero;
  withZero.expiresIn = 0;
  EXPECT_NE(withZero, ResponseConnectionResponse{});
}

}  // namespace
}  // namespace orvik::account::test
