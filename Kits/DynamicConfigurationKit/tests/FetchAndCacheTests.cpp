// The builder's log line and confined file names, the fetcher against a scripted loopback
// service (every failure to its exact reason, the archive and folder it leaves), and the
// on-disk cache across launches.
#include "ConfigurationFixture.h"

#include <DynamicConfigurationKit/ConfigurationBuilder.h>
#include <DynamicConfigurationKit/DynamicConfigurationCacheManager.h>
#include <DynamicConfigurationKit/RemoteConfigurationFetcher.h>
#include <DynamicScreenCore/DynamicScreenError.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/ZipArchive.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace orvik {
namespace {

namespace fs = std::filesystem;
using configtest::ConfigurationFixture;
using ErrorType = DynamicScreenError::ErrorType;
using platform::test::LoopbackAnswer;
using platform::test::LoopbackServer;
using platform::test::TempDir;

// Returns the error by value so that several properties can be checked after the call. Another
// exception type passes through and fails the test by itself. When nothing is thrown, the failure
// is recorded and an error of a type that no check here expects is returned, so the caller can
// carry on.
template <class Call>
DynamicScreenError errorOf(Call&& call) {
  try {
    call();
  } catch (const DynamicScreenError& error) {
    return error;
  }
  ADD_FAILURE() << "no DynamicScreenError";
  return DynamicScreenError(ErrorType::additionalStepError);
}

// Both cases surface with the same error type, but their texts differ: for the orientation the
// thrown description stays general while the log line names the missing property. The capitalised
// type shows that type names are matched with their case.
TEST(ConfigurationBuilderTest, AContainerFailureIsLoggedOnceAndSurfacesAsInconsistentJSON) {
  struct Case {
    const char* name;
    std::function<void(ConfigurationFixture&)> change;
    const char* description;
    const char* loggedError;  // a part of the log line's error
  };
  const Case cases[] = {
      {"unknown type (case differs)", [](ConfigurationFixture& f) { f.containerType = "Single_Page_Container"; },
       "Unsupported PageContainer type", "Unsupported PageContainer type"},
      {"unknown orientation", [](ConfigurationFixture& f) { f.containerJson["orientation"] = "sideways"; },
       "Inconsistent JSON error", "Missing mandatory RawSinglePageContainer property"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case and before the build, so the count of one line below covers this
    // case alone.
    configtest::ScopedConfigurationLogger logging;
    ConfigurationFixture fixture;
    c.change(fixture);
    const TempDir dir;
    fixture.write(dir.path());
    const auto error = errorOf(
        [&] { ConfigurationBuilderImpl(MemberNames::SnakeCase).buildConfiguration(dir.path()); });
    EXPECT_EQ(error.errorType(), ErrorType::inconsistentJSON);
    EXPECT_EQ(error.description(), std::optional<std::string>(c.description));
    const auto lines = logging.logger->lines();
    // Stops the test here if the count is wrong, since lines[0] would otherwise read past the end
    // of an empty vector.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_EQ(lines[0].message, "Error during build page container");
    EXPECT_THAT(lines[0].error, ::testing::HasSubstr(c.loggedError));
    EXPECT_EQ(lines[0].subsystem, "com.orvik.OrvikPublishingSDK.ConfigurationSynchronizer");
    EXPECT_EQ(lines[0].category, "ConfigurationSynchronizer");
    // Function, file and line are compared as exact values, so a change to them in the builder's
    // log call must be repeated here.
    EXPECT_EQ(lines[0].function, "buildPageContainer(from:at:)");
    EXPECT_EQ(lines[0].file, "DynamicConfigurationKit/ConfigurationBuilder");
    EXPECT_EQ(lines[0].line, 128);
  }
}

// Covers absolute names and names that climb out with "..". For the folder "config", both
// "../page.json" and "sub/../../page.json" resolve to page.json beside it, although the second
// begins inside the folder. The last name is the absolute path of a file that exists, so a missing
// file cannot explain that refusal.
TEST(ConfigurationBuilderTest, FileNamesThatLeaveTheFolderAreRefused) {
  const TempDir outside;
  std::ofstream(outside / "page.json") << "{}";
  const std::vector<std::string> names{"/etc/passwd", "../page.json", "sub/../../page.json",
                                       (outside / "page.json").string()};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    ConfigurationFixture fixture;
    fixture.pageFile = name;
    const TempDir dir;
    // Writes one level below the temporary folder, so the climbing names still land inside it. The
    // fixture's own page.json is written as usual; only the reference in container.json is
    // changed.
    fixture.write(dir.path() / "config");
    const auto error = errorOf(
        [&] { ConfigurationBuilderImpl(MemberNames::SnakeCase).buildConfiguration(dir.path() / "config"); });
    EXPECT_EQ(error.errorType(), ErrorType::inconsistentJSON);
  }
}

class ExtractingUnarchiver final : public DynamicConfigurationUnarchiver {
 public:
  // The paths are taken by value because a coroutine keeps its parameters in its frame; references
  // could dangle if the task ran after the caller's paths were gone.
  platform::Task<void> unarchive(fs::path from, fs::path to) override {
    ++calls;
    platform::extractZip(from, to);
    co_return;
  }
  int calls = 0;
};

// Gives the archive's bytes, ready to be a response body. They are read into the string before the
// temporary folder is removed on return.
std::string zipOf(const ConfigurationFixture& fixture) {
  const TempDir dir;
  fixture.write(dir / "config");
  {
    // The inner scope destroys the writer before the archive is read back. The archive lies beside
    // the config folder and not in it, so addTree cannot pick up the file being written.
    platform::ZipWriter writer(dir / "a.zip");
    writer.addTree(dir / "config");
    writer.finish();
  }
  return platform::test::fileText(dir / "a.zip");
}

class FetcherTest : public ::testing::Test {
 protected:
  // The fetcher keeps a reference to the fixture's client, so it must not outlive the test. The
  // base must be a valid URL, since the parsed optional is dereferenced without a check. The tmp
  // subfolder is not created here: the fetcher makes it on first use.
  RemoteConfigurationFetcher makeFetcher(const std::string& base) {
    return RemoteConfigurationFetcher(client, std::make_shared<ConfigurationBuilderImpl>(MemberNames::SnakeCase),
                                      "secret-token", *platform::net::URL::parse(base), unarchiver, tmp.path() / "tmp");
  }
  // Drives the loop until the task ends; a failed fetch throws from here, which is what fetchError
  // relies on.
  FetchedConfiguration fetch(RemoteConfigurationFetcher& fetcher) {
    return loop.await(fetcher.fetchConfiguration(configtest::portraitManifest()));
  }
  DynamicScreenError fetchError(RemoteConfigurationFetcher& fetcher) {
    return errorOf([&] { fetch(fetcher); });
  }
  // Lists the top level only, files and folders alike, so both a forgotten archive and a forgotten
  // unpacked folder show up. A folder that was never created counts as empty.
  std::vector<fs::path> leftovers() const {
    std::vector<fs::path> found;
    if (fs::exists(tmp / "tmp")) {
      for (const auto& entry : fs::directory_iterator(tmp / "tmp")) found.push_back(entry.path());
    }
    return found;
  }

  // Members are destroyed in reverse order, so the loop, declared first, outlives the server and
  // the client.
  platform::test::TestLoop loop;
  LoopbackServer server;
  platform::net::HTTPClient client;
  TempDir tmp;
  std::shared_ptr<ExtractingUnarchiver> unarchiver = std::make_shared<ExtractingUnarchiver>();
  configtest::ScopedConfigurationLogger logging;
};

TEST_F(FetcherTest, PostsTheManifestAndBuildsTheAnsweredArchiveInAFolderItHandsOver) {
  // The route is the endpoint's own path with "/dynamic-configuration" added, so a base of
  // "/api/v1" must keep its prefix.
  server.on("POST", "/api/v1/dynamic-configuration", LoopbackAnswer::text(zipOf(ConfigurationFixture{})));
  auto fetcher = makeFetcher(server.baseURL() + "/api/v1");
  const auto fetched = fetch(fetcher);

  EXPECT_EQ(fetched.configuration.id().rawValue, *platform::Uuid::parse(configtest::kConfigurationId));
  EXPECT_TRUE(fs::exists(fetched.folder / "ds3_dynamic_configuration.json"));
  EXPECT_EQ(fetched.folder.parent_path(), tmp / "tmp");
  EXPECT_THAT(fetched.folder.filename().string(), ::testing::StartsWith("tmp-"));
  EXPECT_THAT(leftovers(), ::testing::ElementsAre(fetched.folder)) << "the archive is gone";

  const auto request = server.requests().at(0);
  EXPECT_EQ(request.header("X-APP-TOKEN"), std::optional<std::string>("secret-token"));
  // The body is JSON, yet the request is expected to carry no content type.
  EXPECT_FALSE(request.header("Content-Type"));
  const auto body = nlohmann::json::parse(request.body);
  // Only the presence of the keys is checked. The manifest has no capabilities, so this also
  // requires an empty list to be written and not left out.
  for (const char* key : {"placement_key_to_requirements", "app_version", "ds_sdk_version", "installation_id",
                          "capabilities", "locale", "qualifier_screen_size_category", "survey_answers"}) {
    EXPECT_TRUE(body.contains(key)) << key;
  }
  EXPECT_TRUE(logging.logger->lines().empty());
}

// A 2xx status is not enough for success. 204 is accepted as a status, and its empty body then
// fails as an archive, like the HTML page and the zip cut to 100 bytes, which has lost the
// directory at its end. The unknown container type unpacks well and fails in the builder, but
// still gets the unzip prefix, plus the builder's own log line. 304 and 404 never reach unpacking
// and log two lines, the status and then the body; the invalid byte FF is logged as the UTF-8
// replacement character.
TEST_F(FetcherTest, EveryFailureEndsInItsReasonAndLeavesNoFile) {
  ConfigurationFixture unknownType;
  unknownType.containerType = "vertical_container";
  struct Case {
    int status;
    std::string body;
    std::string reason;  // the start of the error's reason
    std::vector<std::string> logged;
  };
  const std::string longPage(5000, 'x');
  const Case cases[] = {
      {204, "", "Unzip Configuration error : ", {}},
      {200, "<html>maintenance</html>", "Unzip Configuration error : ", {}},
      {200, zipOf(ConfigurationFixture{}).substr(0, 100), "Unzip Configuration error : ", {}},
      {200,
       zipOf(unknownType),
       "Unzip Configuration error : Unsupported PageContainer type",
       {"Error during build page container"}},
      {304,
       "",
       "Unexpected http status (304).",
       {"Unexpected http status during Dynamic Screen Configuration fetching: 304.", "Reason : "}},
      {404,
       "no \xFF route",
       "Unexpected http status (404).",
       {"Unexpected http status during Dynamic Screen Configuration fetching: 404.", "Reason : no \xEF\xBF\xBD route"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Registered again for each case on the same route, so the newest answer has to win.
    server.on("POST", "/dynamic-configuration", LoopbackAnswer::text(c.body, c.status));
    auto fetcher = makeFetcher(server.baseURL());
    // The recorder lives for the whole test, so only lines after this index belong to the case.
    // The first three cases log nothing and the fourth logs one, so the 304 case starts at 1 and
    // the 404 case at 3.
    const auto before = logging.logger->lines().size();
    const auto error = fetchError(fetcher);
    EXPECT_EQ(error.errorType(), ErrorType::fetchingConfiguration);
    ASSERT_TRUE(error.reason());
    EXPECT_THAT(*error.reason(), ::testing::StartsWith(c.reason));
    std::vector<std::string> logged;
    const auto lines = logging.logger->lines();
    for (auto i = before; i < lines.size(); ++i) logged.push_back(lines[i].message);
    EXPECT_EQ(logged, c.logged);
    // Checked after each case, so a leftover is reported under the status that caused it.
    EXPECT_TRUE(leftovers().empty());
  }

  // An error page is quoted in the log up to 1 KiB, the token never.
  server.on("POST", "/dynamic-configuration", LoopbackAnswer::text(longPage, 500));
  auto fetcher = makeFetcher(server.baseURL());
  fetchError(fetcher);
  // The body is logged after the status, so the last line is the one that quotes it.
  const auto reasonLine = logging.logger->lines().back();
  // "Reason : " takes 9 characters and the quote at most 1024, 1033 in all; the full
  // 5000-character page would break the limit.
  EXPECT_LT(reasonLine.message.size(), 1100U);
  for (const auto& line : logging.logger->lines()) EXPECT_EQ(line.message.find("secret-token"), std::string::npos);
}

TEST_F(FetcherTest, ATransportFailureIsLoggedWithItsDescription) {
  // Nothing listens on this port, so the request fails without any HTTP status and takes the
  // transport path.
  auto fetcher = makeFetcher(LoopbackServer::closedPortURL());
  const auto error = fetchError(fetcher);
  EXPECT_EQ(error.errorType(), ErrorType::fetchingConfiguration);
  ASSERT_TRUE(error.description() && error.reason());
  // The reason is the logged message followed by the description, so both optionals are asserted
  // to be set before they are read.
  EXPECT_EQ(*error.reason(), "Dynamic Configuration request response error: " + *error.description());
  const auto lines = logging.logger->lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].message, "Dynamic Configuration request response error");
  EXPECT_EQ(lines[0].function, "retrieveConfigurationOnServer(with:)");
  EXPECT_EQ(lines[0].file, "DynamicConfigurationKit/ConfigurationFetcher");
  EXPECT_EQ(lines[0].line, 140);
  EXPECT_FALSE(lines[0].error.empty());
}

class CacheTest : public ::testing::Test {
 protected:
  // Stands for a new start of the app: a new manager over the same folder has only what is on
  // disk, whereas an existing manager may also answer from memory.
  std::unique_ptr<OnDiskDynamicConfigurationCacheManager> launch() {
    return std::make_unique<OnDiskDynamicConfigurationCacheManager>(builder, caches / "DynamicScreenConfiguration");
  }
  // Sources live in their own temporary folder, so a listing of the caches folder shows only what
  // the cache put there.
  fs::path source(const ConfigurationFixture& fixture, const std::string& name) {
    fixture.write(sources / name);
    return sources / name;
  }
  DynamicConfiguration build(const fs::path& folder) { return builder.buildConfiguration(folder); }

  ConfigurationBuilderImpl builder{MemberNames::SnakeCase};
  TempDir caches;
  TempDir sources;
};

TEST_F(CacheTest, AStoredConfigurationIsReadBackAtTheNextLaunchAndAClearedOneIsNot) {
  EXPECT_FALSE(launch()->configuration()) << "first launch";

  ConfigurationFixture fixture;
  const auto folder = source(fixture, "a");
  auto cache = launch();
  cache->storeConfiguration(build(folder), folder);
  EXPECT_TRUE(fs::exists(folder)) << "the source stays";
  // The temporary manager lives until the end of the full expression, so the chained calls are
  // valid.
  EXPECT_EQ(launch()->configuration()->id().rawValue, *platform::Uuid::parse(configtest::kConfigurationId));

  cache->clearConfiguration();
  // The same manager shows that its memory was cleared; the new launch on the next line shows that
  // the disk was.
  EXPECT_FALSE(cache->configuration());
  EXPECT_FALSE(launch()->configuration());
}

TEST_F(CacheTest, AnUnreadableFolderMeansAnEmptyCache) {
  for (const auto& breakIt : std::vector<std::function<void(const fs::path&)>>{
           [](const fs::path& f) { fs::remove(f / "ds3_dynamic_configuration.json"); },
           [](const fs::path& f) { std::ofstream(f / "ds3_dynamic_configuration.json") << "{\"uuid\":"; },
       }) {
    // Writes straight into the cache's folder, without storing, and so also repairs what the
    // previous round broke. The first round removes the main document and the second leaves it as
    // JSON cut off after a key.
    ConfigurationFixture{}.write(caches / "DynamicScreenConfiguration");
    breakIt(caches / "DynamicScreenConfiguration");
    EXPECT_FALSE(launch()->configuration());
  }
}

// An image of the stored configuration that is not whole (cut short, emptied, noise, a folder in
// its place) makes the configuration absent: it is removed, so that it is fetched again whole,
// where a damaged picture would otherwise show as nothing for as long as it was kept.
TEST_F(CacheTest, ADamagedImageMeansAnEmptyCacheAndIsRemoved) {
  // The explicit lengths keep the zero bytes: built from a bare literal, the last part would stop
  // at its first character and be empty. The whole is 8 + 40 + 12 = 60 bytes, so the half written
  // below is 30 bytes and lacks the ending. The filler is no real picture data, so the
  // whole-images case also shows that the check does not decode images.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'p') +
                          std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  const std::string jpeg = std::string("\xff\xd8", 2) + std::string(40, 'j') + std::string("\xff\xd9", 2);
  const struct {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> damage;
    bool kept;
  } cases[] = {
      {"whole images", nullptr, [](const fs::path&) {}, true},
      {"a PNG cut short", "onboarding_welcome.png",
       [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << png.substr(0, png.size() / 2); }, false},
      {"an emptied PNG", "onboarding_welcome.png", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }, false},
      {"noise for a JPEG", "photo.jpg", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "\x01noise"; },
       false},
      {"a folder for a PNG", "onboarding_welcome.png",
       [](const fs::path& f) {
         // The file has to go first, because no folder can be created under a path that is a
         // regular file.
         fs::remove(f);
         fs::create_directories(f / "inner");
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = caches / "DynamicScreenConfiguration";
    // Starts each case from nothing; otherwise the result would depend on what the previous case
    // left.
    fs::remove_all(folder);
    ConfigurationFixture{}.write(folder);
    std::ofstream(folder / "onboarding_welcome.png", std::ios::binary) << png;
    std::ofstream(folder / "photo.jpg", std::ios::binary) << jpeg;
    if (c.file) c.damage(folder / c.file);
    // Has to come before the check of the folder, since it is the launch and read that remove a
    // damaged configuration.
    EXPECT_EQ(launch()->configuration().has_value(), c.kept);
    EXPECT_EQ(fs::exists(folder), c.kept) << "removed, to be fetched again";
  }
}

TEST_F(CacheTest, AFailedStoreKeepsThePreviousCacheWholeOnDiskAndInMemory) {
  ConfigurationFixture first;
  const auto folder = source(first, "a");
  auto cache = launch();
  cache->storeConfiguration(build(folder), folder);

  ConfigurationFixture second;
  second.configurationId = "66666666-6666-6666-6666-666666666666";
  const auto other = source(second, "b");
  // Built while its folder still exists, so the store below has a valid configuration and fails
  // only for lack of files to copy.
  const auto newer = build(other);
  fs::remove_all(other);
  EXPECT_ANY_THROW(cache->storeConfiguration(newer, other));

  const auto firstId = *platform::Uuid::parse(configtest::kConfigurationId);
  // The live manager answers for memory, and the new launch on the next line for the disk.
  EXPECT_EQ(cache->configuration()->id().rawValue, firstId);
  EXPECT_EQ(launch()->configuration()->id().rawValue, firstId);
  // The empty braces are the end iterator. Exactly one entry is allowed, so a half-made copy left
  // by the failed store would fail here.
  EXPECT_THAT(std::vector<fs::path>(fs::directory_iterator(caches.path()), {}),
              ::testing::ElementsAre(caches / "DynamicScreenConfiguration"))
      << "no temporary copy left beside it";
}

}  // namespace
}  // namespace orvik
