// The publishing data bundle: environment, region-resolved keys, the fixed stops for missing
// values, the optional files, the Google client id, and the app and SDK versions.
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/PublishingDataBundle.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/PropertyList.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace orvik {
namespace {

namespace fs = std::filesystem;
using Dict = platform::DefaultsValue::Dictionary;
using platform::DefaultsValue;

// `text` as a regular expression that matches it literally (death-test messages hold dots,
// parentheses and backticks).
std::string literally(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Puts a backslash before each character with a meaning in regular expressions. For example,
    // "info.plist" becomes "info\.plist", so its dot no longer matches any character. Backticks
    // and spaces pass through unchanged.
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Gives each test a temporary folder for its bundles and puts back the two process-wide settings
// that tests change: the main package root and the device profile.
class PublishingDataBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this style gtest starts the test program again for each death test and runs the test from
    // its beginning in the child. Code before a death statement therefore runs there too, while
    // the statement itself runs only in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    savedRoot = platform::Bundle::main().resourcePath();
    savedProfile = platform::DeviceProfile::current();
  }
  void TearDown() override {
    // Both settings outlive the test object, so without this a later test would read this test's
    // package or region.
    platform::Bundle::setMainRoot(savedRoot);
    platform::DeviceProfile::setCurrent(savedProfile);
  }

  // Changes the region alone: the current profile is copied, edited and set again as a whole,
  // which keeps its other values.
  static void setRegion(std::string region) {
    auto profile = platform::DeviceProfile::current();
    profile.regionCode = std::move(region);
    platform::DeviceProfile::setCurrent(profile);
  }

  // A data bundle in the temporary folder whose Info.plist holds `info` (none when absent).
  fs::path makeBundle(const std::optional<Dict>& info) {
    // The folder is the same for each call within a test. Calling with no `info` does not delete
    // an Info.plist written earlier, so tests that build several bundles remove the folder in
    // between.
    const fs::path root = dir / "OrvikPublishingData.bundle";
    fs::create_directories(root);
    if (info) platform::writeFileAtomically(root / "Info.plist", platform::PropertyList::toXml(DefaultsValue(*info)));
    return root;
  }

  // Holds the five values that the required readers need, each as a plain text that serves every
  // region. The Google client id is left out on purpose of this set, so tests can add it or rely
  // on the service file.
  static Dict complete() {
    return Dict{{"Environment", DefaultsValue("dev")},
                {"orvikAppID", DefaultsValue("app-id")},
                {"orvikAppToken", DefaultsValue("token")},
                {"gcpID", DefaultsValue("gcp")},
                {"appleAppID", DefaultsValue("123")}};
  }

  platform::test::TempDir dir;
  fs::path savedRoot;
  platform::DeviceProfile savedProfile;
};

TEST_F(PublishingDataBundleTest, EnvironmentFromEnvironmentOrDebugMode) {
  struct Case {
    const char* name;
    Dict info;
    OrvikCore::Environment expected;
  };
  // A text under `Environment` decides first. Without one, `DebugMode` decides, and only the
  // boolean true gives dev: the text "yes" and the integer 1 both give prod. An `Environment` of 1
  // is not a text, so it is passed over and the `DebugMode` of true gives dev.
  const Case cases[] = {
      {"prod", {{"Environment", DefaultsValue("prod")}}, OrvikCore::Environment::prod},
      {"dev wins over DebugMode false",
       {{"Environment", DefaultsValue("dev")}, {"DebugMode", DefaultsValue(false)}},
       OrvikCore::Environment::dev},
      {"DebugMode true", {{"DebugMode", DefaultsValue(true)}}, OrvikCore::Environment::dev},
      {"DebugMode false", {{"DebugMode", DefaultsValue(false)}}, OrvikCore::Environment::prod},
      {"DebugMode a text", {{"DebugMode", DefaultsValue("yes")}}, OrvikCore::Environment::prod},
      {"DebugMode an integer", {{"DebugMode", DefaultsValue(1)}}, OrvikCore::Environment::prod},
      {"Environment not a text",
       {{"Environment", DefaultsValue(1)}, {"DebugMode", DefaultsValue(true)}},
       OrvikCore::Environment::dev},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty folder, as the bundles share one path.
    fs::remove_all(dir / "OrvikPublishingData.bundle");
    PublishingDataBundle bundle(makeBundle(c.info));
    EXPECT_EQ(bundle.environment(), c.expected) << c.name;
  }
}

TEST_F(PublishingDataBundleTest, EnvironmentStopsOnAnotherTextOrWhenMissing) {
  const std::string invalid = literally(
      "Invalid value for `Environment` flag in OrvikPublishingData.bundle - `prod` or `dev` expected");
  const std::string missing = literally("Missing `Environment` flag in OrvikPublishingData.bundle");
  // The value is compared as it stands, with no change of case and no trimming, so "DEV" and "
  // dev" are refused.
  EXPECT_DEATH(PublishingDataBundle(makeBundle(Dict{{"Environment", DefaultsValue("DEV")}})).environment(), invalid);
  EXPECT_DEATH(PublishingDataBundle(makeBundle(Dict{{"Environment", DefaultsValue(" dev")}})).environment(), invalid);
  EXPECT_DEATH(PublishingDataBundle(makeBundle(Dict{{"orvikAppID", DefaultsValue("x")}})).environment(), missing);
  // A bundle without any Info.plist stops with the same message as one whose file lacks the key.
  EXPECT_DEATH(PublishingDataBundle(makeBundle(std::nullopt)).environment(), missing);
}

TEST_F(PublishingDataBundleTest, InfoStringResolvesTablesByEntry) {
  // One key for each shape a value can take: a plain text, a table with or without a `Default`, a
  // table with a number in it, and a bare number.
  Dict info{
      {"plain", DefaultsValue("same")},
      {"table", DefaultsValue(Dict{{"FR", DefaultsValue("fr-value")}, {"Default", DefaultsValue("default-value")}})},
      {"noDefault", DefaultsValue(Dict{{"FR", DefaultsValue("fr-value")}})},
      {"numberEntry", DefaultsValue(Dict{{"FR", DefaultsValue(7)}, {"Default", DefaultsValue("default-value")}})},
      {"numberDefault", DefaultsValue(Dict{{"Default", DefaultsValue(7)}})},
      {"number", DefaultsValue(7)}};
  PublishingDataBundle bundle(makeBundle(info));
  struct Case {
    const char* key;
    const char* entry;
    std::optional<std::string> expected;
  };
  // A plain text answers for any entry. In a table the asked entry is looked up first, and
  // `Default` is used only if that entry is absent. So `table` gives "default-value" for US, while
  // `numberEntry` gives nothing for FR, where the number 7 is found. Unusable and absent values
  // give an empty result here and do not stop the program.
  const Case cases[] = {
      {"plain", "FR", "same"},
      {"plain", "Default", "same"},
      {"table", "FR", "fr-value"},
      {"table", "US", "default-value"},
      {"table", "Default", "default-value"},
      {"noDefault", "FR", "fr-value"},
      {"noDefault", "US", std::nullopt},
      {"numberEntry", "FR", std::nullopt},  // no fallback once the entry exists
      {"numberEntry", "US", "default-value"},
      {"numberDefault", "US", std::nullopt},
      {"number", "FR", std::nullopt},
      {"absent", "FR", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bundle.infoString(c.key, c.entry), c.expected) << c.key << " / " << c.entry;
}

// The region is read at each call and not when the bundle is created: one bundle object gives
// different answers as the region changes.
TEST_F(PublishingDataBundleTest, RegionResolvedValuesFollowTheCurrentRegion) {
  Dict info = complete();
  info["gcpID"] = DefaultsValue(Dict{{"FR", DefaultsValue("gcp-fr")}, {"Default", DefaultsValue("gcp-default")}});
  PublishingDataBundle bundle(makeBundle(info));
  struct Case {
    const char* region;
    const char* expected;
  };
  // US has no entry of its own, and an empty region code matches none, so both get the `Default`.
  for (const Case& c : {Case{"FR", "gcp-fr"}, Case{"US", "gcp-default"}, Case{"", "gcp-default"}}) {
    setRegion(c.region);
    EXPECT_EQ(bundle.gcpID(), c.expected) << "region '" << c.region << "'";
    EXPECT_EQ(bundle.orvikAppID(), "app-id");  // a plain text serves every region
  }
}

TEST_F(PublishingDataBundleTest, AChangedInfoPlistIsSeenAtTheNextRead) {
  // The parse is kept between reads; each way of changing the file must still be seen.
  const auto root = makeBundle(complete());
  PublishingDataBundle bundle(root);
  // Makes a first read, so that the changes below meet a bundle that already holds a parse.
  ASSERT_EQ(bundle.orvikAppID(), "app-id");
  const auto info = root / "Info.plist";
  // Writes a complete set of values that differs only in the app id.
  const auto xmlWith = [](std::string appId) {
    Dict changed = complete();
    changed["orvikAppID"] = DefaultsValue(std::move(appId));
    return platform::PropertyList::toXml(DefaultsValue(changed));
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    std::optional<std::string> appId;
  };
  // The cases build on each other and must stay in this order: "removed" needs the file from the
  // step before, and "back again" needs it gone. The stream in the second case is a temporary that
  // closes at the end of its statement, so the new text is on disk before the read. A file that no
  // longer parses must give nothing, not the values of the last good parse.
  const Case cases[] = {
      {"replaced atomically", [&] { platform::writeFileAtomically(info, xmlWith("replaced")); }, "replaced"},
      {"rewritten in place, longer", [&] { std::ofstream(info, std::ios::trunc) << xmlWith("rewritten-in-place"); },
       "rewritten-in-place"},
      {"removed", [&] { fs::remove(info); }, std::nullopt},
      {"back again", [&] { platform::writeFileAtomically(info, xmlWith("back")); }, "back"},
      {"no longer a property list", [&] { platform::writeFileAtomically(info, "not a property list"); }, std::nullopt},
  };
  for (const auto& c : cases) {
    c.change();
    // Uses `infoString`, which returns an empty result for a missing value, where `orvikAppID`
    // would end the program.
    EXPECT_EQ(bundle.infoString("orvikAppID", "Default"), c.appId) << c.name;
  }
}

TEST_F(PublishingDataBundleTest, RequiredValuesStopWithTheirOwnMessage) {
  struct Case {
    const char* key;
    // The reader to call for the case, as a pointer to a const member function.
    std::string (PublishingDataBundle::*read)() const;
  };
  // `orvikAppToken` appears twice because the regional and the universal reader share one key, and
  // with it one message.
  const Case cases[] = {
      {"orvikAppID", &PublishingDataBundle::orvikAppID},
      {"orvikAppToken", &PublishingDataBundle::orvikRegionalizedAppToken},
      {"orvikAppToken", &PublishingDataBundle::orvikUniversalAppToken},
      {"gcpID", &PublishingDataBundle::gcpID},
      {"appleAppID", &PublishingDataBundle::appleAppID},
  };
  for (const auto& c : cases) {
    Dict info = complete();
    // Takes away just the key under test, so the stop can only come from that one.
    info.erase(c.key);
    fs::remove_all(dir / "OrvikPublishingData.bundle");
    const auto root = makeBundle(info);
    // The first pair of parentheses is needed because a call binds tighter than `.*`. The bundle
    // itself is created without trouble; it is the reader that stops.
    EXPECT_DEATH((PublishingDataBundle(root).*c.read)(),
                 literally(std::string(c.key) +
                           " missing on info.plist in OrvikPublishingData.bundle. Please check documentation."))
        << c.key;
  }
}

TEST_F(PublishingDataBundleTest, UniversalTokenNeedsTheDefaultEntry) {
  Dict info = complete();
  // A token table with an entry for FR and no `Default`.
  info["orvikAppToken"] = DefaultsValue(Dict{{"FR", DefaultsValue("token-fr")}});
  PublishingDataBundle bundle(makeBundle(info));
  setRegion("FR");
  EXPECT_EQ(bundle.orvikRegionalizedAppToken(), "token-fr");
  // The universal token is the `Default` entry whatever the region, so it is missing here even
  // though the region is FR and the regional reader has just succeeded.
  EXPECT_DEATH(
      bundle.orvikUniversalAppToken(),
      literally("orvikAppToken missing on info.plist in OrvikPublishingData.bundle. Please check documentation."));
}

TEST_F(PublishingDataBundleTest, ARegionEntryThatIsNotATextStopsWithoutFallback) {
  Dict info = complete();
  // The FR entry exists but is a number. It ends the lookup, so the usable "123" under `Default`
  // is not taken.
  info["appleAppID"] = DefaultsValue(Dict{{"FR", DefaultsValue(42)}, {"Default", DefaultsValue("123")}});
  PublishingDataBundle bundle(makeBundle(info));
  setRegion("FR");
  EXPECT_DEATH(
      bundle.appleAppID(),
      literally("appleAppID missing on info.plist in OrvikPublishingData.bundle. Please check documentation."));
}

TEST_F(PublishingDataBundleTest, GoogleClientIdFromTheBundleElseTheServiceFile) {
  Dict info = complete();
  info["googleOAuthClientId"] = DefaultsValue("from-bundle");
  // No service file has been written yet, so this value can only come from the bundle's own key.
  EXPECT_EQ(PublishingDataBundle(makeBundle(info)).googleOAuthClientID(), "from-bundle");

  // Without it, the main package's GoogleService-Info.plist answers.
  const fs::path package = dir / "package";
  fs::create_directories(package);
  platform::writeFileAtomically(
      package / "GoogleService-Info.plist",
      platform::PropertyList::toXml(DefaultsValue(Dict{{"CLIENT_ID", DefaultsValue("from-service")}})));
  // Redirects the process-wide main package to the test's folder; `TearDown` sets it back.
  platform::Bundle::setMainRoot(package);
  // Removes the bundle that has its own client id, as the next one is built at the same path.
  fs::remove_all(dir / "OrvikPublishingData.bundle");
  PublishingDataBundle withoutKey(makeBundle(complete()));
  EXPECT_EQ(withoutKey.googleOAuthClientID(), "from-service");

  // The same bundle object answered a moment ago. With the file gone it must stop, so the earlier
  // client id is not kept for later reads.
  fs::remove(package / "GoogleService-Info.plist");
  EXPECT_DEATH(withoutKey.googleOAuthClientID(), literally("Cannot read required Google CLIENT_ID"));
}

TEST_F(PublishingDataBundleTest, OptionalFilesGiveAPathOnlyWhenPresent) {
  const auto root = makeBundle(complete());
  PublishingDataBundle bundle(root);
  EXPECT_EQ(bundle.startupParameterFileURL(), std::nullopt);
  EXPECT_EQ(bundle.promotionalPlacementArbitrationFileURL(), std::nullopt);
  // The files are written after the bundle was created and are still found, so their presence is
  // checked at each call. Only the presence counts here: `{}` is enough to get a path.
  platform::writeFileAtomically(root / "OrvikStartupParameter.json", "{}");
  platform::writeFileAtomically(root / "OrvikPromotionalPlacementArbitration.json", "{}");
  EXPECT_EQ(bundle.startupParameterFileURL(), root / "OrvikStartupParameter.json");
  EXPECT_EQ(bundle.promotionalPlacementArbitrationFileURL(), root / "OrvikPromotionalPlacementArbitration.json");
}

TEST_F(PublishingDataBundleTest, AppVersionFromTheMainPackageElseOneZeroZero) {
  const fs::path package = dir / "package";
  fs::create_directories(package);
  platform::Bundle::setMainRoot(package);
  // The package has no Info.plist at this point.
  EXPECT_EQ(PublishingDataBundle::appVersion(), "1.0.0");
  platform::writeFileAtomically(
      package / "Info.plist",
      platform::PropertyList::toXml(DefaultsValue(Dict{{"CFBundleShortVersionString", DefaultsValue(3)}})));
  // A version stored as the number 3 is not turned into "3"; it counts as missing and gives the
  // default.
  EXPECT_EQ(PublishingDataBundle::appVersion(), "1.0.0");
  platform::writeFileAtomically(
      package / "Info.plist",
      platform::PropertyList::toXml(DefaultsValue(Dict{{"CFBundleShortVersionString", DefaultsValue("3.1")}})));
  // The version is looked up again at each call, so the rewritten file shows at once.
  EXPECT_EQ(PublishingDataBundle::appVersion(), "3.1");
}

// Runs against the real package resources, since this test leaves the main root as it was. It
// fails if a required value or an optional file is missing from the bundle shipped with the tests.
TEST_F(PublishingDataBundleTest, SharedBundleOfTheAppPackageIsTheDevelopmentOne) {
  const PublishingDataBundle& shared = PublishingDataBundle::shared();
  // Both calls must return the same object, not equal copies.
  EXPECT_EQ(&shared, &PublishingDataBundle::shared());
  EXPECT_EQ(shared.environment(), OrvikCore::Environment::dev);
  EXPECT_FALSE(shared.orvikAppID().empty());
  EXPECT_FALSE(shared.orvikUniversalAppToken().empty());
  EXPECT_FALSE(shared.gcpID().empty());
  EXPECT_FALSE(shared.appleAppID().empty());
  EXPECT_FALSE(shared.googleOAuthClientID().empty());
  EXPECT_TRUE(shared.startupParameterFileURL().has_value());
  EXPECT_TRUE(shared.promotionalPlacementArbitrationFileURL().has_value());
  // Looks up AdsConfig.json through the data bundle itself, as no reader of its own is used for it
  // here.
  EXPECT_TRUE(shared.dataBundle().url("AdsConfig", "json").has_value());
  EXPECT_FALSE(PublishingDataBundle::sdkVersion().empty());
}

// Each value can be read from the facade under two names. Both must give what the shared bundle
// gives.
TEST_F(PublishingDataBundleTest, FacadeAccessorsAnswerUnderBothNamesFromTheSharedBundle) {
  const PublishingDataBundle& shared = PublishingDataBundle::shared();
  struct Case {
    const char* name;
    // Plain function pointers suffice because the facade's accessors are static.
    std::string (*first)();
    std::string (*second)();
    std::string expected;
  };
  const Case cases[] = {
      {"app id", &Orvik::orvikAppID, &Orvik::appId, shared.orvikAppID()},
      {"regionalized token", &Orvik::orvikRegionalizedAppToken, &Orvik::regionalizedAppToken,
       shared.orvikRegionalizedAppToken()},
      {"universal token", &Orvik::orvikUniversalAppToken, &Orvik::universalAppToken, shared.orvikUniversalAppToken()},
      {"cloud project", &Orvik::gcpID, &Orvik::gcpId, shared.gcpID()},
      {"apple app id", &Orvik::appleAppID, &Orvik::appleAppId, shared.appleAppID()},
      {"google client id", &Orvik::googleOAuthClientID, &Orvik::googleOAuthClientId, shared.googleOAuthClientID()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, two accessors that returned an empty text would agree with an empty
    // expectation and pass.
    EXPECT_FALSE(c.expected.empty());
    EXPECT_EQ(c.first(), c.expected);
    EXPECT_EQ(c.second(), c.expected);
  }
  EXPECT_EQ(Orvik::environment(), OrvikEnvironment::development);
  // Fixes the number behind the development value, so reordering the enumeration would be noticed.
  EXPECT_EQ(rawValue(Orvik::environment()), 1);
}

TEST_F(PublishingDataBundleTest, MissingBundleStopsTheProgram) {
  const std::string message = literally("File OrvikPublishingData.bundle is missing from app resources.");
  // The constructor is what stops: no value has to be read first.
  EXPECT_DEATH(PublishingDataBundle(dir / "nowhere"), message);
  EXPECT_DEATH(
      {
        platform::Bundle::setMainRoot(dir.path());
        PublishingDataBundle::shared();
      },
      message);
}

// Goes through three stages with a message each: no SDK bundle, a bundle without Version.plist,
// and a Version.plist without the expected key. Each stage adds one thing to the folder.
TEST_F(PublishingDataBundleTest, SdkVersionStopsWhenItsBundleOrFileIsMissingOrBad) {
  const fs::path package = dir / "package";
  const fs::path sdkBundle = package / "OrvikPublishingSDK_OrvikPublishingSDK.bundle";
  fs::create_directories(package);
  // Each death test runs in a fresh process, so the SDK bundle is located anew in each.
  EXPECT_DEATH(
      {
        platform::Bundle::setMainRoot(package);
        PublishingDataBundle::sdkVersion();
      },
      literally("unable to find bundle named OrvikPublishingSDK_OrvikPublishingSDK"));
  // The bundle can be found from here on, but it is still empty, so the stop moves on to the
  // missing version file.
  fs::create_directories(sdkBundle);
  EXPECT_DEATH(
      {
        platform::Bundle::setMainRoot(package);
        PublishingDataBundle::sdkVersion();
      },
      literally("Missing OrvikPublishingSDK version info in plist"));
  // A valid property list that lacks the version, so reading the file works and decoding it does
  // not.
  platform::writeFileAtomically(sdkBundle / "Version.plist",
                                platform::PropertyList::toXml(DefaultsValue(Dict{{"OtherKey", DefaultsValue("1")}})));
  EXPECT_DEATH(
      {
        platform::Bundle::setMainRoot(package);
        PublishingDataBundle::sdkVersion();
      },
      literally("Cannot decode Version.plist from app bundle (") + ".*\\)");
}

}  // namespace
}  // namespace orvik
