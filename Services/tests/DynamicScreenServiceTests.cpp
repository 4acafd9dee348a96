// The dynamic-screen, asset-event and sessions services.
#include "ServicesFixture.h"

#include <Platform/Storage/ZipArchive.h>
#include <Services/DynamicScreenModule.h>
#include <Services/Request.h>
#include <Services/Response.h>
#include <Services/Router.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace dotwell::services::test {
namespace {

using nlohmann::json;

// Posts device manifests, events and pings to the services and checks the answers, the unpacked
// archives and the records left in the state folder. Most tests start from one valid manifest,
// sent as it is or with a single field spoiled, so a refusal has one possible cause. Screen files
// are written under the fixture's folder before the request that needs them. The test that swaps
// files during packing builds its own module and router instead, and dispatches requests without a
// network connection.
json sampleManifest() {
  // A value in inner braces, such as the one for capabilities, becomes a list of one string. The
  // refusal test replaces that list with the bare string and expects 400.
  return {{"placement_key_to_requirements", {{"QRZ#app_launch_phone#onboarding", {"orientation_portrait"}}}},
          {"app_version", "1.0"},
          {"ds_sdk_version", "1"},
          {"installation_id", "i"},
          {"capabilities", {"orientation_portrait"}},
          {"locale", "en_US"},
          {"qualifier_screen_size_category", "iphone_medium"},
          {"survey_answers", json::object()}};
}

class DynamicScreenServiceTest : public ServicesFixture {
 protected:
  // Headers passed in replace the default token rather than adding to it, so {} means a request
  // without one.
  HttpReply post(const std::string& path, const std::string& body, HeaderList headers = {{"X-APP-TOKEN", "token"}}) {
    return client().postJson(path, body, std::move(headers));
  }
};

TEST_F(DynamicScreenServiceTest, AManifestIsAnsweredWithTheOnboardingArchiveForThisServer) {
  // The folder doesn't exist yet, and the same request succeeds once it is filled. The server
  // therefore has to look for it on each request and must not remember that it was absent.
  EXPECT_EQ(post("/dynamic-screen/dynamic-configuration", sampleManifest().dump()).status, 503) << "none installed";

  const auto screens = dir_.path() / "dynamicscreens" / "onboarding";
  // ${SERVICES} is a placeholder that the server replaces with its own base address while packing,
  // so the image link leads back to the server that answered. The file on disk keeps the
  // placeholder.
  writeFile(screens / "root.json", R"({"image":"${SERVICES}/content/welcome.png"})");
  writeFile(screens / "pages" / "welcome.png", "PNG");
  const HttpReply reply = post("/dynamic-screen/dynamic-configuration", sampleManifest().dump());
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.header("content-type"), "application/zip");

  writeFile(dir_.path() / "answer.zip", reply.body);
  platform::extractZip(dir_.path() / "answer.zip", dir_.path() / "unpacked");
  EXPECT_EQ(platform::test::fileText(dir_.path() / "unpacked" / "root.json"),
            R"({"image":")" + server().baseUrl() + R"(/content/welcome.png"})");
  EXPECT_EQ(platform::test::fileText(dir_.path() / "unpacked" / "pages" / "welcome.png"), "PNG");
  const json recorded = state().records(DynamicScreenModule::kRequestsFile);
  // Two manifests were posted but one record is expected: the one answered with 503 is not
  // recorded.
  ASSERT_EQ(recorded.size(), 1u);
  // The search is for the token's value, the lower-case word "token". Nothing in the sample
  // manifest contains it, so a match could only come from the header.
  EXPECT_EQ(recorded[0].dump().find("token"), std::string::npos) << "the app token is not recorded";
}

TEST_F(DynamicScreenServiceTest, TheOnboardingArchiveFollowsNoLinks) {
  const auto screens = dir_.path() / "dynamicscreens";
  writeFile(dir_.path() / "outside" / "secret.json", "secret");
  writeFile(screens / "onboarding" / "root.json", "{}");
  // One link to a file and one to a folder, since a walk through the folder could follow either.
  std::filesystem::create_symlink(dir_.path() / "outside" / "secret.json", screens / "onboarding" / "linked.json");
  std::filesystem::create_directory_symlink(dir_.path() / "outside", screens / "onboarding" / "linked");
  const HttpReply reply = post("/dynamic-screen/dynamic-configuration", sampleManifest().dump());
  ASSERT_EQ(reply.status, 200) << reply.body;
  // Searching the raw bytes finds an entry name or uncompressed content. Compressed content could
  // escape it, so the archive is also unpacked and its names checked.
  EXPECT_EQ(reply.body.find("secret"), std::string::npos) << "no linked file's bytes in the archive";
  writeFile(dir_.path() / "answer.zip", reply.body);
  platform::extractZip(dir_.path() / "answer.zip", dir_.path() / "unpacked");
  // The real file must be there, or an empty archive would pass the two checks below.
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "unpacked" / "root.json"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "unpacked" / "linked.json"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "unpacked" / "linked"));
}

TEST_F(DynamicScreenServiceTest, AFileSwappedForALinkWhileTheArchiveIsMadeNeverBringsInTheLinkedFile) {
  // A file of the folder turns into a link to an outside file and back, over and over, while
  // archives are made (a new server address each time, so none comes from the cache).
  const auto screens = dir_.path() / "dynamicscreens";
  const auto onboarding = screens / "onboarding";
  writeFile(dir_.path() / "outside" / "secret.json", R"({"secret":"outside-bytes"})");
  writeFile(onboarding / "root.json", "{}");
  writeFile(onboarding / "swapped.json", R"({"plain":true})");
  // Shared by both threads, hence atomic: the swapper reads it on each pass while the main thread
  // sets it at the end.
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    std::error_code ec;
    while (!stop) {
      // The link is made under another name and then renamed over swapped.json. Rename replaces
      // the target in one step, so a reader finds either the link or the plain file under that
      // name, never a gap. Errors go to ec because an exception leaving the thread would end the
      // whole process.
      std::filesystem::create_symlink(dir_.path() / "outside" / "secret.json", onboarding / ".link", ec);
      std::filesystem::rename(onboarding / ".link", onboarding / "swapped.json", ec);
      // Written outside the onboarding folder and moved in when complete, so an archive can't pick
      // up a half-written file and fail the exact comparison below.
      writeFile(dir_.path() / "plain.json", R"({"plain":true})");
      std::filesystem::rename(dir_.path() / "plain.json", onboarding / "swapped.json", ec);
    }
  });
  // Shares the fixture's state and screens folder but is called in this process, which keeps 300
  // rounds quick and lets each one choose its own Host header.
  DynamicScreenModule module(state(), screens);
  Router router;
  module.registerRoutes(router);
  int withTheFile = 0;
  for (int i = 0; i < 300; ++i) {
    Request request;
    request.method = "POST";
    request.path = "/dynamic-screen/dynamic-configuration";
    request.headers = {{"X-APP-TOKEN", "token"}, {"Host", "127.0.0.1:" + std::to_string(10000 + i)}};
    request.body = sampleManifest().dump();
    const Response answer = router.dispatch(request);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const std::string& zip = answer.body;
    EXPECT_EQ(zip.find("outside"), std::string::npos) << "no entry named by the link's target";
    const auto unpacked = dir_.path() / ("unpacked-" + std::to_string(i));
    writeFile(dir_.path() / "answer.zip", zip);
    platform::extractZip(dir_.path() / "answer.zip", unpacked);
    EXPECT_TRUE(std::filesystem::exists(unpacked / "root.json"));
    // Either outcome is correct: the file is left out if it was a link at that moment, or present
    // with its plain content. What may not happen is the name appearing with the other file's
    // bytes.
    if (std::filesystem::exists(unpacked / "swapped.json")) {
      ++withTheFile;
      EXPECT_EQ(platform::test::fileText(unpacked / "swapped.json"), R"({"plain":true})") << "the plain file only";
    }
    std::filesystem::remove_all(unpacked);
  }
  // The flag has to be set before the join, since the swapper loops until it sees it.
  stop = true;
  swapper.join();
  // Without this the test would also pass if swapped.json were left out every time, and then the
  // content check above would never have run.
  EXPECT_GT(withTheFile, 0) << "the plain file is in the archives made while it was one";
}

TEST_F(DynamicScreenServiceTest, ALinkedConfigurationFolderIsNone) {
  writeFile(dir_.path() / "elsewhere" / "root.json", "{}");
  // Only the parent is created, which leaves the name "onboarding" free for the link. The target
  // holds a usable root.json, so the 503 comes from the folder being a link and not from missing
  // content.
  std::filesystem::create_directories(dir_.path() / "dynamicscreens");
  std::filesystem::create_directory_symlink(dir_.path() / "elsewhere", dir_.path() / "dynamicscreens" / "onboarding");
  EXPECT_EQ(post("/dynamic-screen/dynamic-configuration", sampleManifest().dump()).status, 503);
}

TEST_F(DynamicScreenServiceTest, TheOnboardingPicturesAreServedFromItsFolderOnly) {
  const auto screens = dir_.path() / "dynamicscreens";
  writeFile(screens / "onboarding" / "onboarding_welcome.png", "PNG");
  // A real picture one level above the served folder: its extension is acceptable, so only the
  // check on its location can refuse it.
  writeFile(screens / "secret.png", "no");
  writeFile(screens / "onboarding" / "root.json", "{}");
  const HttpReply picture = client().get("/dynamic-screen/assets/onboarding_welcome.png");
  ASSERT_EQ(picture.status, 200);
  EXPECT_EQ(picture.body, "PNG");
  EXPECT_EQ(picture.header("content-type"), "image/png");
  // root.json does exist in the folder, so its 404 shows that the route hands out pictures and not
  // whatever lies there. The encoded slash would lead up to secret.png.
  for (const char* path : {"/dynamic-screen/assets/root.json", "/dynamic-screen/assets/..%2Fsecret.png",
                           "/dynamic-screen/assets/missing.png"}) {
    EXPECT_EQ(client().get(path).status, 404) << path;
  }
}

TEST_F(DynamicScreenServiceTest, RefusalsNameWhatIsWrong) {
  struct Case {
    const char* name;
    std::string path;
    std::string body;
    HeaderList headers;
    int status;
  };
  // Each copy differs from the valid manifest in one field: one lacks locale, the other has text
  // where a list belongs.
  json noLocale = sampleManifest();
  noLocale.erase("locale");
  json badCapabilities = sampleManifest();
  badCapabilities["capabilities"] = "orientation_portrait";
  const Case cases[] = {
      {"no token", "/dynamic-screen/dynamic-configuration", sampleManifest().dump(), {}, 401},
      {"no locale", "/dynamic-screen/dynamic-configuration", noLocale.dump(), {{"X-APP-TOKEN", "t"}}, 400},
      {"capabilities not a list",
       "/dynamic-screen/dynamic-configuration",
       badCapabilities.dump(),
       {{"X-APP-TOKEN", "t"}},
       400},
      {"events not an array", "/dynamic-screen/performance-tracking", R"({"a":1})", {{"X-APP-TOKEN", "t"}}, 400},
      {"events without token", "/asset-events/event", "[]", {}, 401},
      {"ping without headers", "/sessions/ping", "", {{"X-App-Version", "1"}}, 400},
  };
  for (const Case& c : cases) {
    const HttpReply reply = post(c.path, c.body, c.headers);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
  }
  // The status alone would not tell the client what to mend, so the reply must name the missing
  // field.
  EXPECT_THAT(post("/dynamic-screen/dynamic-configuration", noLocale.dump()).body, ::testing::HasSubstr("locale"));
}

TEST_F(DynamicScreenServiceTest, EventsAndPingsAreRecorded) {
  EXPECT_EQ(post("/dynamic-screen/performance-tracking", R"([{"event_name":"a"},{"event_name":"b"}])").status, 204);
  EXPECT_EQ(post("/asset-events/event", R"([{"asset":"x"}])").status, 204);
  // A ping has no body, so all its data comes from these headers. There is no app token among
  // them, and the ping is still accepted; with X-App-Version alone it is refused with 400.
  const HeaderList pingHeaders{{"X-Installation-ID", "i"},
                               {"X-Server-App-Key", "k"},
                               {"X-Device-Type", "ios"},
                               {"X-App-Version", "1.0"},
                               {"X-Sdk-Version", "ios-1.01.01"}};
  EXPECT_EQ(post("/sessions/ping", "", pingHeaders).status, 204);
  EXPECT_EQ(post("/sessions/ping/level_3", "", pingHeaders).status, 204);

  // Records are counted per event, not per request: one post with two events leaves two.
  EXPECT_EQ(state().records(DynamicScreenModule::kScreenEventsFile).size(), 2u);
  EXPECT_EQ(state().records(DynamicScreenModule::kAssetEventsFile).size(), 1u);
  const json pings = state().records(DynamicScreenModule::kPingsFile);
  ASSERT_EQ(pings.size(), 2u);
  // The kind comes from the path: a bare /sessions/ping is stored as "foreground", while
  // /sessions/ping/level_3 is stored as "level_3". Records keep the order in which the pings were
  // sent.
  EXPECT_EQ(pings[0]["kind"], "foreground");
  EXPECT_EQ(pings[1]["kind"], "level_3");
  EXPECT_EQ(pings[1]["sdk_version"], "ios-1.01.01");
}

}  // namespace
}  // namespace dotwell::services::test
