/*
 * Checks the renderer's helpers: hex colours, the colour behind a view, images by name, translated
 * texts with their resource bundle, and the loading placeholder. Several tests change process-wide
 * state, such as the shared DynamicView, the main bundle root or what L10n holds, so they reset it
 * around their checks and the fixture puts the old root back. A new test that touches this state
 * has to do the same, or later tests see its leftovers. Cases that stop the app run as death
 * tests, so their changes stay in a child process.
 */
#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewResources.h>
#include <DynamicView/DynamicViewWithPlaceholder.h>
#include <DynamicView/L10n.h>
#include <DynamicView/OrvikOnboardingUtils.h>

#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <fstream>

namespace orvik {
namespace {

namespace ui = platform::ui;

// A row without rgba must be refused. The others are compared as bytes over 255, so an expected
// 128 means about 0.502.
TEST(ColorFromHex, ReadsTheWayPagesAreAuthored) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::array<int, 4>> rgba;  // bytes; alpha 255 for opaque
  };
  // The first character is dropped whatever it is, and the length of the whole text decides about
  // alpha. "#12345" leaves 12345, read as 0x012345, hence 01 23 45 and opaque. "#00FF00" has 7
  // characters and is opaque too, while 8 or more make the last byte the alpha.
  const Case cases[] = {
      {"#FF000080", std::array{255, 0, 0, 128}},
      {"#00FF00", std::array{0, 255, 0, 255}},
      {"FF0000", std::array{0x0F, 0, 0, 255}},        // first digit dropped: F0000
      {"#FF00008", std::array{0x0F, 0xF0, 0, 0x08}},  // 8 characters: RRGGBBAA of the 7-digit 0FF00008
      {"#12345", std::array{0x01, 0x23, 0x45, 255}},
      {"#00ff00zz", std::array{0, 0, 0xFF, 0}},  // longer than 7: RRGGBBAA of "00ff00"
      {"#GHIJKL", std::nullopt},
      {"#", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The conversion is spelled out so that a missing text stays missing instead of turning into
    // an empty one. The view points into the row's own string, which outlives the call.
    const auto color = OrvikOnboardingUtils::UIColorFromHex(c.text ? std::optional<std::string_view>(*c.text)
                                                                   : std::nullopt);
    // Must be an ASSERT: the dereference of c.rgba below relies on both sides agreeing, and
    // refused rows leave the loop body right after it.
    ASSERT_EQ(color.has_value(), c.rgba.has_value()) << c.text.value_or("(none)");
    if (!color) continue;
    const auto& e = *c.rgba;
    EXPECT_NEAR(color->red, e[0] / 255.0, 1e-9) << *c.text;
    EXPECT_NEAR(color->green, e[1] / 255.0, 1e-9) << *c.text;
    EXPECT_NEAR(color->blue, e[2] / 255.0, 1e-9) << *c.text;
    EXPECT_NEAR(color->alpha, e[3] / 255.0, 1e-9) << *c.text;
  }
}

// The numbers beside the checks are weighted sums of the channels: yellow is 0.2126 + 0.7152 =
// 0.9278, and pure blue has only its own 0.0722.
TEST(ColorCategories, LightnessAndTheBackgroundSeenBehind) {
  EXPECT_TRUE(isLight({1, 1, 0, 1}));   // 0.9278
  EXPECT_FALSE(isLight({0, 0, 1, 1}));  // 0.0722

  auto outer = ui::View::make();
  auto middle = ui::View::make();
  auto inner = ui::View::make();
  outer->addSubview(middle);
  middle->addSubview(inner);
  // With no colour set anywhere up the chain the result is empty, not some default colour.
  EXPECT_FALSE(actualBackgroundColor(*inner));
  outer->setBackgroundColor({1, 0, 0, 1});
  middle->setBackgroundColor({0, 1, 0, 0});  // alpha 0 does not count
  // The search climbs from inner, which has no colour, past the transparent green of middle to the
  // red of outer.
  EXPECT_EQ(actualBackgroundColor(*inner), (ui::Color{1, 0, 0, 1}));
}

// Knows the single name "logo", so one delegate serves both the found and the unknown case.
struct FakeAssets : DynamicViewAssetsDelegate {
  std::optional<ui::Image> getImageByName(const std::string& name) override {
    if (name != "logo") return std::nullopt;
    return ui::Image(ui::Bitmap(2, 2));
  }
  std::optional<std::filesystem::path> getVideoByName(const std::string&) override { return std::nullopt; }
};

// The delegate sits on the shared DynamicView, hence the reset at both ends: the first makes the
// check without a delegate valid, the last keeps the fake out of other tests.
TEST(ImagesByName, ComeFromTheHostsAssetsDelegate) {
  DynamicView::resetForTesting();
  EXPECT_FALSE(imageFromOnboardingData("logo"));  // no delegate
  // This local pointer keeps the fake alive for all the lookups below.
  auto assets = std::make_shared<FakeAssets>();
  DynamicView::shared().setAssetsDelegate(assets);
  EXPECT_TRUE(imageFromOnboardingData("logo"));
  EXPECT_FALSE(imageFromOnboardingData("unknown"));
  EXPECT_FALSE(imageFromOnboardingData(std::nullopt));
  DynamicView::resetForTesting();
}

// Builds a small package with an English and a French table that overlap on purpose: "only_en" is
// absent in French, "both" differs, and the French "same" equals its own key.
class L10nFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto root = dir_.path() / "OrvikPublishingSDK_DynamicViewResources.bundle";
    write(root / "en.lproj" / "Localizable.strings",
          "\"only_en\" = \"English\";\n\"same\" = \"same-en\";\n\"both\" = \"both-en\";\n");
    write(root / "fr.lproj" / "Localizable.strings", "\"both\" = \"both-fr\";\n\"same\" = \"same\";\n");
    // The tables are on disk before the root points at them, and L10n is reset last, so the first
    // lookup in a test starts from this package.
    platform::Bundle::setMainRoot(dir_.path());
    DynamicViewResources::registerClass();
    L10n::resetForTesting();
  }
  // L10n lets go of the temporary package before the root goes back, so the next test does not get
  // these texts.
  void TearDown() override {
    L10n::resetForTesting();
    platform::Bundle::setMainRoot(previous_);
  }
  // The language folders do not exist yet and a stream would not create them. The temporary stream
  // closes at the end of its statement, so the text is written out before the bundle is read.
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  platform::test::TempDir dir_;
  // Initialised when the fixture is constructed, before SetUp moves the root, so it holds the real
  // one.
  std::filesystem::path previous_ = platform::Bundle::main().resourcePath();
};

TEST_F(L10nFixture, FallsBackToEnglishThenToTheDefault) {
  L10n::dynamicViewResourcesBundle()->setPreferredLanguage("fr");
  EXPECT_EQ(L10n::getTranslationForKey("both"), "both-fr");
  EXPECT_EQ(L10n::getTranslationForKey("only_en"), "English");
  // A translation equal to its default is looked up again in English.
  EXPECT_EQ(L10n::getTranslationForKey("same", "same"), "same-en");
  // Without a default the key itself comes back.
  EXPECT_EQ(L10n::getTranslationForKey("missing"), "missing");
  EXPECT_EQ(L10n::getTranslationForKey("missing", "fallback"), "fallback");
}

// Runs against the real package instead of the fixture's. Since a missing text comes back as its
// key, a result that differs from the key shows that the text is there.
TEST(L10nPackage, TheAppPackageHoldsTheRenderersTexts) {
  DynamicViewResources::registerClass();
  L10n::resetForTesting();
  for (const char* key : {"web_view_load_error_title", "web_view_load_error_retry_button",
                          "account_conflict_resolution_title", "account_conflict_resolution_message"})
    EXPECT_NE(L10n::getTranslationForKey(key), key);
  L10n::resetForTesting();
}

TEST(L10nPackageDeathTest, AMissingResourcesClassStopsWithItsMessage) {
  // This style starts the test binary anew for the child. The class is unregistered only there and
  // stays available to the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        platform::ClassRegistry::shared().unregisterClass("DynamicViewResources");
        L10n::resetForTesting();
        L10n::getTranslationForKey("x");
      },
      "Can't find DynamicViewResources class");
}

// The bundle is searched for in the app package's resources, then beside the kit's code, then in
// the executable's folder: the first place holding one wins, and a missing one stops the app.
TEST_F(L10nFixture, TheResourceBundleIsTakenFromTheFirstPlaceThatHoldsIt) {
  const auto candidates = DynamicViewResources::candidateDirectories();
  ASSERT_GE(candidates.size(), 2u);
  EXPECT_EQ(candidates.front(), dir_.path());

  platform::test::TempDir beside;
  const auto mainFolder = dir_.path() / "OrvikPublishingSDK_DynamicViewResources.bundle";
  const auto besideFolder = beside.path() / "code" / "OrvikPublishingSDK_DynamicViewResources.bundle";
  // Left empty on purpose: a folder with the right name is enough to be found.
  std::filesystem::create_directories(besideFolder);
  struct Case {
    std::vector<std::filesystem::path> candidates;
    std::optional<std::filesystem::path> expected;
  };
  // Where both places hold a bundle the earlier one wins, and a folder that does not exist is
  // skipped. With no match, or no candidates at all, findBundle returns null; stopping the app is
  // left to bundle().
  const Case cases[] = {
      {{dir_.path(), beside.path() / "code"}, mainFolder},
      {{beside.path() / "missing", beside.path() / "code", dir_.path()}, besideFolder},
      {{beside.path() / "missing"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto bundle = DynamicViewResources::findBundle(c.candidates);
    ASSERT_EQ(bundle != nullptr, c.expected.has_value());
    if (bundle) {
      EXPECT_EQ(bundle->resourcePath(), *c.expected);
    }
  }

  // Found once: a second call hands out the same bundle even after the package moved.
  const auto first = DynamicViewResources().bundle();
  EXPECT_EQ(first->resourcePath(), mainFolder);
  // The new root has its bundle only under "code", so a fresh search from that root could not lead
  // back to mainFolder.
  platform::Bundle::setMainRoot(beside.path());
  EXPECT_EQ(DynamicViewResources().bundle(), first);
}

// The reset inside the child matters: a bundle found earlier would be handed out again, and the
// search that has to fail would not run.
TEST(L10nPackageDeathTest, AnAppPackagedWithoutTheBundleStopsWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir empty;
  EXPECT_DEATH(
      {
        platform::Bundle::setMainRoot(empty.path());
        DynamicViewResources::resetForTesting();
        DynamicViewResources().bundle();
      },
      "unable to find bundle named OrvikPublishingSDK_DynamicViewResources");
}

TEST(PlaceholderView, StylesTheSpinnerBySizeAndBackground) {
  struct Case {
    double width, height;
    ui::Color background;
    ui::ActivityIndicatorStyle style;
    double scale;
  };
  // Gray goes on a light background and white on a dark one. At 30 by 15 the spinner shrinks to
  // 15/21, about 0.714, while the larger cases stay at 1 instead of growing. The 100 by 50 case
  // switches to the large style.
  const Case cases[] = {
      {30, 30, {1, 1, 1, 1}, ui::ActivityIndicatorStyle::Gray, 1},
      {30, 30, {0, 0, 0, 1}, ui::ActivityIndicatorStyle::White, 1},
      {30, 15, {1, 1, 1, 1}, ui::ActivityIndicatorStyle::Gray, 15.0 / 21.0},
      {100, 50, {1, 1, 1, 1}, ui::ActivityIndicatorStyle::WhiteLarge, 1},
  };
  for (const auto& c : cases) {
    auto host = ui::View::make(ui::Rect{0, 0, 200, 200});
    // The colour is set on the host, not on the placeholder view, so the spinner style has to come
    // from what is seen behind it.
    host->setBackgroundColor(c.background);
    auto view = ui::View::make<DynamicViewWithPlaceholder>();
    host->addSubview(view);
    view->setFrame({0, 0, c.width, c.height});
    view->setIsPlaceholderAsked(true);
    // Forces the layout now, so that the frames and the scale can be read without running a loop.
    view->layoutIfNeeded();
    EXPECT_EQ(view->activityIndicator()->style(), c.style) << c.width << "x" << c.height;
    EXPECT_NEAR(view->activityIndicator()->transform().a, c.scale, 1e-9);
    EXPECT_TRUE(view->activityIndicator()->isAnimating());
    EXPECT_EQ(view->imageView()->frame(), (ui::Rect{0, 0, c.width, c.height}));
    view->hidePlaceholder();
    EXPECT_FALSE(view->activityIndicator()->isAnimating());
    EXPECT_TRUE(view->activityIndicator()->isHidden());
  }
}

}  // namespace
}  // namespace orvik
