// The sample configurations of the app package decode whole, as the local service serves them
// (with "${SERVICES}" replaced by the service's address).
#include <DynamicScreenCore/ConfigurationFolder.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicScreenCore/PageContainers.h>
#include <DynamicScreenCore/PageViewButtonTypeParameter.h>

#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// Copies a sample folder, replacing "${SERVICES}" in its JSON files as the service does.
fs::path servedCopy(const std::string& name, const fs::path& into) {
  // The sample folder is found from this test's own source path, three levels above the tests
  // folder, so moving the test or the Resources folder breaks the lookup.
  const fs::path source = platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / "Resources" / "dynamicscreens" /
                          name;
  // A recursive iterator yields a directory before its contents, so the target folder exists by
  // the time a file is written into it.
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    const fs::path target = into / fs::relative(entry.path(), source);
    if (entry.is_directory()) {
      fs::create_directories(target);
      continue;
    }
    // Reading and writing in binary mode carries pictures across byte for byte; the text
    // replacement below touches JSON files alone.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    if (entry.path().extension() == ".json") {
      // The placeholder is 11 characters long. The search resumes where the replacement was put,
      // and as the address does not contain the placeholder, the loop ends.
      for (std::size_t at = 0; (at = text.find("${SERVICES}", at)) != std::string::npos;)
        text.replace(at, 11, "http://127.0.0.1:8080");
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // folder is decoded.
    std::ofstream(target, std::ios::binary) << text;
  }
  return into;
}

TEST(SampleConfigurationTest, OnboardingServesBothLaunchPlacements) {
  const platform::test::TempDir dir;
  const auto config = orvik::decodeConfigurationFolder(servedCopy("onboarding", dir.path()),
                                                       orvik::MemberNames::SnakeCase);
  const auto phone = config.rootPageContainer("QRZ#app_launch_phone#onboarding");
  ASSERT_TRUE(phone);
  // Both launch placements must lead to the same container, so the checks below on the phone's
  // pages hold for the tablet too.
  EXPECT_EQ(config.rootPageContainer("QRZ#app_launch_tablet#onboarding"), phone);
  EXPECT_EQ(config.navigationGraph("QRZ#app_launch_phone#onboarding")->requirements(),
            std::vector<std::string>{"embedded_ui_element_id_immersive_onboarding"});
  // The reference form of dynamic_cast throws when the container is of another kind, which fails
  // the test instead of reading a wrong type.
  const auto& steps = dynamic_cast<const orvik::HorizontalMultiPageContainer&>(*phone).multiPageStepByStepPages();
  ASSERT_EQ(steps.size(), 3U);
  const auto& custom = steps[1]->movingPage()->portrait()->views.at(0);
  EXPECT_EQ(custom.type, orvik::PageSubviewType::customView);
  EXPECT_EQ(dynamic_cast<const orvik::PageViewCustomViewTypeParameters&>(*custom.typeParameters).id,
            "immersive_onboarding");
  const auto images = steps[0]->movingPage()->imageTypeParameters();
  ASSERT_EQ(images.size(), 1U);
  // Every scale a screen may have finds the picture: the loader looks from the screen's scale
  // down, so a window at one pixel a point needs the "1".
  const std::string welcome = "http://127.0.0.1:8080/dynamic-screen/assets/onboarding_welcome.png";
  // Reading with at() throws for a scale that has no entry, so a missing key cannot pass
  // unnoticed.
  for (const std::int64_t scale : {1, 2, 3}) EXPECT_EQ(images[0]->iPhoneURLs->at(scale), welcome) << scale;
  for (const std::int64_t scale : {1, 2}) EXPECT_EQ(images[0]->iPadURLs->at(scale), welcome) << scale;
  for (const auto& page : phone->allPages()) EXPECT_TRUE(page->pageData());
}

TEST(SampleConfigurationTest, SampleUsesEveryElementAndBothForms) {
  const platform::test::TempDir dir;
  const auto config = orvik::decodeConfigurationFolder(servedCopy("sample", dir.path()), orvik::MemberNames::SnakeCase);
  ASSERT_EQ(config.pageContainers().size(), 3U);
  EXPECT_EQ(config.extraKeys().at("sample_key"), "sample value");

  // A set keeps one entry per element type, however many views share it, so its size counts
  // distinct types.
  std::set<orvik::PageSubviewType> types;
  bool flatButton = false;
  bool structuredButton = false;
  bool displayRules = false;
  bool legacyConditions = false;
  bool gradient = false;
  bool shadow = false;
  // The flags and this total gather over all containers, pages and orientations; one view anywhere
  // is enough to set a flag.
  std::size_t animations = 0;
  for (const auto& container : config.pageContainers()) {
    for (const auto& page : container->allPages()) {
      const auto data = page->pageData();
      ASSERT_TRUE(data);
      // Page data reads back; read in the flat form it gains the flat defaults once, then
      // stays the same.
      const auto once = orvik::Page::decode(*data)->pageData();
      ASSERT_TRUE(once);
      EXPECT_TRUE(orvik::Page::decode(*once)->pageData() == once);
      // The list holds plain pointers still owned by the page; an orientation the page lacks is
      // null and is skipped.
      for (const auto* oriented : {page->portrait().get(), page->landscape().get()}) {
        if (!oriented) continue;
        for (const auto& view : oriented->views) {
          types.insert(view.type);
          const auto& p = view.viewParameters;
          displayRules |= p.conditionalDisplayRules.has_value();
          legacyConditions |= p.conditionalParameters.has_value();
          gradient |= p.gradientParameter.has_value();
          // A view without a shadow opacity reads as 0 and does not count; an opacity of 0.3 does.
          shadow |= p.shadowOpacity.value_or(0) > 0;
          animations += p.animations.size();
        }
      }
    }
  }
  EXPECT_EQ(types.size(), 11U);
  EXPECT_TRUE(displayRules && legacyConditions && gradient && shadow);
  // This counts animations, not distinct styles: eleven of one style would satisfy it.
  EXPECT_GE(animations, 11U);

  const auto root = config.rootPageContainer("sample_screen");
  ASSERT_TRUE(root);
  const auto& single = dynamic_cast<const orvik::SinglePageContainer&>(*root);
  EXPECT_EQ(single.contextualStates().size(), 2U);
  EXPECT_EQ(single.contextualStates()[1]->values(), (std::vector<std::string>{"true", "false"}));
  // Comparing sets ignores the order of the targets and how often each is named.
  EXPECT_EQ(single.page()->navigationTargets(), (std::set<std::string>{"steps", "media"}));
  for (const auto& view : single.page()->portrait()->views) {
    if (view.type != orvik::PageSubviewType::button) continue;
    const auto& button = dynamic_cast<const orvik::PageViewButtonTypeParameter&>(*view.typeParameters);
    if (view.id == "sign_in") {
      structuredButton = true;
      EXPECT_EQ(button.next_action, "steps");
      EXPECT_EQ(button.next_action_registered_unvalidated,
                orvik::ButtonActionParameter::nextActionLegacyEncodingContinue());
    }
    if (view.id == "dark_mode") flatButton = !button.contextual_state_actions.empty();
  }
  // These flags also prove that both buttons were found; without them a renamed id would skip the
  // checks in the loop silently.
  EXPECT_TRUE(flatButton && structuredButton);
  const auto graph = config.navigationGraph("sample_screen");
  // Each navigation action must name a container that exists in the configuration, so no button
  // leads nowhere.
  for (const auto& action : graph->navigationActions()) EXPECT_TRUE(config.pageContainer(action->pageContainerId()));
}

}  // namespace
