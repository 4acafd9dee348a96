// The packaged startup parameters: the file's checks in order, the orientation table, the
// per-region event overrides for the environment of the parse, and the region lookup.
#include <OrvikPublishingSDK/OrvikStartupParameter.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>

namespace orvik {
namespace {

using Environment = OrvikCore::Environment;
using ErrorCase = StartupParameterParser::ErrorCase;

// Parses with a null third argument and for prod unless told otherwise, so tests name the
// environment only where it matters.
std::shared_ptr<const OrvikStartupParameter> parseStartupText(std::string_view text,
                                                              Environment env = Environment::prod) {
  return StartupParameterParser::parseStartupParameterText(text, env, nullptr);
}

/// Restores the device profile a test changed.
class StartupRegionScope {
 public:
  // Copies the whole profile and changes the region alone, so the other device settings stay as
  // they were. The destructor puts the saved copy back, also when a test returns early.
  explicit StartupRegionScope(std::string region) : saved_(platform::DeviceProfile::current()) {
    auto profile = saved_;
    profile.regionCode = std::move(region);
    platform::DeviceProfile::setCurrent(profile);
  }
  ~StartupRegionScope() { platform::DeviceProfile::setCurrent(saved_); }

 private:
  platform::DeviceProfile saved_;
};

// The first two rows are valid JSON whose top level is not an object. The rest are objects that
// lack a version, or whose parameters are absent or of the wrong kind.
TEST(StartupParameterTests, MalformedFilesFailWithTheirCase) {
  struct Case {
    const char* text;
    ErrorCase expected;
  };
  const Case cases[] = {
      {R"([1, 2])", ErrorCase::jsonFormatError},
      {R"("text")", ErrorCase::jsonFormatError},
      {R"({"parameters": {}})", ErrorCase::missingVersionKeyError},
      {R"({"parameters": {"dynamicViewOrientationMask": {"a": "portrait"}}})", ErrorCase::missingVersionKeyError},
      {R"({"version": 1})", ErrorCase::missingParametersKeyError},
      {R"({"version": 1, "parameters": []})", ErrorCase::missingParametersKeyError},
      {R"({"version": 1, "parameters": "x"})", ErrorCase::missingParametersKeyError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseStartupText(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const StartupParameterParser::StartupParameterParserError& error) {
      EXPECT_EQ(error.kase(), c.expected);
    }
  }
}

TEST(StartupParameterTests, UnreadableInputIsAReadErrorNotACrash) {
  EXPECT_THROW(parseStartupText("{not json"), StartupParameterParser::ReadError);
  EXPECT_THROW(parseStartupText(std::string(StartupParameterParser::kMaxFileBytes + 1, ' ')),
               StartupParameterParser::ReadError);
  // Having no path at all is a parser error, unlike a path whose file is missing, which gives a
  // ReadError.
  EXPECT_THROW(StartupParameterParser::parseStartupParameterFile(std::nullopt, Environment::prod, nullptr),
               StartupParameterParser::StartupParameterParserError);
}

// The version key must be present but its value may be null. Absent tables come back as empty
// optionals, not as errors.
TEST(StartupParameterTests, VersionMayBeNullAndEmptyParametersGiveNothing) {
  auto parameters = parseStartupText(R"({"version": null, "parameters": {}})");
  ASSERT_TRUE(parameters);
  EXPECT_FALSE(parameters->forceDynamicViewOrientation());
  EXPECT_FALSE(parameters->urlOverrides());
}

// Portrait maps to 2 and landscape to 24. One value that is not text drops the whole table,
// including the valid "b" beside it, while an empty object gives an empty table and not an absent
// one.
TEST(StartupParameterTests, OrientationTable) {
  struct Case {
    const char* masks;
    std::optional<OrvikStartupParameter::OrientationTable> expected;
  };
  const Case cases[] = {
      {R"({"a": "portrait", "b": "landscape"})", OrvikStartupParameter::OrientationTable{{"a", 2}, {"b", 24}}},
      {R"({})", OrvikStartupParameter::OrientationTable{}},
      {R"({"a": 1, "b": "portrait"})", std::nullopt},
      {R"(["portrait"])", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.masks);
    // The added braces close the parameters and then the outer object around the row's fragment.
    auto parameters = parseStartupText(std::string(R"({"version": 1, "parameters": {"dynamicViewOrientationMask": )") +
                                       c.masks + "}}");
    EXPECT_EQ(parameters->forceDynamicViewOrientation(), c.expected);
  }
}

// Names are case-sensitive: "Portrait" ends the process where "portrait" gives 2. The statement
// runs in a child process, and the brackets are escaped because the expected text is a regular
// expression.
TEST(StartupParameterDeathTest, UnknownOrientationStopsWithItsText) {
  EXPECT_DEATH(parseStartupText(R"({"version": 1, "parameters": {"dynamicViewOrientationMask": {"a": "Portrait"}}})"),
               "\\[OrvikStartupParameter.json\\] Unrecognized orientation mask from Portrait");
}

TEST(StartupParameterTests, EventOverridesFollowTheParseEnvironmentAndTheRegion) {
  constexpr const char* text = R"({"version": 1, "parameters": {"urlOverride": {
      "FR": {"eventOverride": {"dev": "https://fr-dev.example/events"}},
      "DE": "not a record",
      "default": {"eventOverride": {"prod": "https://prod.example/events", "dev": "https://dev.example/events"}}}}})";
  struct Case {
    Environment environment;
    std::string region;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {Environment::prod, "FR", std::nullopt},  // FR's record exists but has no prod override
      {Environment::dev, "FR", "https://fr-dev.example/events"},
      {Environment::prod, "DE", "https://prod.example/events"},  // DE skipped: falls back to default
      {Environment::dev, "US", "https://dev.example/events"},
      {Environment::prod, "", std::nullopt},  // no region: "default" is not consulted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    // Lives until the end of the loop body, so the region is in place for both the parse and the
    // lookup and is restored before the next row.
    StartupRegionScope region(c.region);
    auto parameters = parseStartupText(text, c.environment);
    auto override = parameters->urlOverrideForCurrentRegion();
    // A missing record and a record without an event URL both compare as nullopt. For prod in FR
    // it is the second: the record was found, so the default's prod URL is not used.
    EXPECT_EQ(override ? override->eventOverride() : std::nullopt, c.expected);
  }
}

// An empty list is not read as an empty table of overrides; the result is absent, as if the key
// were not there.
TEST(StartupParameterTests, OverridesGivenAsAListAreAbsent) {
  auto parameters = parseStartupText(R"({"version": 1, "parameters": {"urlOverride": []}})");
  EXPECT_FALSE(parameters->urlOverrides());
}

TEST(StartupParameterTests, ReadsTheFileFromDisk) {
  platform::test::TempDir dir;
  const auto path = dir.path() / "OrvikStartupParameter.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is parsed. The version is text here, and that is accepted too.
  std::ofstream(path) << R"({"version": "1", "parameters": {"dynamicViewOrientationMask": {"x": "landscape"}}})";
  auto parameters = StartupParameterParser::parseStartupParameterFile(path, Environment::dev, nullptr);
  EXPECT_EQ(parameters->forceDynamicViewOrientation(), (OrvikStartupParameter::OrientationTable{{"x", 24}}));
  EXPECT_THROW(
      StartupParameterParser::parseStartupParameterFile(dir.path() / "missing.json", Environment::dev, nullptr),
      StartupParameterParser::ReadError);
}

}  // namespace
}  // namespace orvik
