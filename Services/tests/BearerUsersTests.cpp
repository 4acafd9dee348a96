// The account module answers, for other modules, which user a bearer token stands for.
#include <Services/AccountModule.h>
#include <Services/Request.h>
#include <Services/Response.h>
#include <Services/Router.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace dotwell::services {
namespace {

// Runs the account module on a bare Router, with no server, and asks the lookup from bearerUsers()
// whom a token stands for. The constructor registers the routes first, so the tokens come from the
// module's own registration answers. The module is declared before the router and is therefore
// destroyed after it.
struct BearerUsersFixture : ::testing::Test {
  BearerUsersFixture() { module->registerRoutes(router); }

  Response post(const std::string& path, const nlohmann::json& body, const std::string& token = {}) {
    Request request;
    request.method = "POST";
    request.path = path;
    request.headers = {{"Content-Type", "application/json"}};
    // An empty token sends no Authorization header at all, which is how registration is called.
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    request.body = body.dump();
    return router.dispatch(request);
  }

  nlohmann::json registerAnonymous() {
    const Response answer = post("/account/anonymous/register",
                                 {{"app_key", "dotwell-dev"}, {"device_type", "phone"}, {"installation_id", "i-1"}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    return nlohmann::json::parse(answer.body);
  }

  // bearerUserOf reads the request directly, so nothing but the header is needed.
  static Request withAuthorization(const std::string& value) {
    Request request;
    request.headers = {{"Authorization", value}};
    return request;
  }

  std::unique_ptr<AccountModule> module = std::make_unique<AccountModule>();
  Router router;
};

TEST_F(BearerUsersFixture, ALiveTokenNamesItsUserAndNothingElseDoes) {
  // Taken before any account exists, so it has to see users who register later.
  const auto lookup = module->bearerUsers();
  const nlohmann::json tokens = registerAnonymous();
  const std::string access = tokens.at("access_token");

  EXPECT_EQ(lookup(access), tokens.at("user_id").get<std::string>());
  EXPECT_EQ(bearerUserOf(withAuthorization("Bearer " + access), lookup), tokens.at("user_id").get<std::string>());
  // The refresh token belongs to the same user, but it is no bearer token.
  EXPECT_EQ(lookup(tokens.at("refresh_token").get<std::string>()), std::nullopt);
  EXPECT_EQ(lookup("not-a-token"), std::nullopt);
  for (const char* header : {"", "Bearer ", "Basic abc", "bearer x"}) {
    EXPECT_EQ(bearerUserOf(withAuthorization(header), lookup), std::nullopt) << header;
  }
}

TEST_F(BearerUsersFixture, ASignedOutTokenKnowsNoUser) {
  const auto lookup = module->bearerUsers();
  const std::string access = registerAnonymous().at("access_token");
  const Response signOut = post("/account/logout", nlohmann::json::object(), access);
  ASSERT_LT(signOut.status, 300) << signOut.body;
  // The lookup was obtained before the logout and must still notice it.
  EXPECT_EQ(lookup(access), std::nullopt);
}

}  // namespace
}  // namespace dotwell::services
