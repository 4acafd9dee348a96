// The remote-configuration service: the catalog file id from the content manifest, and what
// requests and manifests are refused.
#include "ServicesFixture.h"

#include <Services/RemoteConfigModule.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace dotwell::services::test {
namespace {

// The device type has to stay the last entry, because RefusesMalformedRequests turns it into
// another device through back().
const HeaderList kRemoteConfigHeaders{
    {"Content-Type", "application/json"}, {"X-App-Version", "2.4.0"}, {"X-App-Key", ""}, {"X-Device-Type", "ios"}};
constexpr const char* kBody = R"({"installation_id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301","remote_key":"catalog"})";

class RemoteConfigServiceTest : public ServicesFixture {
 protected:
  HttpReply ask(std::string_view body = kBody, const HeaderList& headers = kRemoteConfigHeaders) {
    return client().send("POST", RemoteConfigModule::kPath, headers, body);
  }
};

TEST_F(RemoteConfigServiceTest, AnswersTheManifestsCatalogFileId) {
  // The server is already running when the manifest is written, so the service has to pick it up
  // without a restart. The extra member x must be tolerated here, unlike an extra member in a
  // request body.
  writeFile(contentDir() / "manifest.json", R"({"catalog_file_id":"aa9eb72e-f494-5ba8-a858-f1777e1e1ccc","x":1})");
  const HttpReply reply = ask();
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.json(), (nlohmann::json{{"value", "aa9eb72e-f494-5ba8-a858-f1777e1e1ccc"}}));
}

TEST_F(RemoteConfigServiceTest, MissingOrBrokenManifestsAreServerErrors) {
  // SetUp leaves the content folder empty, so no manifest exists yet and the answer is 503. A
  // manifest that is present but unusable gives 500 in the loop below.
  EXPECT_EQ(ask().status, 503);
  EXPECT_THAT(ask().json()["error"].get<std::string>(), ::testing::HasSubstr("manifest.json"));
  // In order: an id with no text, an id of the wrong type, a top level that is not an object, and
  // text that does not parse.
  const char* broken[] = {R"({"catalog_file_id":""})", R"({"catalog_file_id":5})", R"([])", "{trunc"};
  for (const char* manifest : broken) {
    SCOPED_TRACE(manifest);
    writeFile(contentDir() / "manifest.json", manifest);
    EXPECT_EQ(ask().status, 500);
  }
}

TEST_F(RemoteConfigServiceTest, RefusesMalformedRequests) {
  // With a usable manifest in place, a refusal below can only come from the request itself.
  writeFile(contentDir() / "manifest.json", R"({"catalog_file_id":"c"})");
  // Copies the usual headers except one. The comparison is case-sensitive, so a name spelt
  // differently from the table would remove nothing.
  auto without = [](std::string_view name) {
    HeaderList h;
    for (const auto& field : kRemoteConfigHeaders) {
      if (field.first != name) h.push_back(field);
    }
    return h;
  };
  HeaderList android = kRemoteConfigHeaders;
  android.back().second = "android";
  struct Case {
    const char* name;
    std::string body;
    HeaderList headers;
    int status;
  };
  // The unknown key sits in a well-formed request and so gets 404 rather than 400. Leaving out the
  // app key header is accepted.
  const Case cases[] = {
      {"no version", kBody, without("X-App-Version"), 400},
      {"no app key", kBody, without("X-App-Key"), 200},
      {"another device", kBody, android, 400},
      {"not JSON content",
       kBody,
       {{"Content-Type", "text/plain"}, {"X-App-Version", "1"}, {"X-App-Key", ""}, {"X-Device-Type", "ios"}},
       415},
      {"extra member", R"({"installation_id":"i","remote_key":"catalog","x":1})", kRemoteConfigHeaders, 400},
      {"empty installation id", R"({"installation_id":"","remote_key":"catalog"})", kRemoteConfigHeaders, 400},
      {"unknown key", R"({"installation_id":"i","remote_key":"music"})", kRemoteConfigHeaders, 404},
      {"not JSON", "{", kRemoteConfigHeaders, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ask(c.body, c.headers).status, c.status);
  }
}

}  // namespace
}  // namespace dotwell::services::test
