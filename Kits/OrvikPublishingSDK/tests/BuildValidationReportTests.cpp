// The build-validation report in each of its states, rendered headless: production notice,
// first-launch notice, the half-second indicator, then the results (incomplete and complete).
#include <OrvikPublishingSDK/BuildValidationReportView.h>

#include <AnalyticsKit/Event.h>

#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace orvik {
namespace {

// Feeds hand-made analytics events to a BuildValidator, then renders the report built on that
// validator in a headless host and checks its texts, node identifiers and pixels. reportEvent
// wraps one event type, with optional JSON fields, in a payload and hands it straight to the
// validator's observer entry; completeIntegration sends a full set through it. In both tests the
// validator is filled before the report is installed. From then on the test just moves the
// driver's clock, so what is visible depends on the seconds advanced.
void reportEvent(BuildValidator& validator, const char* type, const char* fields = nullptr) {
  analytics::Event event;
  event.eventType = type;
  if (fields) event.supplementaryFields = fields;
  validator.onEventWillBeSent(OrvikEventPayload(event));
}

// The eight event types set the tracking and screen flags. The last event counts for its
// supplementary field, not for its type "other": without that id the integration stays incomplete.
void completeIntegration(BuildValidator& validator) {
  for (const char* type :
       {"att_tracking_authorization_requested", "att_tracking_authorization_completed", "ds3_pl_placement_requested",
        "ds3_pl_placement_request_succeeded", "ds3_nfl_navigation_flow_started", "ds3_nfl_navigation_flow_stopped",
        "ds3_pcl_page_container_displayed", "ds3_pcl_page_container_dismissed"}) {
    reportEvent(validator, type);
  }
  reportEvent(validator, "other", R"({"firebase_app_instance_id": "app-instance"})");
}

TEST(BuildValidationReportTests, EachStateShowsItsContent) {
  struct Case {
    const char* name;
    OrvikCoreEnvironment environment;
    bool firstLaunch;
    bool complete;
    // Seconds advanced after the install. 0.2 falls inside the indicator's half second; 0.7 is 0.2
    // s into the switch, when the results can already be found although they are still fading in
    // or moving.
    double wait;
    // Null means that no text is expected and the loading node is looked for instead.
    const char* expectedText;
  };
  const Case cases[] = {
      {"production", OrvikCoreEnvironment::prod, true, true, 1.0,
       "The Build Validation Report is not available in production env."},
      {"later launch", OrvikCoreEnvironment::dev, false, true, 1.0,
       "The Build Validation Report is available only after app's first launch."},
      {"loading", OrvikCoreEnvironment::dev, true, false, 0.2, nullptr},
      {"incomplete", OrvikCoreEnvironment::dev, true, false, 0.7, "OrvikPublishingSDK integration seems incomplete 😕"},
      {"complete", OrvikCoreEnvironment::dev, true, true, 0.7,
       "Congratulations! The OrvikPublishingSDK is fully integrated 👍🏼"},
  };
  platform::test::TempDir shots;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::test::TestLoop loop;
    platform::ui::TestDriver driver(loop);
    auto validator = std::make_shared<BuildValidator>(c.firstLaunch, c.environment);
    if (c.complete) {
      completeIntegration(*validator);
    } else {
      // A single event gives one passed row and leaves the others failed, which the "incomplete"
      // checks further down rely on.
      reportEvent(*validator, "att_tracking_authorization_requested");
    }
    auto report = std::make_shared<platform::ui::decl::HostingController>(
        platform::ui::decl::AnyView(BuildValidationReportView(validator)));
    driver.install(report);
    driver.advance(c.wait);
    auto& view = report->hostingView();
    EXPECT_TRUE(view.findText("Build Validation Report"));
    if (c.expectedText) {
      EXPECT_TRUE(view.findText(c.expectedText));
    } else {
      EXPECT_TRUE(view.findNode("report.loading"));
    }
    // The name is a char pointer, so it is wrapped in a string_view to compare characters instead
    // of addresses.
    if (std::string_view(c.name) == "incomplete") {
      EXPECT_TRUE(view.findNode("report.row.ATT Requested.passed"));
      EXPECT_TRUE(view.findNode("report.row.ATT Completed.failed"));
      EXPECT_TRUE(view.findNode("report.row.Firebase App Instance ID.failed"));
    }
    const auto shot = shots.path() / (std::string(c.name) + ".png");
    driver.host().renderFrame();
    driver.host().writePNG(shot);
    EXPECT_GT(std::filesystem::file_size(shot), 0U);
  }
}

// Pixels that differ between two frames of one size.
std::size_t reportFrameDifference(const platform::ui::Bitmap& a, const platform::ui::Bitmap& b) {
  std::size_t differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
  return differing;
}

TEST(BuildValidationReportTests, TheResultsTakeHalfASecondToReplaceTheIndicator) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop);
  auto validator = std::make_shared<BuildValidator>(true, OrvikCoreEnvironment::dev);
  completeIntegration(*validator);
  auto report = std::make_shared<platform::ui::decl::HostingController>(
      platform::ui::decl::AnyView(BuildValidationReportView(validator)));
  driver.install(report);
  driver.advance(0.5);   // the indicator's half second is over: the switch starts
  driver.advance(0.25);  // half way through it
  const auto midway = driver.render();
  // 0.5 + 0.25 + 0.3 puts the clock at 1.05 s, just past a switch that runs from 0.5 s to 1.0 s.
  driver.advance(0.3);
  const auto settled = driver.render();
  // A further second must leave the pixels as they are; an animation still running would show up
  // in the second comparison.
  driver.advance(1.0);
  EXPECT_GT(reportFrameDifference(midway, settled), 1000u) << "the switch is animated";
  EXPECT_EQ(reportFrameDifference(settled, driver.render()), 0u) << "and over after half a second";
  EXPECT_TRUE(report->hostingView().findText("Congratulations! The OrvikPublishingSDK is fully integrated 👍🏼"));
}

}  // namespace
}  // namespace orvik
