// The page container controller: built from the sample configuration's horizontal container and
// from documents, which pages become slides, the page events and navigation requests it sends to
// the presenter, automatic advance on the virtual clock, the shared user status of the manager,
// status bar and orientations.
#include "ContainerTestSupport.h"

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/DynamicView.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/OrvikDynamicViewManager.h>
#include <DynamicView/OrvikView.h>
#include <DynamicView/StatusHandler.h>
#include <DynamicScreenCore/ConfigurationFolder.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/Window.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvik {
namespace {

using nlohmann::json;
namespace ui = platform::ui;

struct ScriptedTrackingPermissions : DynamicViewUserPermissionDelegate {
  bool determined = false;
  int granted = 0;
  bool isTrackingPermissionDetermined() override { return determined; }
  void requestTrackingPermissionOnCompletion(VoidCompletion completion) override { completion(); }
  void notificationDidGrantPermission() override { ++granted; }
};

class PageContainerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DynamicView::resetForTesting();
    OrvikDynamicViewManager::resetForTesting();
    DynamicView::shared().setUserPermissionDelegate(permissions_);
  }
  void TearDown() override { DynamicView::resetForTesting(); }

  std::shared_ptr<DynamicViewVC> fromContainer(const PageContainer& container) {
    return OrvikDynamicViewManager::instance().viewControllerForPageContainer(container, presenter_, {}, {}, {}, {},
                                                                              presenter_);
  }
  static std::vector<std::string> ids(const DynamicViewVC& vc) {
    std::vector<std::string> out;
    for (const auto& s : vc.allSlides()) out.push_back(s->viewID().value_or("?"));
    return out;
  }

  platform::test::TestLoop loop_;
  std::shared_ptr<testing::RecordingPresenter> presenter_ = std::make_shared<testing::RecordingPresenter>();
  std::shared_ptr<ScriptedTrackingPermissions> permissions_ = std::make_shared<ScriptedTrackingPermissions>();
};

TEST_F(PageContainerFixture, SampleStepsSkipHiddenPagesAndReportEveryPageChange) {
  ui::TestDriver driver(loop_, ui::TestDriver::customDevice({390, 844}, 1));
  permissions_->determined = true;  // the second step hides once tracking permission is determined
  const auto container = testing::sampleContainerTitled("Steps");
  ASSERT_TRUE(container);
  auto vc = fromContainer(*container);
  ASSERT_TRUE(vc);
  EXPECT_EQ(ids(*vc), (std::vector<std::string>{"step1", "step3"}));
  EXPECT_EQ(vc->source(), "");
  EXPECT_EQ(vc->viewName(), "Steps");
  EXPECT_EQ(vc->allSlides()[0]->viewName(), "a1b2c3d4-0002-4000-8000-000000000002");  // the container id text
  ASSERT_TRUE(vc->fgStaticView() && vc->bgStaticView());
  EXPECT_EQ(vc->preferredStatusBarStyle(), ui::StatusBarStyle::Default);  // "dark"

  driver.install(vc);
  EXPECT_EQ(vc->fgStaticView()->superview(), vc->view().get());
  EXPECT_EQ(presenter_->all(), "displayed,appear step1");
  presenter_->clear();
  loop_.advance(std::chrono::milliseconds(1500));
  vc->onRequestNext();
  EXPECT_EQ(presenter_->all(), "changed 1/2 step1>step3 layer 1,disappear step1,appear step3");
  ASSERT_EQ(presenter_->elapsed.size(), 1u);
  EXPECT_NEAR(presenter_->elapsed[0], 1.5, 1e-6);
  loop_.advance(std::chrono::seconds(1));
  presenter_->clear();
  vc->onRequestNext();  // the last visible page closes the container
  EXPECT_EQ(presenter_->all(), "closing 0 step3");
  presenter_->clear();
  driver.window()->setRootViewController(nullptr);
  EXPECT_EQ(presenter_->all(), "disappear step3,dismissed");
}

TEST_F(PageContainerFixture, WhichPagesBecomeSlides) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<const Page>> pages;
    bool registered;
    std::vector<std::string> slides;
  };
  const std::vector<Case> cases = {
      {"a first page without views is left out",
       {testing::stepPage("p1", {{"views", json::array()}}), testing::stepPage("p2")},
       false,
       {"p2"}},
      {"pages hidden once registered",
       {testing::stepPage("p1", {{"hideIfRegistered", true}}), testing::stepPage("p2")},
       true,
       {"p2"}},
      {"every page hidden gives no controller", {testing::stepPage("p1", {{"hideIfRegistered", true}})}, true, {}},
  };
  for (const auto& c : cases) {
    OrvikDynamicViewManager::instance().updateRegistrationStatusWithValue(c.registered, false);
    auto vc = fromContainer(*testing::stepsContainerOf(c.pages));
    if (c.slides.empty()) {
      EXPECT_FALSE(vc) << c.name;
      continue;
    }
    ASSERT_TRUE(vc) << c.name;
    EXPECT_EQ(ids(*vc), c.slides) << c.name;
    EXPECT_EQ(vc->getCurrentSlideIDX(), 0) << c.name;
  }
}

TEST_F(PageContainerFixture, ContainersShareTheManagersUserStatus) {
  ui::TestDriver driver(loop_, ui::TestDriver::customDevice({390, 844}, 1));
  const auto container = testing::stepsContainerOf(
      {testing::stepPage("p1"), testing::stepPage("p2", {{"hideIfRegistered", true}}), testing::stepPage("p3")});
  auto first = fromContainer(*container);
  auto second = fromContainer(*container);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->statusHandler(), second->statusHandler());
  EXPECT_EQ(first->getNextSlideIDX(), 1);
  // Registered after the slides were built: the next step skips the page in both.
  DynamicView::updateRegistrationStatusWithValue(true, true);
  EXPECT_EQ(first->getNextSlideIDX(), 2);
  EXPECT_EQ(second->getNextSlideIDX(), 2);
  driver.install(first);
  first->onRequestNext();
  loop_.advance(std::chrono::seconds(1));
  EXPECT_EQ(first->currentSlide()->viewID(), "p3");
  EXPECT_EQ(first->previousSlide(first->currentSlide())->viewID(), "p1");
}

TEST_F(PageContainerFixture, DocumentsNeedContentSlidesAndViews) {
  struct Case {
    const char* name;
    std::string document;
  };
  const Case cases[] = {
      {"not JSON", "{"},
      {"no orientation key", json({{"square", {{"slides", {testing::plainSlideObject("a")}}}}}).dump()},
      {"no slides", json({{"portrait", {{"backgroundColor", "#000000"}}}}).dump()},
      {"empty slides", testing::plainDocument({})},
      {"slides without views",
       testing::plainDocument({json({{"viewID", "a"}}), testing::plainSlideObject("b", {{"views", json::array()}})})},
  };
  auto status = std::make_shared<StatusHandler>();
  for (const auto& c : cases) EXPECT_FALSE(DynamicViewVC::initWithData(c.document, "doc", "", status)) << c.name;
}

TEST_F(PageContainerFixture, DocumentsPickTheirOrientationAndSettings) {
  auto status = std::make_shared<StatusHandler>();
  const json both = {{"portrait", {{"slides", {testing::plainSlideObject("p")}}, {"statusBarStyle", "light"}}},
                     {"landscape",
                      {{"slides", {testing::plainSlideObject("l")}},
                       {"backgroundColor", "#00FF00"},
                       {"statusBarStyle", "dark"},
                       {"slideShowHolder", {{"active", true}, {"loop", true}, {"timing", 3.5}}}}}};
  const json onlyLandscape = {{"landscape", {{"slides", {testing::plainSlideObject("l")}}}}};
  struct Case {
    const char* name;
    json document;
    std::map<std::string, std::uint64_t> masks;
    std::string slide;
  };
  const Case cases[] = {
      {"portrait device", both, {}, "p"},
      {"a landscape mask wins over a portrait device", both, {{"doc", 24}}, "l"},
      {"another view's mask does not count", both, {{"other", 24}}, "p"},
      {"the other key when the preferred one is absent", onlyLandscape, {}, "l"},
  };
  for (const auto& c : cases) {
    DynamicView::shared().setOrientationMask(c.masks);
    auto vc = DynamicViewVC::initWithData(c.document.dump(), "doc", "src", status);
    ASSERT_TRUE(vc) << c.name;
    EXPECT_EQ(vc->currentSlide()->viewID(), c.slide) << c.name;
    EXPECT_EQ(vc->currentSlide()->source(), "src") << c.name;
  }
  DynamicView::shared().setOrientationMask({{"doc", 24}});
  auto vc = DynamicViewVC::initWithData(both.dump(), "doc", "", status);
  EXPECT_EQ(vc->bgColor(), ui::Color::rgb(0, 255, 0));
  EXPECT_EQ(vc->statusBarStyle(), 1u);
  EXPECT_TRUE(vc->shouldAutoSlide() && vc->shouldLoopAutoSlide());
  EXPECT_DOUBLE_EQ(vc->autoSlideDelay(), 3.5);
  EXPECT_EQ(vc->supportedInterfaceOrientations(), 24u);
  EXPECT_FALSE(vc->shouldAutorotate());
  DynamicView::shared().setOrientationMask({});
  vc = DynamicViewVC::initWithData(both.dump(), "doc", "", status);
  EXPECT_EQ(vc->bgColor(), ui::Color::black());  // absent: black
  EXPECT_EQ(vc->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_EQ(vc->supportedInterfaceOrientations(), ui::interface_orientation_mask::allButUpsideDown);
}

TEST_F(PageContainerFixture, ContainerStatusBarStyles) {
  const std::pair<StatusBarStyle, ui::StatusBarStyle> cases[] = {
      {StatusBarStyle::undefined, ui::StatusBarStyle::LightContent},
      {StatusBarStyle::light, ui::StatusBarStyle::LightContent},
      {StatusBarStyle::dark, ui::StatusBarStyle::Default},
  };
  for (const auto& [style, expected] : cases)
    EXPECT_EQ(fromContainer(*testing::stepsContainerOf({testing::stepPage("p")}, style))->preferredStatusBarStyle(),
              expected);
}

TEST_F(PageContainerFixture, AutomaticAdvance) {
  ui::TestDriver driver(loop_, ui::TestDriver::customDevice({390, 844}, 1));
  auto status = std::make_shared<StatusHandler>();
  struct Case {
    const char* name;
    int slides;
    bool loop;
    std::vector<std::string> seen;  // the current page after each 2 s
    bool stillOn;
  };
  const Case cases[] = {
      {"loops back to the first page", 3, true, {"s1", "s2", "s0", "s1"}, true},
      {"stops for good after the last page", 3, false, {"s1", "s2", "s2", "s2"}, false},
      {"a single page never moves", 1, false, {"s0", "s0"}, true},
  };
  for (const auto& c : cases) {
    std::vector<json> slides;
    for (int i = 0; i < c.slides; ++i) slides.push_back(testing::plainSlideObject("s" + std::to_string(i)));
    auto vc = DynamicViewVC::initWithData(
        testing::plainDocument(slides, {{"slideShowHolder", {{"active", true}, {"loop", c.loop}, {"timing", 2}}}}),
        "auto", "", status);
    ASSERT_TRUE(vc);
    driver.install(vc);
    // Each page stays 2 s, then a 0.4 s transition; the next timer starts when it has finished.
    std::vector<std::string> seen;
    loop_.advance(std::chrono::milliseconds(50));
    for (std::size_t i = 0; i < c.seen.size(); ++i) {
      loop_.advance(std::chrono::milliseconds(2400));
      seen.push_back(vc->currentSlide()->viewID().value_or("?"));
    }
    EXPECT_EQ(seen, c.seen) << c.name;
    EXPECT_EQ(vc->shouldAutoSlide(), c.stillOn) << c.name;
    driver.window()->setRootViewController(nullptr);
    EXPECT_FALSE(vc->hasAutoSlideTimer()) << c.name;  // stopped when the view goes
  }
}

TEST_F(PageContainerFixture, NextActionsOfButtons) {
  ui::TestDriver driver(loop_, ui::TestDriver::customDevice({390, 844}, 1));
  auto vc = fromContainer(*testing::stepsContainerOf({testing::stepPage("p1"), testing::stepPage("p2")}));
  driver.install(vc);
  presenter_->clear();
  struct Case {
    std::optional<std::string> nextAction;
    std::uint64_t style;
    std::string expected;
  };
  const Case cases[] = {
      {"", 1, "returnToApp 0 p1"},
      {"212d2a9a-3cc4-46b3-982e-ade6acc82a9a", 1, "closing 1 p1"},
      {"shop", 1, "target shop 1"},
      {std::nullopt, 1, "returnToApp 0 p1"},  // no next action: back to the app
      {"570a2506-d964-49ab-bbe1-0f1018314c30", 0, "changed 1/2 p1>p2 layer 1,disappear p1,appear p2"},
  };
  for (const auto& c : cases) {
    auto button = OrvikButton::make();
    button->next_action = c.nextAction;
    button->setTransitionStyle(c.style);
    vc->handleOpenNextViewAfterSuccessWithButton(*button);
    EXPECT_EQ(presenter_->all(), c.expected) << c.nextAction.value_or("(none)");
    presenter_->clear();
  }
  // Registered users follow the registered texts.
  DynamicView::updateRegistrationStatusWithValue(true, false);
  auto button = OrvikButton::make();
  button->next_action = "guest";
  button->next_action_registered = "member";
  button->next_action_registered_unvalidated = "unvalidated";
  EXPECT_EQ(vc->bestMatchingNextViewFromButton(*button), "unvalidated");
  DynamicView::updateRegistrationStatusWithValue(true, true);
  EXPECT_EQ(vc->bestMatchingNextViewFromButton(*button), "member");
}

// A button's title is often a label laid over it: a tap on the words must reach the button
// (labels take no touches), through the static slides above the moving page.
TEST_F(PageContainerFixture, ATapOnALabelOverAButtonReachesTheButton) {
  ui::TestDriver driver(loop_, ui::TestDriver::customDevice({390, 844}, 1));
  const auto container = testing::bundledContainerTitled("onboarding", "Onboarding");
  ASSERT_TRUE(container);
  auto vc = fromContainer(*container);
  ASSERT_TRUE(vc);
  driver.install(vc);
  driver.settle();
  presenter_->clear();
  ui::View* words = driver.findByText("Continue");
  ASSERT_TRUE(words);
  driver.tap(*words);
  driver.settle();
  EXPECT_EQ(presenter_->all().rfind("changed 1/3 welcome>immersive", 0), 0u) << presenter_->all();
}

TEST_F(PageContainerFixture, TheFirstPagesIndicatorGetsItsDotsAtOnce) {
  ui::TestDriver driver(loop_, ui::TestDriver::customDevice({390, 844}, 1));
  const json dots = {{"id", "dots"},
                     {"type", "slideIndicator"},
                     {"viewParameters", {{"alpha", 1}}},
                     {"typeParameters", {{"style", "dark"}}}};
  const auto constraint = [](const char* first, const char* second, double multiplier) {
    return json{{"firstViewID", "dots"},  {"firstViewAttribute", first},
                {"secondViewID", "dots"}, {"secondViewAttribute", second},
                {"relation", "equal"},    {"multiplier", multiplier},
                {"constant", 0}};
  };
  json first = testing::plainSlideObject("a");
  first["views"].push_back(dots);
  first["viewConstraints"] = json::array({constraint("width", "width", 0.5), constraint("height", "height", 0.02),
                                          constraint("centerX", "centerX", 1), constraint("bottom", "bottom", 1)});
  auto vc = DynamicViewVC::initWithData(
      testing::plainDocument({first, testing::plainSlideObject("b"), testing::plainSlideObject("c")}), "dots", "",
      std::make_shared<StatusHandler>());
  ASSERT_TRUE(vc);
  driver.install(vc);
  ASSERT_EQ(vc->slideIndicators().size(), 1u);
  const auto& indicator = *vc->slideIndicators()[0];
  ASSERT_EQ(indicator.indicators().size(), 3u);
  EXPECT_GT(indicator.indicators()[0]->frame().width(), 0);
  EXPECT_EQ(indicator.indicators()[0]->backgroundColor().alpha, 1);
  EXPECT_EQ(indicator.indicators()[1]->backgroundColor().alpha, 0.5);
  vc->onRequestNext();
  loop_.advance(std::chrono::seconds(1));
  EXPECT_EQ(indicator.indicators()[1]->backgroundColor().alpha, 1);
}

}  // namespace
}  // namespace orvik
