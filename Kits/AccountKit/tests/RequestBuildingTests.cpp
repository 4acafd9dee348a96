// What each endpoint's builder holds: method, URL, headers, authentication flag and body.
#include "AccountClientFixture.h"

#include <AccountKit/REST/APIs/AnonymousAPI.h>
#include <AccountKit/REST/APIs/ConnectionCodeAPI.h>
#include <AccountKit/REST/APIs/CrossAuthAPI.h>
#include <AccountKit/REST/APIs/DeletionAPI.h>
#include <AccountKit/REST/APIs/MagicLinkAPI.h>
#include <AccountKit/REST/APIs/MailAPI.h>
#include <AccountKit/REST/APIs/MigrationAPI.h>
#include <AccountKit/REST/APIs/OneTimeCodeAPI.h>
#include <AccountKit/REST/APIs/ProviderAPI.h>
#include <AccountKit/REST/APIs/PushTokenAPI.h>
#include <AccountKit/REST/APIs/StateAPI.h>
#include <AccountKit/REST/APIs/TokenAPI.h>

#include <nlohmann/json.hpp>

#include <functional>

namespace orvik::account::test {
namespace {

// Checks the requests that the endpoint functions describe, without sending any. Each function
// takes its arguments and a configuration and returns a builder, whose method, URL, headers,
// authentication flag and parameters are then read. The main test runs one table of endpoints
// through a single loop, and the tests after it cover path escaping, base path joining, header
// precedence and the provider enumerations. This base serves both as the configured base path and
// as the prefix of the expected URLs, so the table lists just what follows it.
const std::string kBase = "https://accounts.example.com/v2";

// Called anew for each builder, so a test that changes its configuration, as the custom header
// test does, works on the one it asked for itself.
std::shared_ptr<AccountKitAPIConfiguration> configuration(std::string base = kBase) {
  return makeConfiguration(std::move(base), std::make_shared<DefaultOpenAPIInterceptor>());
}

// Gives the JSON text a builder would send, or nothing if it has no parameters. Parameters stored
// under another key make at throw, and a value that is not Bytes makes std::get throw, so a
// builder with another kind of parameter fails the test instead of passing as one without a body.
std::optional<std::string> jsonBytes(const RequestBuilderBase& builder) {
  if (!builder.parameters()) return std::nullopt;
  const auto& value = builder.parameters()->at(kJSONDataKey);
  return std::get<Bytes>(std::get<ParameterScalar>(value)).data;
}

// One row of the table: how to make the builder, and what it must then hold.
struct EndpointCase {
  // A label for failure messages; no check compares it.
  const char* operation;
  // Takes the configuration as an argument so that the loop can supply it and build each request
  // when its row is reached.
  std::function<std::shared_ptr<RequestBuilderBase>(std::shared_ptr<AccountKitAPIConfiguration>)> make;
  const char* method;
  const char* path;  // after the base path, query included
  bool requiresAuthentication;
  // Independent of body: the magic link variant of submitConnectionCode passes no body and still
  // carries the JSON content type.
  bool jsonContentType;
  // No value means the builder has no parameters. That differs from an empty object, which
  // requestMailConfirmation does send when all its fields are absent.
  std::optional<nlohmann::json> body;
};

TEST(RequestBuildingTests, EveryEndpointBuildsItsRequest) {
  // The bodies are initialised by position, so most fields get a distinct value and a swapped pair
  // shows up under the wrong key in the expected JSON.
  const std::vector<EndpointCase> cases = {
      {"anonymousRegister",
       [](auto c) {
         // The second field, the device language, is absent and so does not appear in the expected
         // body.
         return AnonymousAPI::anonymousRegisterWithRequestBuilder(AnonymousRegisterBody{"k", std::nullopt, "ios", "i"},
                                                                  c);
       },
       "POST", "/anonymous/register", false, true,
       nlohmann::json{{"app_key", "k"}, {"device_type", "ios"}, {"installation_id", "i"}}},
      {"submitConnectionCode",
       [](auto c) {
         return ConnectionCodeAPI::submitConnectionCodeWithRequestBuilder(
             ConnectionCodeSubmitConnectionCodeBody{"k", "c", "en", "ios", "i"}, c);
       },
       "POST", "/connection-code/submit", false, true,
       nlohmann::json{{"app_key", "k"},
                      {"code", "c"},
                      {"device_language", "en"},
                      {"device_type", "ios"},
                      {"installation_id", "i"}}},
      {"submitConnectionCode (magic link)",
       [](auto c) { return MagicLinkAPI::submitConnectionCodeWithRequestBuilder(std::nullopt, c); }, "POST",
       "/connection-code/submit", false, true, std::nullopt},
      {"crossAuth",
       [](auto c) {
         // The partner's token is the last field, after the installation id.
         return CrossAuthAPI::crossAuthWithRequestBuilder(CrossAuthConnectBody{"k", "en", "ios", "i", "p"}, c);
       },
       "POST", "/cross-auth/connect", false, true,
       nlohmann::json{{"app_key", "k"},
                      {"device_language", "en"},
                      {"device_type", "ios"},
                      {"installation_id", "i"},
                      {"partner_token", "p"}}},
      {"deleteAccount", [](auto c) { return DeletionAPI::deleteAccountWithRequestBuilder(c); }, "DELETE", "/delete",
       true, false, std::nullopt},
      {"requestMagicLink",
       [](auto c) {
         // Here the destination URL travels inside the JSON body and stays unescaped, unlike the
         // redirect URLs that go into a query further down.
         return MagicLinkAPI::requestMagicLinkWithRequestBuilder(
             MagicLinkRequestMagicLinkBody{"k", "https://x/y", "a@b.c"}, c);
       },
       "POST", "/mail/magic-link/request", false, true,
       nlohmann::json{{"app_key", "k"}, {"destination_url", "https://x/y"}, {"email", "a@b.c"}}},
      {"mailLogin",
       [](auto c) {
         return MailAPI::mailLoginWithRequestBuilder(MailLoginBody{"k", "en", "ios", "a@b.c", "i", "pw"}, c);
       },
       "POST", "/mail/login", false, true,
       nlohmann::json{{"app_key", "k"},
                      {"device_language", "en"},
                      {"device_type", "ios"},
                      {"email", "a@b.c"},
                      {"installation_id", "i"},
                      {"password", "pw"}}},
      {"registerMail",
       [](auto c) {
         // The two absent fields are the access token at the front and the redirect at the end;
         // neither key may appear in the JSON.
         return MailAPI::registerMailWithRequestBuilder(
             MailRegisterBody{std::nullopt, "k", "en", "ios", "a@b.c", "i", "pw", std::nullopt}, c);
       },
       "POST", "/mail/register", false, true,
       nlohmann::json{{"app_key", "k"},
                      {"device_language", "en"},
                      {"device_type", "ios"},
                      {"email", "a@b.c"},
                      {"installation_id", "i"},
                      {"password", "pw"}}},
      {"requestMailConfirmation",
       [](auto c) { return MailAPI::requestMailConfirmationWithRequestBuilder(ConfirmationRequestBody{}, c); }, "POST",
       "/mail/confirmation/request", false, true, nlohmann::json::object()},
      {"requestMailResetPassword",
       [](auto c) {
         // The absent last field is the redirect, which leaves two keys.
         return MailAPI::requestMailResetPasswordWithRequestBuilder(
             ResetPasswordRequestBody{"k", "a@b.c", std::nullopt}, c);
       },
       "POST", "/mail/reset-password/request", false, true, nlohmann::json{{"app_key", "k"}, {"email", "a@b.c"}}},
      {"submitMailConfirmation",
       [](auto c) { return MailAPI::submitMailConfirmationWithRequestBuilder("c", std::nullopt, c); }, "GET",
       "/mail/confirmation/submit?code=c", false, false, std::nullopt},
      {"submitMailConfirmation with redirect",
       [](auto c) { return MailAPI::submitMailConfirmationWithRequestBuilder("c 1", "https://r/x?y", c); }, "GET",
       "/mail/confirmation/submit?code=c%201&redirect=https%3A%2F%2Fr%2Fx%3Fy", false, false, std::nullopt},
      {"submitMailResetPassword",
       [](auto c) {
         // The device language sits between the code and the device type. It is absent here, so
         // five of the six fields are written.
         return MailAPI::submitMailResetPasswordWithRequestBuilder(
             ResetPasswordSubmitBody{"k", "c", std::nullopt, "ios", "i", "pw"}, c);
       },
       "POST", "/mail/reset-password/submit", false, true,
       nlohmann::json{
           {"app_key", "k"}, {"code", "c"}, {"device_type", "ios"}, {"installation_id", "i"}, {"password", "pw"}}},
      {"updateMailPassword",
       [](auto c) {
         // The old password comes before the new one, and the new one is sent under the plain key
         // password. Swapping the two arguments would still compile, since both are strings.
         return MailAPI::updateMailPasswordWithRequestBuilder(
             MailUpdatePasswordBody{"k", "en", "ios", "i", "old", "new"}, c);
       },
       "PUT", "/mail/password", true, true,
       nlohmann::json{{"app_key", "k"},
                      {"device_language", "en"},
                      {"device_type", "ios"},
                      {"installation_id", "i"},
                      {"old_password", "old"},
                      {"password", "new"}}},
      {"postMigrate",
       [](auto c) { return MigrationAPI::postMigrateWithRequestBuilder(MigrationMigrationBody{"r"}, c); }, "POST",
       "/migrate", false, true, nlohmann::json{{"refresh_token", "r"}}},
      {"postMigratetask",
       [](auto c) {
         // This endpoint requires authentication, while the migrate endpoint above does not. The
         // absent second field is left out of the body.
         return MigrationAPI::postMigratetaskWithRequestBuilder(MigrationMigrateBody{"u", std::nullopt}, c);
       },
       "POST", "/migrate-task", true, true, nlohmann::json{{"user_id", "u"}}},
      {"postMailOnetimecodeRequest",
       [](auto c) {
         return OneTimeCodeAPI::postMailOnetimecodeRequestWithRequestBuilder(
             OneTimeCodeRequestOneTimeCodeBody{"k", "a@b.c"}, c);
       },
       "POST", "/mail/one-time-code/request", false, true, nlohmann::json{{"app_key", "k"}, {"email", "a@b.c"}}},
      {"submitOneTimeCode",
       [](auto c) {
         // The third field, the device language, is absent and is left out. The code is text, so
         // it appears in JSON as a string and not as a number.
         return OneTimeCodeAPI::submitOneTimeCodeWithRequestBuilder(
             OneTimeCodeSubmitOneTimeCodeBody{"k", "123456", std::nullopt, "ios", "a@b.c", "i"}, c);
       },
       "POST", "/mail/one-time-code/submit", false, true,
       nlohmann::json{
           {"app_key", "k"}, {"code", "123456"}, {"device_type", "ios"}, {"email", "a@b.c"}, {"installation_id", "i"}}},
      {"redirectProvider",
       [](auto c) {
         // The arguments start with the installation id, but the query is sorted by name, so
         // app_key comes first. The two absent values at the end add no items, and the slashes and
         // colon of the redirect URL are escaped.
         return ProviderAPI::redirectProviderWithRequestBuilder("i", "k", "ios", "en", "https://r",
                                                                ProviderAPI::Provider_redirectProvider::google,
                                                                std::nullopt, std::nullopt, c);
       },
       "GET",
       "/provider/google/"
       "redirect?app_key=k&device_language=en&device_type=ios&installation_id=i&redirect_url=https%3A%2F%2Fr",
       false, false, std::nullopt},
      {"redirectProvider with every item",
       [](auto c) {
         // With both optional values given, "1" becomes webview and "t" becomes access_token.
         // Sorting puts them at opposite ends of the query, although they are neighbours in the
         // call.
         return ProviderAPI::redirectProviderWithRequestBuilder(
             "i", "k", "ios", "en", "r", ProviderAPI::Provider_redirectProvider::apple, "1", "t", c);
       },
       "GET",
       "/provider/apple/"
       "redirect?access_token=t&app_key=k&device_language=en&device_type=ios&installation_id=i&redirect_url=r&webview="
       "1",
       false, false, std::nullopt},
      {"submitAppleCode", [](auto c) { return ProviderAPI::submitAppleCodeWithRequestBuilder(c); }, "POST",
       "/provider/apple/code", false, false, std::nullopt},
      {"submitProviderCode",
       [](auto c) {
         // State is passed before the code, yet code comes first in the sorted query.
         return ProviderAPI::submitProviderCodeWithRequestBuilder(
             "s", "c", ProviderAPI::Provider_submitProviderCode::facebook, c);
       },
       "GET", "/provider/facebook/code?code=c&state=s", false, false, std::nullopt},
      {"submitProviderToken",
       [](auto c) {
         // The provider is plain text here and not an enumeration value, so any string can reach
         // the path. The path segment test below relies on that.
         return ProviderAPI::submitProviderTokenWithRequestBuilder(
             "google", ProviderTokenProviderBody{"a", "k", "en", "ios", "i", "p"}, c);
       },
       "POST", "/provider/google/token", false, true,
       nlohmann::json{{"access_token", "a"},
                      {"app_key", "k"},
                      {"device_language", "en"},
                      {"device_type", "ios"},
                      {"installation_id", "i"},
                      {"provider_token", "p"}}},
      {"getPushtokenAppkeyUserid",
       [](auto c) { return PushTokenAPI::getPushtokenAppkeyUseridWithRequestBuilder("u1", "k1", c); }, "GET",
       "/push-token/app-key/k1/user-id/u1", true, false, std::nullopt},
      {"postPushtoken",
       [](auto c) { return PushTokenAPI::postPushtokenWithRequestBuilder(PushTokenPushTokenBody{"pt"}, c); }, "POST",
       "/push-token", true, true, nlohmann::json{{"push_token", "pt"}}},
      {"getState", [](auto c) { return StateAPI::getStateWithRequestBuilder(c); }, "GET", "/state", true, false,
       std::nullopt},
      {"logout", [](auto c) { return StateAPI::logoutWithRequestBuilder(c); }, "POST", "/logout", true, false,
       std::nullopt},
      {"invalidateToken",
       [](auto c) { return TokenAPI::invalidateTokenWithRequestBuilder(DeletionInvalidateBody{"t"}, c); }, "POST",
       "/invalidate-token", false, true, nlohmann::json{{"token", "t"}}},
      {"refreshToken", [](auto c) { return TokenAPI::refreshTokenWithRequestBuilder(TokenRefreshBody{"r"}, c); },
       "POST", "/token/refresh", false, true, nlohmann::json{{"refresh_token", "r"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    // Each row gets its own configuration and builder, so nothing carries over from one endpoint
    // to the next.
    auto builder = c.make(configuration());
    EXPECT_EQ(toString(builder->method()), c.method);
    // Compares the full URL, which pins the order and escaping of query items along with the path.
    EXPECT_EQ(builder->URLString(), kBase + c.path);
    EXPECT_EQ(builder->requiresAuthentication(), c.requiresAuthentication);
    if (c.jsonContentType) {
      // Compares the whole map, so an unexpected extra header fails the row too.
      EXPECT_EQ(builder->headers(), (std::map<std::string, std::string>{{"Content-Type", "application/json"}}));
    } else {
      EXPECT_TRUE(builder->headers().empty());
    }
    auto bytes = jsonBytes(*builder);
    // Has to come before the dereference of c.body: once both sides agree on presence, having
    // bytes implies an expected body. A mismatch ends the test, so later rows do not run.
    ASSERT_EQ(bytes.has_value(), c.body.has_value());
    if (bytes) {
      // Compares parsed values and not text, so key order and spacing in the encoded body do not
      // matter.
      EXPECT_EQ(nlohmann::json::parse(*bytes), *c.body);
    }
  }
}

// A value placed in the path must not add segments, climb to a parent or begin a query, whatever
// characters it holds.
TEST(RequestBuildingTests, PathValuesStayOneSegment) {
  struct Case {
    std::string provider;
    std::string path;
  };
  // A slash becomes %2F, and a value that is just one or two dots has them escaped as %2E, because
  // URL handling would otherwise resolve them as path steps. The percent sign is escaped as well,
  // so "%2F" becomes "%252F" and decodes back to the text that was passed.
  const std::vector<Case> cases = {
      {"google", "/provider/google/token"}, {"a b", "/provider/a%20b/token"}, {"x/y", "/provider/x%2Fy/token"},
      {"..", "/provider/%2E%2E/token"},     {".", "/provider/%2E/token"},     {"a?b#c", "/provider/a%3Fb%23c/token"},
      {"%2F", "/provider/%252F/token"},     {"", "/provider//token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider);
    auto builder = ProviderAPI::submitProviderTokenWithRequestBuilder(c.provider, std::nullopt, configuration());
    EXPECT_EQ(builder->URLString(), kBase + c.path);
  }
  // The user id is the first argument but the last segment. Dots inside a longer value stay as
  // they are, since the escaped slashes already keep the value in one piece: "k/../x" becomes
  // "k%2F..%2Fx".
  auto push = PushTokenAPI::getPushtokenAppkeyUseridWithRequestBuilder("../../delete", "k/../x", configuration());
  EXPECT_EQ(push->URLString(), kBase + "/push-token/app-key/k%2F..%2Fx/user-id/..%2F..%2Fdelete");
}

TEST(RequestBuildingTests, BasePathIsJoinedAsWritten) {
  EXPECT_EQ(StateAPI::getStateWithRequestBuilder(configuration("http://h/"))->URLString(), "http://h//state");
  EXPECT_EQ(StateAPI::getStateWithRequestBuilder(configuration("http://h/api"))->URLString(), "http://h/api/state");
}

TEST(RequestBuildingTests, CustomHeadersReplaceEndpointHeadersAndLaterHeadersWin) {
  auto config = configuration();
  // Set before the builder is made, because headers() is expected to contain the configured values
  // right after construction.
  config->customHeaders = {{"Content-Type", "application/problem+json"}, {"X-Client", "dotwell"}};
  // Passing no body leaves the builder without parameters, but the endpoint would still set a JSON
  // content type, which gives the configured one something to replace.
  auto builder = TokenAPI::refreshTokenWithRequestBuilder(std::nullopt, config);
  EXPECT_EQ(builder->headers().at("Content-Type"), "application/problem+json");
  EXPECT_FALSE(builder->parameters().has_value());
  builder->addHeader("X-Client", "");
  EXPECT_EQ(builder->buildHeaders().at("X-Client"), "dotwell");
  // A header added to the builder later takes over from the configured one of the same name.
  builder->addHeader("X-Client", "other");
  EXPECT_EQ(builder->buildHeaders().at("X-Client"), "other");
}

// Parsing gives an optional and compares case exactly, so "Google" is not recognised although
// google is a provider. In the other direction toString gives the spelling that appears in the URL
// path.
TEST(RequestBuildingTests, ProviderEnumerationsMatchExactly) {
  EXPECT_EQ(providerRedirectProviderFromString("apple"), ProviderAPI::Provider_redirectProvider::apple);
  EXPECT_FALSE(providerRedirectProviderFromString("Google"));
  EXPECT_FALSE(providerSubmitProviderCodeFromString(""));
  EXPECT_EQ(toString(ProviderAPI::Provider_submitProviderCode::facebook), "facebook");
}

}  // namespace
}  // namespace orvik::account::test
