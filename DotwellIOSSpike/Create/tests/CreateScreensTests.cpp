// The create tab's screens headless on the virtual clock: the hub's routes and the back action,
// the AI screen's seam, the photo screen's slider, import, rotation, retake, play and its
// failures, the new draft sheet's slider, name and both ways into the editor, and goldens of the
// hub, the photo screen and the new draft sheet on a phone and a pad.
#include <Create/CreateFlowRouter.h>
#include <Create/CreateFlowView.h>
#include <Create/CreateScreenHooks.h>
#include <Create/NewDraftView.h>
#include <Create/PhotoToPixelView.h>

#include <Overlay/LoadingPanel.h>
#include <Overlay/PanelCenter.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Media/CameraSource.h>
#include <Platform/Media/PhotoLibrary.h>
#include <Platform/System/MediaAuthorization.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <Platform/Storage/Bundle.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;
namespace ui = platform::ui;
using platform::system::CaptureAuthorizationStatus;
using platform::system::CaptureDeviceAuthorization;
using platform::system::CaptureMediaType;

std::vector<std::uint8_t> photoPNG(int width, int height) {
  ui::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.setPixel(x, y, x < width / 2 ? ui::Bitmap::RGBA{220, 40, 40, 255} : ui::Bitmap::RGBA{40, 40, 220, 255});
  return bitmap.encodePNG();
}

// The English table, so goldens show the texts a person reads.
std::string english(std::string_view key) {
  static const nlohmann::json table = [] {
    std::ifstream in(platform::Bundle::main().resourcePath() / "strings" / "en.json");
    return nlohmann::json::parse(in, nullptr, false);
  }();
  const auto it = table.find(std::string(key));
  return it != table.end() && it->is_string() ? it->get<std::string>() : std::string(key);
}

TEST(ResSliderValue, TouchesSnapToWholeGridSizes) {
  // Width 300 at ds 1: the track is 275 long and starts 12.5 in.
  struct Case {
    double x;
    double value;
  };
  const Case cases[] = {{-20, 32},
                        {0, 32},
                        {12.5, 32},
                        {12.5 + 137.5, 80},
                        {12.5 + 275, 128},
                        {400, 128},
                        {12.5 + 275 * 0.5 / 96, 33},
                        {12.5 + 275 * 0.49 / 96, 32},
                        {12.5 + 275 * (95.5 / 96), 128}};
  for (const Case& c : cases) EXPECT_EQ(ResSlider::valueAt(c.x, 300, 1), c.value) << c.x;
  // A slider narrower than its thumb keeps a track of 1.
  EXPECT_EQ(ResSlider::valueAt(13.5 * 2, 10, 2), 128);
}

TEST(CreateHubLayout, CardsSpanWideScreensAndKeepTheirWidthOnPhones) {
  struct Case {
    ui::Size screen;
    double ds;
    double width;
  };
  const Case cases[] = {{{375, 812}, 1, 343}, {{100, 170}, 1, 343}, {{1024, 1366}, 1, 960},
                        {{1, 1}, 2, 1 - 128}, {{0, 500}, 1, 343},   {{1000, 1699}, 1, 936}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(CreateSelectionHubView::cardWidth(c.screen, c.ds), c.width)
        << c.screen.width << "x" << c.screen.height;
}

TEST(PhotoScreenLayout, DesignScaleFollowsTheScreenShape) {
  struct Case {
    bool pad;
    ui::Size main, environment;
    double scale;
  };
  const Case cases[] = {{false, {375, 812}, {375, 812}, 1},
                        {false, {390, 844}, {390, 844}, 390.0 / 375},
                        {true, {1024, 1366}, {1024, 1366}, 1366.0 / 812},
                        {false, {812, 375}, {812, 375}, 1},
                        {false, {390, 844}, {1, 1000}, 390.0 / 375}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(PhotoToPixelView::designScale(c.pad, c.main, c.environment), c.scale) << c.main.width;
}

class CreateScreensTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  std::unique_ptr<ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;
  std::vector<std::string> games;
  std::vector<PixelEditorArgs> editorOpenings;

  CreateScreensTest() {
    CreateFlowRouter::resetShared();
    CaptureDeviceAuthorization::shared().reset();
    CaptureDeviceAuthorization::shared().setCompletionExecutor(loop.executor());
    CaptureDeviceAuthorization::shared().setStatus(CaptureMediaType::Video, CaptureAuthorizationStatus::Authorized);
    platform::media::CameraDevices::shared().reset();  // no camera: the placeholder shows
    setCreateScreenHooks(
        {.localized = english,
         .openAppSettings = nullptr,
         .gameScreen =
             [this](const DrawingRaw& drawing) {
               games.push_back(drawing.id);
               return decl::Text("game " + drawing.id).accessibilityIdentifier("game");
             },
         .openPixelEditor = [this](PixelEditorArgs args) { editorOpenings.push_back(std::move(args)); }});
  }
  ~CreateScreensTest() override {
    host.reset();
    driver.reset();
    loop.runUntilIdle();
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    setCreateScreenHooks({});
    CreateFlowRouter::setAIGenerationScreen(nullptr);
    CreateFlowRouter::resetShared();
    platform::media::PhotoLibrary::shared().reset();
    CaptureDeviceAuthorization::shared().reset();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }

  void install(decl::AnyView root, ui::Size size = {375, 812}, double ds = 1, bool pad = false) {
    auto profile = pad ? platform::DeviceProfile::pad() : platform::DeviceProfile::phone();
    profile.screenWidth = size.width;
    profile.screenHeight = size.height;
    profile.scale = 1;
    profile.safeArea = {};
    platform::DeviceProfile::setCurrent(profile);
    driver = std::make_unique<ui::TestDriver>(loop, ui::TestDriver::customDevice(size, 1));
    host = std::make_shared<decl::HostingView>(
        root.environment<decl::DesignScaleKey>(ds).environment<decl::ScreenSizeKey>(size));
    driver->install(host);
    settle();
  }
  void settle(double seconds = 0.6) {
    driver->settle();
    driver->advance(seconds);
  }
  /// The topmost presented window's hosting view (the picker sheet, the game cover).
  decl::HostingView* presented() const {
    const auto windows = ui::WindowStack::shared().windows();
    if (windows.size() < 2 || windows.back()->subviews().empty()) return nullptr;
    return dynamic_cast<decl::HostingView*>(windows.back()->subviews().front().get());
  }
  bool has(std::string_view id) const { return host->findNode(id) != nullptr; }
  bool pickerShown() const { return presented() && presented()->findNode("photo-picker-cancel"); }
  void tap(std::string_view id, decl::HostingView* in = nullptr) {
    decl::HostingView* h = in ? in : host.get();
    auto* node = h->findNode(id);
    ASSERT_NE(node, nullptr) << id << "\n" << decl::describeTree(*h->rootNode());
    driver->tap(h->windowFrame(*node).center());
    settle();
  }
  /// Opens the picker with the button `opener`, picks `name` and waits (off-loop work included)
  /// until the sheet has gone and `done` holds.
  void pickWith(const std::string& opener, const std::string& name, const std::function<bool()>& done) {
    tap(opener);
    loop.runUntil([&] {
      driver->advance(0.05);
      return pickerShown() && presented()->findNode("photo-picker-item-" + name);
    });
    tap("photo-picker-item-" + name, presented());
    loop.runUntil([&] {
      driver->advance(0.05);
      return done() && !pickerShown();
    });
  }
  /// The photo screen's import: done once the photo shows, or the error toast when it fails.
  void pick(const std::string& name, bool expectConfirm = true) {
    pickWith("photo-library", name,
             [&] { return expectConfirm ? has("photo-play") : PanelCenter::shared().item().has_value(); });
  }
};

TEST_F(CreateScreensTest, HubCardsOpenTheirScreensAndBackReturnsToTheHub) {
  install(decl::AnyView(CreateFlowView(true)));
  EXPECT_TRUE(has("create-card-ai"));
  struct Case {
    const char* card;
    CreateSubScreen screen;
    const char* shown;
  };
  const Case cases[] = {{"create-card-ai", CreateSubScreen::aiGeneration, "create-ai-generation-stand-in"},
                        {"create-card-photo", CreateSubScreen::photoToPixel, "photo-to-pixel"}};
  for (const Case& c : cases) {
    tap(c.card);
    EXPECT_EQ(CreateFlowRouter::shared().screen.get(), c.screen) << c.card;
    EXPECT_TRUE(CreateFlowRouter::shared().forward.get());
    EXPECT_TRUE(has(c.shown)) << c.card;
    EXPECT_FALSE(has("create-card-ai")) << "the hub leaves while a destination shows";
    CreateFlowRouter::shared().show(CreateSubScreen::hub);
    settle();
    EXPECT_TRUE(has("create-card-ai"));
    EXPECT_FALSE(has(c.shown));
  }
  tap("create-card-editor");
  EXPECT_EQ(CreateFlowRouter::shared().screen.get(), CreateSubScreen::newDraft);
}

TEST_F(CreateScreensTest, AICardShowsTheInstalledScreenWhoseBackReturnsToTheHub) {
  CreateFlowRouter::setAIGenerationScreen([](std::function<void()> onBack) {
    return decl::Button(onBack, decl::Text("AI screen")).accessibilityIdentifier("ai-back");
  });
  install(decl::AnyView(CreateFlowView(true)));
  tap("create-card-ai");
  tap("ai-back");
  EXPECT_EQ(CreateFlowRouter::shared().screen.get(), CreateSubScreen::hub);
  EXPECT_FALSE(CreateFlowRouter::shared().forward.get());
}

TEST_F(CreateScreensTest, ImportedPhotoTurnsAndPlaysAndRetakeReturnsToTheCamera) {
  platform::media::PhotoLibrary::shared().setScripted({{"wide.png", photoPNG(60, 40)}});
  int backs = 0;
  install(decl::AnyView(PhotoToPixelView(true, [&] { ++backs; })));
  EXPECT_FALSE(has("photo-play"));
  EXPECT_FALSE(has("photo-rotate"));
  pick("wide.png");
  EXPECT_TRUE(has("photo-rotate")) << "an imported photo may be turned";
  // The preview's left half is red, its right half blue; a turn brings red to the top.
  const auto& square = *host->findNode("photo-square");
  const auto frame = host->windowFrame(square);
  EXPECT_GT(driver->pixel(frame.x() + 20, frame.y() + frame.height() / 2).r, 200);
  tap("photo-rotate");
  EXPECT_GT(driver->pixel(frame.x() + frame.width() / 2, frame.y() + 20).r, 200);
  EXPECT_LT(driver->pixel(frame.x() + frame.width() / 2, frame.y() + frame.height() - 20).r, 100);

  tap("photo-retake");
  EXPECT_FALSE(has("photo-play"));
  EXPECT_TRUE(has("photo-shutter"));
  // The selection was cleared, so the same photo imports again.
  pick("wide.png");
  tap("photo-play");
  loop.runUntil([&] {
    driver->advance(0.05);
    return !games.empty() && presented();
  });
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].rfind("photo_", 0), 0u);
  // The game closes: the screen runs its back action.
  decl::withTransaction({.animation = std::nullopt, .disablesAnimations = true}, [&] {
    auto* game = presented()->findNode("game");
    ASSERT_NE(game, nullptr);
    game->environment().get<decl::DismissKey>()();
  });
  settle();
  EXPECT_EQ(backs, 1);
}

TEST_F(CreateScreensTest, UnreadablePhotosShowTheImportErrorAndChangeNothing) {
  std::vector<std::uint8_t> truncated = photoPNG(60, 40);
  truncated.resize(truncated.size() / 2);
  platform::media::PhotoLibrary::shared().setScripted({{"gone.png", std::nullopt},
                                                       {"empty.png", std::vector<std::uint8_t>{}},
                                                       {"half.png", truncated},
                                                       {"text.png", std::vector<std::uint8_t>{'h', 'i'}}});
  install(decl::AnyView(PhotoToPixelView(true, nullptr)));
  for (const char* name : {"gone.png", "empty.png", "half.png", "text.png"}) {
    SCOPED_TRACE(name);
    PanelCenter::shared().dismiss();
    pick(name, false);
    EXPECT_TRUE(PanelCenter::shared().item().has_value());
    EXPECT_FALSE(has("photo-play"));
    EXPECT_TRUE(has("photo-shutter"));
  }
}

// Play on a photo the conversion cannot sample (it would give the one-cell white drawing) shows
// the import error and opens no game; the screen stays on the photo, play usable again.
TEST_F(CreateScreensTest, PlayOnAPhotoThatCannotBeSampledShowsTheErrorAndOpensNoGame) {
  platform::media::PhotoLibrary::shared().setScripted({{"wide.png", photoPNG(60, 40)}});
  const PhotoToPixelView screen(true, nullptr);  // its copies share the screen's live state
  install(decl::AnyView(screen));
  pick("wide.png");
  screen.sourceImage.set(ui::Image(ui::Bitmap(), 1));  // a photo without a pixel to sample
  settle();
  ASSERT_FALSE(PanelCenter::shared().item().has_value());
  tap("photo-play");
  loop.runUntil([&] {
    driver->advance(0.05);
    return PanelCenter::shared().item().has_value() || !games.empty();
  });
  settle();
  EXPECT_TRUE(PanelCenter::shared().item().has_value()) << "the import error";
  EXPECT_TRUE(games.empty()) << "no game opened";
  EXPECT_FALSE(*screen.creating);
  EXPECT_TRUE(has("photo-play")) << "still on the photo";
  EXPECT_TRUE(has("photo-retake"));
}

TEST_F(CreateScreensTest, WithoutACameraTheShutterAndTheSwitchLookDisabledAndDoNothing) {
  install(decl::AnyView(PhotoToPixelView(true, nullptr)));
  for (const char* id : {"photo-shutter", "photo-switch-camera"}) {
    SCOPED_TRACE(id);
    const auto frame = host->windowFrame(*host->findNode(id));
    // The face (the shutter) or the symbol (the switch) at the middle: grey, not the live blue.
    const auto middle = driver->pixel(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
    EXPECT_LT(std::abs(int(middle.r) - int(middle.b)), 16)
        << int(middle.r) << "," << int(middle.g) << "," << int(middle.b);
    tap(id);
    EXPECT_FALSE(has("photo-play")) << "nothing was taken";
  }
}

TEST_F(CreateScreensTest, SliderSetsWholeGridSizes) {
  install(decl::AnyView(PhotoToPixelView(true, nullptr)));
  const auto frame = host->windowFrame(*host->findNode("photo-resolution-slider"));
  // A tap at the far left gives 32, a drag to the right end 128: each pixel preview then has
  // that many cells, seen on a picked photo's preview.
  platform::media::PhotoLibrary::shared().setScripted({{"wide.png", photoPNG(60, 40)}});
  driver->tap({frame.x() + 1, frame.center().y});
  settle();
  pick("wide.png");
  driver->drag({frame.x() + 5, frame.center().y}, {frame.x() + frame.width() + 40, frame.center().y});
  settle();
  // At 128 cells the preview's halves meet within a pixel of the square's middle column.
  const auto square = host->windowFrame(*host->findNode("photo-square"));
  EXPECT_GT(driver->pixel(square.center().x - 3, square.center().y).r, 200);
  EXPECT_LT(driver->pixel(square.center().x + 3, square.center().y).r, 100);
}

TEST_F(CreateScreensTest, GoldensOfTheHubThePhotoScreenAndTheNewDraftSheetOnPhoneAndPad) {
  struct Screen {
    const char* name;
    ui::Size size;
    double ds;
    bool pad;
  };
  const Screen screens[] = {{"phone", {375, 812}, 1.0, false}, {"pad", {1024, 1366}, 1366.0 / 812, true}};
  platform::media::PhotoLibrary::shared().setScripted({{"wide.png", photoPNG(60, 40)}});
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    const auto check = [&](const std::string& name, std::optional<ui::Rect> blank = std::nullopt) {
      ui::Bitmap shown = driver->render();
      if (blank) {
        for (int y = static_cast<int>(blank->y()); y < static_cast<int>(blank->y() + blank->height()); ++y)
          for (int x = static_cast<int>(blank->x()); x < static_cast<int>(blank->x() + blank->width()); ++x)
            if (x >= 0 && y >= 0 && x < shown.width() && y < shown.height()) shown.setPixel(x, y, {255, 255, 255, 255});
      }
      EXPECT_TRUE(
          platform::test::matchesGoldenImage(shown, platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                             std::filesystem::path(DOTWELL_CREATE_ACTUAL_DIR) / (name + ".png"),
                                             {.pixel = 2, .looseShare = 0.01, .block = 4}));
    };
    CreateFlowRouter::shared().show(CreateSubScreen::hub);
    install(decl::AnyView(CreateFlowView(true)), screen.size, screen.ds, screen.pad);
    check(std::string("create_hub_") + screen.name);
    tap("create-card-photo");
    check(std::string("create_photo_") + screen.name);
    pick("wide.png");
    check(std::string("create_photo_confirm_") + screen.name);
    CreateFlowRouter::shared().show(CreateSubScreen::newDraft);
    settle();
    // The default name ends in a fresh random id: its field is blanked before comparing.
    check(std::string("create_new_draft_") + screen.name, host->windowFrame(*host->findNode("new-draft-name")));
    host.reset();
    driver.reset();
    loop.runUntilIdle();
  }
}

TEST(NewDraftSize, ReferencePicturesAndSnapping) {
  struct Case {
    int size;
    int reference;
  };
  for (const Case c : {Case{10, 10},
                       {15, 10},
                       {16, 20},
                       {25, 20},
                       {26, 30},
                       {35, 30},
                       {36, 40},
                       {95, 90},
                       {96, 100},
                       {100, 100},
                       {0, 10},
                       {140, 100}})
    EXPECT_EQ(referenceImageSize(c.size), c.reference) << c.size;
  struct Drag {
    double x;
    double during;
    double settled;
  };
  // A slider 300 wide: the finger's place maps onto 10 … 100; letting go rounds to a ten.
  for (const Drag d : {Drag{-5, 10, 10},
                       {0, 10, 10},
                       {90, 37, 40},
                       {85, 35.5, 40},
                       {300, 100, 100},
                       {420, 100, 100},
                       {17, 15.1, 20},
                       {16, 14.8, 10}}) {
    EXPECT_NEAR(NewDraftSizeSlider::valueAt(d.x, 300), d.during, 1e-9) << d.x;
    EXPECT_EQ(NewDraftSizeSlider::settled(NewDraftSizeSlider::valueAt(d.x, 300)), d.settled) << d.x;
  }
}

TEST_F(CreateScreensTest, NewDraftHandsTheNameOnExactlyAsTyped) {
  install(decl::AnyView(NewDraftView(nullptr)));
  tap("new-draft-name");
  driver->deleteBackward(static_cast<int>(english("create_new_pixel_art").size()) + 6);
  // Blanks around it and a length past a hundred characters: nothing trims or cuts it.
  const std::string typed = "  " + std::string(150, 'a') + "\u00e4 ";
  driver->typeText(typed);
  settle();
  tap("new-draft-start");
  ASSERT_EQ(editorOpenings.size(), 1u);
  EXPECT_EQ(std::get<PixelEditorOpenMode::NewDraft>(editorOpenings[0].mode.value).name, typed);
}

TEST_F(CreateScreensTest, NewDraftStartsTheEditorWithTheSheetsChoices) {
  install(decl::AnyView(NewDraftView(nullptr)));
  tap("new-draft-start");
  ASSERT_EQ(editorOpenings.size(), 1u);
  const auto* draft = std::get_if<PixelEditorOpenMode::NewDraft>(&editorOpenings[0].mode.value);
  ASSERT_NE(draft, nullptr);
  EXPECT_EQ(draft->size, 30);
  EXPECT_EQ(draft->background, RGBA32::opaque(255, 255, 255));
  EXPECT_EQ(draft->name.rfind(english("create_new_pixel_art") + " ", 0), 0u);
  EXPECT_EQ(draft->name.size(), english("create_new_pixel_art").size() + 6);
  const std::string first = draft->name;
  // The slider dragged to 37 and let go settles on 40.
  const auto frame = host->windowFrame(*host->findNode("new-draft-size-slider"));
  driver->drag({frame.x() + frame.width() / 2, frame.center().y},
               {frame.x() + frame.width() * 27 / 90, frame.center().y});
  settle();
  tap("new-draft-start");
  ASSERT_EQ(editorOpenings.size(), 2u);
  EXPECT_EQ(std::get<PixelEditorOpenMode::NewDraft>(editorOpenings[1].mode.value).size, 40);
  EXPECT_NE(editorOpenings[0].id, editorOpenings[1].id);
  // A second appearance starts again from a new default name.
  install(decl::AnyView(NewDraftView(nullptr)));
  tap("new-draft-start");
  EXPECT_NE(std::get<PixelEditorOpenMode::NewDraft>(editorOpenings.back().mode.value).name, first);
}

TEST_F(CreateScreensTest, NewDraftFromAPhotoOpensTheEditorAndBadPhotosEndQuietly) {
  // A good picture padded past the sheet's 64 MiB: refused for its size alone.
  std::vector<std::uint8_t> oversized = photoPNG(60, 40);
  oversized.resize(NewDraftView::kMaxPhotoBytes + 1, 0);
  platform::media::PhotoLibrary::shared().setScripted({{"wide.png", photoPNG(60, 40)},
                                                       {"text.png", std::vector<std::uint8_t>{'h', 'i'}},
                                                       {"huge.png", std::move(oversized)}});
  install(decl::AnyView(NewDraftView(nullptr)));
  // Each refused photo ends quietly with the buttons back: the next pick is taken, and only the
  // good photo at the end opens the editor.
  for (const char* bad : {"text.png", "huge.png"}) {
    pickWith("new-draft-from-photo", bad, [] { return LoadingPanel::shared().showIds().empty(); });
    settle();
  }
  pickWith("new-draft-from-photo", "wide.png", [&] { return !editorOpenings.empty(); });
  settle();
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
  EXPECT_FALSE(PanelCenter::shared().item().has_value()) << "a refused photo shows no message";
  ASSERT_EQ(editorOpenings.size(), 1u);
  const auto* image = std::get_if<PixelEditorOpenMode::NewFromImage>(&editorOpenings[0].mode.value);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->result.pixels.empty());
  EXPECT_FALSE(image->result.colors.empty());
}

}  // namespace
}  // namespace dotwell
