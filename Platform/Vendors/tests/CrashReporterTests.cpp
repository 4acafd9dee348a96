// The crash-report stand-in: keys, log ring, errors, the one file, and no secret ever kept.
#include <Platform/Core/Json.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/Vendors/CrashReporter.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace platform::vendors {
namespace {

TEST(CrashReporterTest, ConfiguredFromTheStart) {
  test::TempDir dir;
  CrashReporter reporter(dir / "report.json");
  EXPECT_TRUE(reporter.isConfigured());
}

TEST(CrashReporterTest, KeysSinglyAndInBatchesKeepTheirTypesAndTheLatestValue) {
  test::TempDir dir;
  CrashReporter reporter(dir / "report.json");
  reporter.setCustomValue("screen_current", std::string("catalog"));
  reporter.setCustomKeysAndValues({{"keyboard_visible", false},
                                   {"memory_warning_count", std::int64_t{0}},
                                   {"screen_current", std::string("daily_drawings")}});
  reporter.setUserID("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
  reporter.log("[Navigation] From catalog to daily_drawings");
  reporter.record({.domain = "NSPOSIXErrorDomain",
                   .code = 28,
                   .description = "No space left on device",
                   .userInfo = {{"component", "AppPreloader"}}});

  EXPECT_EQ(reporter.customValue("screen_current"), CrashValue(std::string("daily_drawings")));
  EXPECT_EQ(reporter.customValue("keyboard_visible"), CrashValue(false));
  EXPECT_EQ(reporter.customValue("memory_warning_count"), CrashValue(std::int64_t{0}));

  // Everything lands in the one file, readable after the process.
  const auto root = json::parse(test::fileText(dir / "report.json"));
  EXPECT_EQ(root["keys"]["screen_current"], "daily_drawings");
  EXPECT_EQ(root["keys"]["keyboard_visible"], false);
  EXPECT_EQ(root["userId"], "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
  EXPECT_EQ(root["log"][0], "[Navigation] From catalog to daily_drawings");
  EXPECT_EQ(root["errors"][0]["code"], 28);
  EXPECT_EQ(root["errors"][0]["userInfo"]["component"], "AppPreloader");
}

// The report the previous process left is replaced by this one's; one that is not a whole report
// (cut short, emptied, noise, a folder in its place) is first set aside for a look, with one line.
TEST(CrashReporterTest, ADamagedLastReportIsSetAsideBeforeItIsReplaced) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> leave;
    bool setAside;
  } cases[] = {
      {"a whole report", [](const std::filesystem::path& f) { std::ofstream(f) << R"({"keys":{}})"; }, false},
      {"cut short", [](const std::filesystem::path& f) { std::ofstream(f) << R"({"keys":{"screen)"; }, true},
      {"emptied", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc); }, true},
      {"noise", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary) << "\x01\xff noise"; }, true},
      {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directories(f / "inner"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto file = dir / "report.json";
    c.leave(file);
    CrashReporter reporter(file);
    reporter.setCustomValue("screen_current", std::string("catalog"));
    reporter.setCustomValue("screen_current", std::string("daily"));
    EXPECT_EQ(json::parse(test::fileText(file))["keys"]["screen_current"], "daily") << "this process's report";
    EXPECT_EQ(damagedCopiesOf(file).size(), c.setAside ? 1u : 0u) << "set aside once";
  }
}

TEST(CrashReporterTest, BoundsKeysLogAndErrors) {
  test::TempDir dir;
  CrashReporter reporter(dir / "report.json");
  for (std::size_t i = 0; i < kMaxCrashKeys + 5; ++i) reporter.setCustomValue("k" + std::to_string(i), true);
  EXPECT_EQ(reporter.customKeys().size(), kMaxCrashKeys);
  reporter.setCustomValue("k0", false);  // existing keys still change
  EXPECT_EQ(reporter.customValue("k0"), CrashValue(false));

  const std::string line(1000, 'x');
  for (int i = 0; i < 100; ++i) reporter.log(std::to_string(i) + line);
  const auto lines = reporter.logLines();
  std::size_t bytes = 0;
  for (const auto& l : lines) bytes += l.size();
  EXPECT_LE(bytes, kMaxCrashLogBytes);
  EXPECT_TRUE(lines.back().starts_with("99"));  // the ring keeps the latest

  for (int i = 0; i < 20; ++i) reporter.record({.domain = "d", .code = i});
  ASSERT_EQ(reporter.errors().size(), kMaxCrashErrors);
  EXPECT_EQ(reporter.errors().back().code, 19);
}

TEST(CrashReporterTest, NoSecretReachesAKeyALogLineOrAnErrorRecord) {
  struct Case {
    const char* text;
    const char* secret;
  };
  const Case cases[] = {
      {"request failed: access_token=abc123def456", "abc123def456"},
      {R"(body {"refreshToken":"r3fr3sh-9","id":4})", "r3fr3sh-9"},
      {"Authorization: Bearer eyJhbGciOi.eyJzdWIiOi.sig", "eyJhbGciOi"},
      {"Authorization: Bearer opaqueToken42", "opaqueToken42"},
      {"login password=hunter2&user=x", "hunter2"},
      {"admin pin: 481516", "481516"},
      {"verification_code=774411", "774411"},
      {"GET https://user:s3cret@example.com/x", "s3cret"},
      {"client_secret = 'shh-very-secret'", "shh-very-secret"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    CrashReporter reporter(dir / "report.json");
    reporter.setCustomValue("last_request", std::string(c.text));
    reporter.log(c.text);
    reporter.record({.domain = "Account", .code = 401, .description = c.text, .userInfo = {{"detail", c.text}}});
    const auto file = test::fileText(dir / "report.json");
    EXPECT_EQ(file.find(c.secret), std::string::npos) << c.text << "\n" << file;
  }

  // Keys that name a secret keep nothing of their value, whatever its type.
  test::TempDir dir;
  CrashReporter reporter(dir / "report.json");
  reporter.setCustomKeysAndValues(
      {{"auth_token", std::string("tok-1")}, {"adminPin", std::int64_t{1234}}, {"password", std::string("pw")}});
  reporter.record({.domain = "d", .userInfo = {{"access_token", "tok-2"}}});
  const auto file = test::fileText(dir / "report.json");
  for (const char* secret : {"tok-1", "1234", "\"pw\"", "tok-2"})
    EXPECT_EQ(file.find(secret), std::string::npos) << secret;
}

TEST(CrashReporterTest, OrdinaryDiagnosticsPassUnchanged) {
  for (const char* text :
       {"[MURRA] action=save phase=failed error=NSCocoaErrorDomain:640",
        "Error Domain=NSPOSIXErrorDomain Code=28 \"No space left on device\"",
        "[Ads] format=sdk phase=initializing placement= origin= error=none", "country_code=FR ad_error_code=0"}) {
    EXPECT_EQ(redactSecrets(text), text);
  }
  for (const char* key : {"ad_error_code", "country_code", "murra_error_code", "screen_current", "spinner"})
    EXPECT_FALSE(namesSecret(key)) << key;
}

}  // namespace
}  // namespace platform::vendors
