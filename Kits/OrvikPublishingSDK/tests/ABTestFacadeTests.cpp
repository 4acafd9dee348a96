// The SDK's A/B-test facade over the kit's engine with a seeded store: lookups, resolutions of
// stored tests, typed forms, the value's coding and the default payload injector.
#include <OrvikPublishingSDK/ABTestDefaultPayloadInjector.h>
#include <OrvikPublishingSDK/ABTestFacade.h>

#include <ABTestKit/ABTestEngine.h>
#include <ABTestKit/ABTestStorageDisk.h>
#include <Logger/EventPayloadInjectorForwarder.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>

namespace orvik::sdk {
namespace {

/// A typed test: its variations are the values of this type.
struct ButtonColor {
  std::string text;
  static std::string key() { return "button_color"; }
  static ButtonColor defaultValue() { return {"grey"}; }
  std::string variation() const { return text; }
  // Only the two known texts convert; nullopt marks a stored text as not belonging to this type.
  static std::optional<ButtonColor> fromVariation(const std::string& text) {
    if (text == "grey" || text == "blue") return ButtonColor{text};
    return std::nullopt;
  }
};

// Maps a bool to text and back, so its variation differs from its stored form: true is "short",
// false is "long".
struct Onboarding {
  bool shortFlow;
  static std::string key() { return "onboarding"; }
  static Onboarding defaultValue() { return {false}; }
  std::string variation() const { return shortFlow ? "short" : "long"; }
  static std::optional<Onboarding> fromVariation(const std::string& text) {
    if (text == "short") return Onboarding{true};
    if (text == "long") return Onboarding{false};
    return std::nullopt;
  }
};

// Gives each test a temporary store with three variations and a shared engine set up on top of it.
class ABTestFacadeTests : public ::testing::Test {
 protected:
  ABTestFacadeTests() {
    // The container is set to the temporary directory before the default file URL is asked for,
    // and the values are saved before the engine is set up.
    platform::Container::setUp(dir_.path());
    ABTestStorageDisk store(ABTestStorageDisk::defaultFileURL());
    store.save({"button_color", "blue", false});
    store.save({"onboarding", "short", false});
    // The third field is the local flag. This is the one seeded entry with it set, which the
    // lookup and injector tests rely on.
    store.save({"layout", "grid", true});
    // Nothing here asks the service: every resolved test is stored.
    ABTestEngine::setup(std::make_shared<orvik::ABTestEngine>("install-1", "1.0", "token", nullptr,
                                                              *platform::net::URL::parse("http://127.0.0.1:9/abtest")));
  }
  // Clears the shared engine so the next test starts with its own; this body runs before the
  // temporary directory member is destroyed.
  ~ABTestFacadeTests() override { ABTestEngine::resetForTesting(); }

  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
};

// Each case pairs a request with the value expected from the seeded store. Falling back gives the
// request's default with the local flag true: stored "blue" against the list {"Blue"} does not
// match, so the answer is "grey", true.
TEST_F(ABTestFacadeTests, LookupsKeepStoredValidVariationsAndFallBackToTheDefault) {
  struct Case {
    std::string name;
    ABTestRequest request;
    ABTestValue expected;
  };
  const std::vector<Case> cases = {
      {"stored and accepted", ABTestRequest("button_color", "grey", std::vector<std::string>{"grey", "blue"}),
       ABTestValue("button_color", "blue", false)},
      {"stored, refused by the validator",
       ABTestRequest("button_color", "grey", [](const std::string& v) { return v == "grey"; }),
       ABTestValue("button_color", "grey", true)},
      {"case-sensitive list", ABTestRequest("button_color", "grey", std::vector<std::string>{"Blue"}),
       ABTestValue("button_color", "grey", true)},
      {"empty list accepts nothing", ABTestRequest("button_color", "grey", std::vector<std::string>{}),
       ABTestValue("button_color", "grey", true)},
      {"nothing stored", ABTestRequest("missing", "a", std::vector<std::string>{"a"}),
       ABTestValue("missing", "a", true)},
      {"stored local value keeps its flag", ABTestRequest("layout", "list", std::vector<std::string>{"grid"}),
       ABTestValue("layout", "grid", true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ABTestEngine::shared().getVariation(c.request), c.expected);
  }
  // A refused stored value stays stored.
  EXPECT_EQ(ABTestEngine::shared().storedValues().size(), 3u);
}

TEST_F(ABTestFacadeTests, ResolutionsCompleteOnceOffTheMainLoop) {
  std::atomic<int> calls{0};
  std::atomic<bool> onMain{false};
  std::vector<ABTestValue> values;
  // An empty request must still call back, with an empty list, or a caller waiting for it would
  // hang.
  ABTestEngine::shared().resolveTests({}, [&](std::vector<ABTestValue> v) {
    onMain = platform::RunLoop::main().isCurrent();
    values = std::move(v);
    // Incremented last: the waiting test reads the plain vector only after it sees the atomic
    // count change.
    ++calls;
  });
  loop_.runUntil([&] { return calls.load() == 1; });
  EXPECT_TRUE(values.empty());
  EXPECT_FALSE(onMain.load());

  std::optional<ABTestValue> one;
  ABTestEngine::shared().resolveTest(ABTestRequest("onboarding", "long", std::vector<std::string>{"long", "short"}),
                                     [&](ABTestValue v) {
                                       one = v;
                                       ++calls;
                                     });
  // The counter carries on from the first resolution, so one more callback makes it 2.
  loop_.runUntil([&] { return calls.load() == 2; });
  // The stored "short" wins over the requested default "long" and keeps its false local flag.
  EXPECT_EQ(one, ABTestValue("onboarding", "short", false));
}

TEST_F(ABTestFacadeTests, TypedForms) {
  // The stored "blue" differs from the type's default "grey", so this passes only if the store was
  // read; the same holds for the short flow below.
  EXPECT_EQ(ABTestEngine::shared().variation<ButtonColor>().text, "blue");
  EXPECT_TRUE(loop_.await(ABTestEngine::shared().resolve<Onboarding>()).shortFlow);
  const auto [color, onboarding] = loop_.await(ABTestEngine::shared().resolveAll<ButtonColor, Onboarding>());
  EXPECT_EQ(color.text, "blue");
  EXPECT_TRUE(onboarding.shortFlow);
}

TEST_F(ABTestFacadeTests, ValueCodingKeepsItsKeyOrder) {
  const ABTestValue value("k", "v", true);
  // Compared as text because order matters here: a default nlohmann object sorts its keys and
  // would put "local" before "variation".
  EXPECT_EQ(encodeABTestValue(value), R"({"key":"k","variation":"v","local":true})");
  EXPECT_EQ(abTestValueFromJson(nlohmann::json::parse(encodeABTestValue(value))), value);
  // A missing "local" must throw rather than be taken as false.
  EXPECT_THROW(abTestValueFromJson(nlohmann::json::parse(R"({"key":"k","variation":"v"})")), std::exception);
}

// Of the three seeded entries "layout" is flagged local, so it must be absent both from the
// injector's list and from the forwarded payload.
TEST_F(ABTestFacadeTests, DefaultInjectorListsOnlyServiceDecidedVariations) {
  auto injector = std::make_shared<ABTestDefaultPayloadInjector>();
  auto values = injector->getABTestValues();
  ASSERT_TRUE(values);
  // Sorted first so the comparison does not depend on the order in which the injector lists the
  // values.
  std::sort(values->begin(), values->end());
  EXPECT_EQ(*values, (OrvikEventPayloadInjector::ABTestValues{{"button_color", "blue"}, {"onboarding", "short"}}));

  EventPayloadInjectorForwarder forwarder(injector);
  const auto payload = forwarder.supplementaryPayload();
  ASSERT_TRUE(payload.contains("abtests"));
  // The payload carries the tests as one string, so absence is checked by searching the text for
  // the name.
  EXPECT_EQ(payload["abtests"].get<std::string>().find("layout"), std::string::npos);
}

// Uses no fixture, since the fixture would set the engine up; the reset clears any engine left in
// the process.
TEST(ABTestFacadeSetupTests, SharedBeforeSetupStops) {
  ABTestEngine::resetForTesting();
  // The death test runs the call in a child process and matches the message against its error
  // output, so the test run itself survives.
  EXPECT_DEATH(ABTestEngine::shared(), "Trying to access uninitialized ABTestEngine");
}

}  // namespace
}  // namespace orvik::sdk
