// The create flow's router: the order and repetition of what `show` publishes, the bar it hides,
// the raw values of its screens, and the AI screen's seam.
#include <Create/CreateFlowRouter.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/Text.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dotwell {
namespace {

// Records what the router publishes and what it tells the navigation bar in one shared log, so
// tests can compare the order across the three channels and not only the final values. The router
// is shared by the whole process, so it is reset before and after each test.
class CreateFlowRouterTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  std::vector<std::string> log;
  std::vector<platform::AnyCancellable> subscriptions;

  void SetUp() override {
    CreateFlowRouter::resetShared();
    CreateFlowRouter::setNavBarHiddenSink([this](bool hidden) { log.push_back(hidden ? "bar hidden" : "bar shown"); });
    auto& router = CreateFlowRouter::shared();
    // dropFirst skips the current value delivered on subscribing; the log therefore starts empty
    // and holds only what show causes.
    subscriptions.push_back(
        router.forward.publisher().dropFirst().sink([this](const bool& f) { log.push_back(f ? "forward" : "back"); }));
    subscriptions.push_back(router.screen.publisher().dropFirst().sink(
        [this](const CreateSubScreen& s) { log.push_back("screen " + std::to_string(static_cast<int>(s))); }));
  }
  void TearDown() override {
    // The callbacks capture this fixture, so they are released before its log is destroyed.
    subscriptions.clear();
    CreateFlowRouter::setNavBarHiddenSink(nullptr);
    CreateFlowRouter::setAIGenerationScreen(nullptr);
    CreateFlowRouter::resetShared();
  }
};

TEST_F(CreateFlowRouterTest, StartsOnTheHubGoingForward) {
  EXPECT_EQ(CreateFlowRouter::shared().screen.get(), CreateSubScreen::hub);
  EXPECT_TRUE(CreateFlowRouter::shared().forward.get());
  // Compares addresses: both accessors must give the same instance, not equal copies.
  EXPECT_EQ(&CreateFlowRouter::shared(), CreateFlowRouter::sharedPointer().get());
}

TEST_F(CreateFlowRouterTest, ShowPublishesDirectionThenScreenThenTheBar) {
  auto& router = CreateFlowRouter::shared();
  router.show(CreateSubScreen::photoToPixel);
  router.show(CreateSubScreen::hub);
  // Back on the hub again: every assignment is published even though nothing changes.
  router.show(CreateSubScreen::hub);
  // Three entries per show: photoToPixel, raw value 2, gives forward, screen 2, bar hidden; each
  // hub call gives back, screen 0, bar shown. With the direction first, an observer of screen has
  // already been told which way the change goes.
  EXPECT_EQ(log, (std::vector<std::string>{"forward", "screen 2", "bar hidden", "back", "screen 0", "bar shown", "back",
                                           "screen 0", "bar shown"}));
  EXPECT_FALSE(router.forward.get());
}

TEST_F(CreateFlowRouterTest, EveryDestinationHidesTheBar) {
  for (auto to : {CreateSubScreen::aiGeneration, CreateSubScreen::photoToPixel, CreateSubScreen::newDraft}) {
    // Without this, a later destination that logged nothing would pass on the previous one's "bar
    // hidden".
    log.clear();
    CreateFlowRouter::shared().show(to);
    EXPECT_EQ(log.back(), "bar hidden");
    EXPECT_EQ(CreateFlowRouter::shared().screen.get(), to);
  }
}

TEST_F(CreateFlowRouterTest, RawValuesOutsideTheFourScreensGiveNone) {
  struct Case {
    int raw;
    std::optional<CreateSubScreen> screen;
  };
  // -1 and 4 lie just past either end of 0 to 3 and must give no value, not the nearest screen.
  const Case cases[] = {{-1, std::nullopt},
                        {0, CreateSubScreen::hub},
                        {1, CreateSubScreen::aiGeneration},
                        {2, CreateSubScreen::photoToPixel},
                        {3, CreateSubScreen::newDraft},
                        {4, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(createSubScreenFromRaw(c.raw), c.screen) << c.raw;
}

TEST_F(CreateFlowRouterTest, AIScreenComesFromTheInstalledFactoryWithTheBackAction) {
  int backs = 0;
  std::function<void()> handedBack;
  CreateFlowRouter::setAIGenerationScreen([&](std::function<void()> onBack) {
    // Keeps the action without running it, so the count below can only come from the explicit
    // call.
    handedBack = std::move(onBack);
    return platform::ui::decl::Text("AI");
  });
  (void)CreateFlowRouter::aiGenerationScreen([&] { ++backs; });
  // Stops the test here, since calling an empty std::function throws.
  ASSERT_TRUE(handedBack);
  handedBack();
  EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace dotwell
