// The consent platform's form panel: each answer closes it and is stored as the two TCF values.
#include <Platform/Vendors/ConsentFormPanel.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

namespace platform::vendors {
namespace {

TEST(ConsentFormPanelTest, AnswersAreStoredAsTcfValues) {
  struct Case {
    std::vector<std::string> taps;
    std::string purposeConsents;
  };
  const Case cases[] = {
      {{"consent.accept"}, "11111111111"},
      {{"consent.reject"}, "00000000000"},
      {{"consent.purposes", "consent.purpose.1", "consent.purpose.3", "consent.purpose.4", "consent.purpose.4",
        "consent.save"},
       "10100000000"},
  };
  for (const auto& c : cases) {
    platform::test::TestLoop t;
    platform::test::TempDir dir;
    platform::UserDefaults defaults("consent-form", dir.path());
    auto consent = std::make_shared<ScriptedConsentPlatform>(defaults);
    consent->setPresenter(ConsentFormPanel::presenter());
    bool closed = false;
    consent->presentPrivacyOptionsForm(nullptr, [&](auto error) {
      EXPECT_FALSE(error);
      closed = true;
    });
    auto windows = platform::ui::WindowStack::shared().windows();
    ASSERT_FALSE(windows.empty());
    auto window = windows.back();
    EXPECT_EQ(window->accessibilityIdentifier(), "consent.form");
    EXPECT_GT(window->windowLevel(), platform::ui::WindowLevel::alert);
    for (const auto& id : c.taps) {
      std::function<platform::ui::Button*(platform::ui::View&)> find =
          [&](platform::ui::View& v) -> platform::ui::Button* {
        if (v.accessibilityIdentifier() == id)
          if (auto* b = dynamic_cast<platform::ui::Button*>(&v)) return b;
        for (const auto& sub : v.subviews())
          if (auto* b = find(*sub)) return b;
        return nullptr;
      };
      auto* button = find(*window);
      ASSERT_TRUE(button) << id;
      button->sendActions(platform::ui::ControlEvent::TouchUpInside);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(defaults.string("IABTCF_PurposeConsents"), c.purposeConsents);
    EXPECT_EQ(defaults.integer("IABTCF_gdprApplies"), 1);
    platform::ui::WindowStack::resetShared();
  }
}

}  // namespace
}  // namespace platform::vendors
