// The app manifest built from the host's declarations, the validator's two rules, and the
// loading events as the event service receives them.
#include "ConfigurationFixture.h"

#include <DynamicConfigurationKit/ConfigurationBuilder.h>
#include <DynamicConfigurationKit/DynamicConfigurationLoadingListener.h>
#include <DynamicConfigurationKit/DynamicConfigurationValidator.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <Platform/Core/Json.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvik {
namespace {

using configtest::ConfigurationFixture;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;
using Event = DynamicConfigurationPerformanceTrackingEvent;

// Fixes the install id, versions, screen and idiom, so that a test names only what it is about.
// Leaving the answers empty passes an empty function, which the provider has to accept.
InMemoryAppManifestProvider manifestProvider(std::vector<DynamicScreenPlacementRequest> placements,
                                             std::vector<std::string> capabilities = {},
                                             std::vector<std::string> embedded = {},
                                             InMemoryAppManifestProvider::SurveyAnswersProvider answers = {}) {
  return InMemoryAppManifestProvider("install-1", "1.0", "2.0", placements, capabilities, {0, 0, 390, 844}, embedded,
                                     UserInterfaceIdiom::phone, std::move(answers));
}

// The vectors are compared in order: orientation first, with portrait before landscape for "both",
// then the survey questions, then the host's own requirements. "onboarding" is declared twice and
// keeps only the later portrait, not a merge of the two. An empty key is kept like any other.
TEST(AppManifestProviderTest, PlacementRequirementsComeInOrderAndALaterKeyReplacesAnEarlierOne) {
  const auto provider = manifestProvider({
      {"onboarding", DynamicScreenOrientation::landscape, {}, {}},
      {"paywall", DynamicScreenOrientation::both, {{"q1"}, {"q2"}}, {"r"}},
      {"onboarding", DynamicScreenOrientation::portrait, {}, {}},
      {"", DynamicScreenOrientation::landscape, {}, {}},
  });
  const auto manifest = provider.appManifest();
  EXPECT_EQ(manifest.placementKeyToRequirements,
            (std::map<std::string, std::vector<std::string>>{
                {"", {"orientation_landscape"}},
                {"onboarding", {"orientation_portrait"}},
                {"paywall",
                 {"orientation_portrait", "orientation_landscape", "survey_question_q1", "survey_question_q2", "r"}}}));
}

TEST(AppManifestProviderTest, CapabilitiesJoinHostEmbeddedFormatAndBuiltInsWithoutDuplicates) {
  std::vector<std::string> builtIns(std::begin(ManifestTexts::builtInCapabilities),
                                    std::end(ManifestTexts::builtInCapabilities));
  // The format entry is not among the built-ins, so it is added by hand; with a total of 10 the
  // built-ins number 9.
  auto expectedBare = builtIns;
  expectedBare.push_back("iOS_internal_sdk_format_1");
  EXPECT_THAT(manifestProvider({}).appManifest().capabilities, UnorderedElementsAreArray(expectedBare));
  EXPECT_EQ(expectedBare.size(), 10U);

  auto expected = expectedBare;
  expected.push_back("custom");
  expected.push_back("embedded_ui_element_id_immersive_onboarding");
  // "custom" is given twice and "action_answer_survey" is already built in, so only two entries
  // join the ten, the custom one and the prefixed embedded element. The matcher ignores order but
  // counts entries, so a duplicate would fail.
  const auto provider = manifestProvider({}, {"custom", "action_answer_survey", "custom"}, {"immersive_onboarding"});
  EXPECT_THAT(provider.appManifest().capabilities, UnorderedElementsAreArray(expected));
}

// The answers to "goal" are replaced as a whole: "relax" is gone and not merged with "focus" and
// "fun". Three answers therefore give two questions.
TEST(AppManifestProviderTest, EveryReadAsksForTheCurrentSurveyAnswersAndTheLaterAnswerWins) {
  int reads = 0;
  const auto provider = manifestProvider({}, {}, {}, [&reads] {
    ++reads;
    return std::vector<SurveyAnswer>{{"goal", {"relax"}}, {"level", {"a", "b"}}, {"goal", {"focus", "fun"}}};
  });
  const auto manifest = provider.appManifest();
  // Called only for its effect on the counter. A total of 2 also shows that constructing the
  // provider asks for nothing.
  provider.appManifest();
  EXPECT_EQ(reads, 2);
  ASSERT_EQ(manifest.surveyAnswers.size(), 2U);
  EXPECT_THAT(manifest.surveyAnswers.at(SurveyQuestionId("goal")),
              ElementsAre(SurveyAnswerId("focus"), SurveyAnswerId("fun")));
  EXPECT_EQ(manifest.dsSdkVersion, "2.0");
  // Follows from the 390 by 844 screen that the helper passes.
  EXPECT_EQ(manifest.qualifierScreenSizeCategory, QualifierScreenSizeCategory::iPhoneXMedium);
}

// The folder is deleted on return, so the result suits only checks that do not go back to its
// files.
DynamicConfiguration buildFixture(const ConfigurationFixture& fixture) {
  const platform::test::TempDir dir;
  fixture.write(dir.path());
  return ConfigurationBuilderImpl(MemberNames::SnakeCase).buildConfiguration(dir.path());
}

// The first rule needs a graph for each requested placement, with capabilities that cover what was
// asked; extra ones such as "orientation_portrait" do no harm. The second needs the app's
// capabilities to cover what a graph requires, even when nobody asked for that graph. Names are
// matched with their case: "X" does not meet "x", nor "Camera" meet "camera". When both rules
// fail, the first one's reason is reported, and the reasons are compared letter by letter.
TEST(DynamicConfigurationValidatorTest, ChecksRequestedPlacementsFirstThenEveryGraph) {
  struct Case {
    const char* name;
    std::vector<std::string> placements;  // served by the configuration
    std::vector<std::string> graphCapabilities;
    std::vector<std::string> graphRequirements;
    std::map<std::string, std::vector<std::string>> requested;
    std::vector<std::string> appCapabilities;
    const char* reason;  // nullptr: valid
  };
  const Case cases[] = {
      {"nothing asked, nothing required", {"onboarding"}, {}, {}, {}, {}, nullptr},
      {"requirements met",
       {"onboarding"},
       {"orientation_portrait", "x"},
       {"web"},
       {{"onboarding", {"x"}}},
       {"web"},
       nullptr},
      {"requested placement without graph",
       {"other"},
       {},
       {},
       {{"onboarding", {}}},
       {},
       "App requirements are not met"},
      {"requirement missing from graph",
       {"onboarding"},
       {"X"},
       {},
       {{"onboarding", {"x"}}},
       {},
       "App requirements are not met"},
      {"unrequested graph needs more",
       {"other"},
       {},
       {"camera"},
       {},
       {"Camera"},
       "NavigationGrapg requirements are not met"},
      {"both broken: the first rule wins",
       {"other"},
       {},
       {"camera"},
       {{"onboarding", {}}},
       {},
       "App requirements are not met"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigurationFixture fixture;
    fixture.placements = c.placements;
    fixture.graphCapabilities = c.graphCapabilities;
    fixture.graphRequirements = c.graphRequirements;
    const auto configuration = buildFixture(fixture);
    // Asks for no placement, since the requested map is replaced as a whole on the next line.
    AppManifest manifest = configtest::portraitManifest({}, c.appCapabilities);
    manifest.placementKeyToRequirements = c.requested;
    try {
      DynamicConfigurationValidatorInteractor().validate(manifest, configuration);
      // Reached only when validation passes, so a case that expects a reason fails here instead of
      // passing unnoticed.
      EXPECT_EQ(c.reason, nullptr);
    } catch (const DynamicScreenError& error) {
      ASSERT_NE(c.reason, nullptr) << error.what();
      EXPECT_EQ(error.errorType(), DynamicScreenError::ErrorType::invalidConfiguration);
      EXPECT_EQ(error.reason(), std::optional<std::string>(c.reason));
      // The rule that failed is told only in the reason; the description stays unset.
      EXPECT_FALSE(error.description());
    }
  }
}

class RecordingTracker final : public PerformanceTracker {
 public:
  // Keeps the events as objects, so that a test can turn them into JSON later, as the request
  // would.
  void track(std::shared_ptr<const PerformanceTrackingEvent> event) override { events.push_back(std::move(event)); }
  std::vector<std::shared_ptr<const PerformanceTrackingEvent>> events;
};

class StaticManifestProvider final : public AppManifestProvider {
 public:
  AppManifest appManifest() const override {
    // The camel-case capability and the mixed-case placement key show that only field names become
    // snake case and values stay as they are. The locale is set by hand, so the result does not
    // depend on the machine.
    auto manifest = configtest::portraitManifest({"QRZ#app_launch_phone#onboarding"}, {"camelCaseCapability"});
    manifest.locale = "fr-CA";
    return manifest;
  }
};

TEST(LoadingListenerTest, EventsArriveWithSnakeCaseKeysAndTheirDetailsAsOneText) {
  platform::test::TestLoop loop;
  // The extra 900 microseconds tell truncation from rounding: the expected time ends in 123, where
  // rounding would give 124.
  loop.clock().setWallTime(platform::WallTime(std::chrono::milliseconds(1'700'000'000'123)) +
                           std::chrono::microseconds(900));
  auto tracker = std::make_shared<RecordingTracker>();
  DynamicConfigurationLoadingListenerImpl listener("install-1", "1.0", "2.0", tracker,
                                                   std::make_shared<StaticManifestProvider>(), loop.clock());
  // Given in capitals but expected in lower case in the event.
  const auto attempt = *platform::Uuid::parse("ABCDEF01-2345-6789-ABCD-EF0123456789");
  listener.loadingStarted(attempt);
  listener.loadingSucceeded(attempt, 0.25);
  listener.loadingFailed(attempt, DynamicScreenError(DynamicScreenError::ErrorType::inconsistentJSON, "bad page"), 1.5);
  ASSERT_EQ(tracker->events.size(), 3U);

  // As the tracker's request writes them.
  const auto body = nlohmann::json::parse(
      PerformanceTrackingRequestHandlerImpl::body({{tracker->events[0]}, {tracker->events[1]}, {tracker->events[2]}}));
  const auto& start = body[0];
  EXPECT_EQ(start["format_version"], 1);
  EXPECT_EQ(start["installation_id"], "install-1");
  EXPECT_EQ(start["ds_sdk_version"], "2.0");
  EXPECT_EQ(start["application_version"], "1.0");
  EXPECT_EQ(start["local_time"], 1'700'000'000'123);
  EXPECT_TRUE(start["local_time"].is_number_integer());
  EXPECT_EQ(start["attempt_id"], "abcdef01-2345-6789-abcd-ef0123456789");
  EXPECT_EQ(start["event_type"], "ds3_configuration_loading_started");
  // The details are a JSON text inside the JSON event, so they have to be parsed a second time
  // before their members can be read.
  ASSERT_TRUE(start["details"].is_string());
  const auto details = nlohmann::json::parse(start["details"].get<std::string>());
  EXPECT_EQ(details["placement_key_to_requirements"],
            (nlohmann::json{{"QRZ#app_launch_phone#onboarding", {"orientation_portrait"}}}));
  EXPECT_EQ(details["capabilities"], nlohmann::json::array({"camelCaseCapability"}));
  EXPECT_EQ(details["locale"], "fr-CA");
  EXPECT_EQ(details["qualifier_screen_size_category"], "iphone_x_medium");
  // A loading that has just started has no duration, so the key is absent and not zero.
  EXPECT_FALSE(details.contains("elapsed_time"));

  EXPECT_EQ(body[1]["event_type"], "ds3_configuration_loading_succeeded");
  // 0.25 has an exact binary form, so it can be compared for equality after the trip through text.
  EXPECT_EQ(nlohmann::json::parse(body[1]["details"].get<std::string>())["elapsed_time"], 0.25);
  EXPECT_EQ(body[2]["event_type"], "ds3_configuration_loading_failed");
  const auto failed = nlohmann::json::parse(body[2]["details"].get<std::string>());
  EXPECT_EQ(failed["error_type"], "decodingFailed");
  EXPECT_EQ(failed["error_reason"], "bad page") << "no reason: the description";
}

// The text is chosen in steps: the reason if there is one, else the description, else the standard
// text of the error type. The "offline" case has both and reports its reason. Malformed JSON
// counts as a decoding failure, the container and validation errors as an invalid configuration,
// and a superseded request as a failed fetch.
TEST(LoadingListenerTest, FailuresAreClassedByTheirErrorTypeAndCarryTheirReason) {
  using T = DynamicScreenError::ErrorType;
  const std::pair<DynamicScreenError, std::pair<const char*, const char*>> cases[] = {
      {DynamicScreenError(T::inconsistentJSON), {"decodingFailed", "Inconsistent JSON error"}},
      {DynamicScreenError(T::unsupportedPageContainerType), {"invalidConfiguration", "Unsupported PageContainer type"}},
      {DynamicScreenError(T::invalidConfiguration, std::nullopt, "App requirements are not met"),
       {"invalidConfiguration", "App requirements are not met"}},
      {DynamicScreenError(T::wrongPageContainerType), {"invalidConfiguration", "Wrong PageContainer type"}},
      {DynamicScreenError(T::missingPageContainer), {"invalidConfiguration", "Missing PageContainer"}},
      {DynamicScreenError(T::fetchingConfiguration, "offline", "Unexpected http status (404)."),
       {"fetchFailed", "Unexpected http status (404)."}},
      {DynamicScreenError(T::synchronizationRequestSuperseded),
       {"fetchFailed", "Synchronization Cancelled: superseded by a request with a newer manifest"}},
  };
  for (const auto& [error, expected] : cases) {
    SCOPED_TRACE(expected.second);
    auto tracker = std::make_shared<RecordingTracker>();
    // The listener is a temporary that is gone after this statement, so the event has to be with
    // the tracker by then; the test runs no loop to wait for it.
    DynamicConfigurationLoadingListenerImpl("i", "1", "2", tracker, std::make_shared<StaticManifestProvider>())
        .loadingFailed(platform::Uuid::random(), error, 0);
    const auto details = nlohmann::json::parse(tracker->events.at(0)->toJSON()["details"].get<std::string>());
    EXPECT_EQ(details["error_type"], expected.first);
    EXPECT_EQ(details["error_reason"], expected.second);
  }
}

}  // namespace
}  // namespace orvik
