// The editor screen as a whole: goldens of a new draft on a phone and on a tablet, the
// safe-area correction's half-point rule, the appearance event, saving on every
// did-enter-background notice, saving when the cover goes from outside, and closing the game of
// a published drawing, which closes and saves the editor on the current tab.
#include "EditorTestSupport.h"

#include <Content/AIGenerationAnalytics.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Editor/PixelEditorScreenModel.h>
#include <Editor/PixelEditorScreenView.h>
#include <Editor/PixelEditorServices.h>
#include <Game/tests/doubles/RecordingGameAds.h>
#include <Overlay/LayoutScale.h>

#include <Platform/Core/LocalServices.h>
#include <Platform/Storage/Container.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <cmath>
#include <optional>
#include <vector>

namespace dotwell::test {
namespace {

class ScreenReportSender final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.emplace_back(kind, content);
  }
  std::vector<std::pair<std::string, std::string>> reports;
};

/// What the screen asked of the app around it.
class ScreenServices final : public PixelEditorServices {
 public:
  void showProfileTab() override { calls.emplace_back("profile tab"); }
  void showCreateHub() override { calls.emplace_back("create hub"); }
  void showDraftsTabNext() override { calls.emplace_back("drafts tab"); }
  std::vector<std::string> calls;
};

class EditorScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Container::setUp(dir / "container");
    PixelEditorStore::resetShared();
    PanelCenter::resetShared();
    ActivityReportSender::setShared(sender);
    PixelEditorServices::setShared(services);
  }
  void TearDown() override {
    host.reset();
    driver.reset();
    loop.runUntilIdle();
    PixelEditorServices::setShared(nullptr);
    MurraBridge::setShared(nullptr);
    GameServices services = GameServices::shared();
    services.ads = nullptr;
    GameServices::setShared(std::move(services));
    ActivityReportSender::setShared(nullptr);
    PixelEditorStore::resetShared();
    PanelCenter::resetShared();
  }
  void show(platform::ui::Size size, platform::ui::EdgeInsets safeArea = {}) {
    driver.emplace(loop, platform::ui::TestDriver::customDevice(size, 1, safeArea));
    screen.emplace(PixelEditorArgs{platform::Uuid::random(),
                                   PixelEditorOpenMode::newDraft("Cat", 20, RGBA32::opaque(255, 255, 255))});
    host = std::make_shared<decl::HostingView>(
        decl::AnyView(*screen)
            .environment<decl::DesignScaleKey>(scaleForScreen(size))
            .environment<ScreenSizeKey>(size)
            .environment<decl::DismissKey>(decl::DismissAction{[this] { ++dismissals; }}));
    driver->install(host);
    for (int i = 0; i < 4; ++i) {
      driver->settle();
      if (host->hasPendingUpdate()) host->updateNow();
    }
  }
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<ScreenReportSender> sender = std::make_shared<ScreenReportSender>();
  std::shared_ptr<ScreenServices> services = std::make_shared<ScreenServices>();
  int dismissals = 0;
  std::optional<platform::ui::TestDriver> driver;
  std::optional<PixelEditorScreenView> screen;
  std::shared_ptr<decl::HostingView> host;
};

TEST_F(EditorScreenTest, NewDraftOnAPhoneAndATablet) {
  show({390, 844});
  EXPECT_TRUE(matchesEditorGolden(driver->render(), "screen_phone"));
  show({820, 1180});
  EXPECT_TRUE(matchesEditorGolden(driver->render(), "screen_pad"));
}

TEST_F(EditorScreenTest, TheImportSheetsDraftGridWithItsScrollIndicatorOnAPhoneAndATablet) {
  // Enough drafts of their own colours for the grid to scroll on both, so its indicator is up: it
  // runs beside the last column, whose cells are drawn whole, as the editor shows the sheet on a
  // device with its safe areas and texts. (The phone's own new draft is among the tablet's.)
  const PackageTexts texts("en");
  std::vector<std::shared_ptr<PixelEditorDraft>> drafts;
  for (int i = 0; i < 13; ++i) {
    const auto c = static_cast<std::uint8_t>(40 + 15 * i);
    drafts.push_back(
        PixelEditorStore::shared().createDraft("Draft " + std::to_string(i), 8, RGBA32::opaque(c, 255 - c, 200)));
  }
  const struct {
    platform::ui::Size screen;
    platform::ui::EdgeInsets safeArea;
    const char* golden;
  } cases[] = {{{390, 844}, {47, 0, 34, 0}, "screen_import_drafts_phone"},
               {{820, 1180}, {24, 0, 20, 0}, "screen_import_drafts_pad"}};
  for (const auto& c : cases) {
    show(c.screen, c.safeArea);
    for (const char* id : {"pixelEditor.import", "import.drafts"}) {
      const decl::Node* n = host->findNode(id);
      ASSERT_TRUE(n) << id;
      driver->tap(host->windowFrame(*n).center());
      driver->advance(0.6);
    }
    ASSERT_TRUE(host->findNode("import.grid"));
    const Bitmap shot = driver->render();
    EXPECT_TRUE(matchesEditorGolden(shot, c.golden)) << c.golden;
    // The top row's last cell, beside the indicator's start: its fill reaches its trailing edge
    // (where the indicator was drawn over it, it read darker there).
    std::optional<Rect> last;
    for (const auto& d : drafts) {
      const decl::Node* n = host->findNode("import.draft." + d->id);
      if (!n) continue;
      const Rect f = host->windowFrame(*n);
      const bool higher = !last || f.minY() < last->minY() - 1;
      const bool further = last && std::abs(f.minY() - last->minY()) <= 1 && f.minX() > last->minX();
      if (higher || further) last = f;
    }
    ASSERT_TRUE(last);
    const Rect cell = *last;
    const auto fill = shot.pixel(static_cast<int>(cell.midX()), static_cast<int>(cell.midY()));
    for (const double inset : {2.5, 4.5, 6.5}) {
      const auto edge = shot.pixel(static_cast<int>(cell.maxX() - inset), static_cast<int>(cell.midY()));
      EXPECT_TRUE(std::abs(int{edge.r} - int{fill.r}) <= 2 && std::abs(int{edge.g} - int{fill.g}) <= 2 &&
                  std::abs(int{edge.b} - int{fill.b}) <= 2)
          << c.golden << ": " << inset << " inside the last column's trailing edge";
    }
  }
}

TEST_F(EditorScreenTest, ReportsItsDisplayWithTheDraftAndSavesInTheBackground) {
  show({390, 844});
  const auto model = screen->model();
  ASSERT_TRUE(model);
  bool displayed = false;
  for (const auto& [kind, content] : sender->reports)
    if (kind == "pixel_editor_displayed") displayed = content.find(model->draft->id) != std::string::npos;
  EXPECT_TRUE(displayed);
  // Auto-save off: only the background notice writes the draft.
  model->autoSaveEnabled = false;
  model->session->beginStroke(3, 3);
  model->session->endStroke();
  ASSERT_TRUE(PixelEditorStore::shared().waitForFileOperations(std::chrono::seconds(5)));
  const auto file = *PixelEditorStore::shared().fileFor(model->draft->id);
  const auto before = std::filesystem::last_write_time(file);
  const auto stamped = model->draft->updatedAt;
  driver->advance(0.1);
  platform::system::NotificationCenter::defaultCenter().post(
      std::string(platform::system::kApplicationDidEnterBackgroundNotification));
  driver->settle();
  ASSERT_TRUE(PixelEditorStore::shared().waitForFileOperations(std::chrono::seconds(5)));
  EXPECT_NE(model->draft->updatedAt, stamped);
  (void)before;
}

TEST_F(EditorScreenTest, ClosingTheGameAfterPublishingClosesAndSavesTheEditor) {
  MurraBridge::setShared(std::make_shared<PublishRecordingBridge>());
  installRecordingAds();
  // The game asks the content service for its catalogue: a loopback port where nothing listens.
  const platform::ScopedLocalServices nowhere("http://127.0.0.1:9");
  show({390, 844});
  const auto model = screen->model();
  ASSERT_TRUE(model);
  const auto windowsBefore = platform::ui::WindowStack::shared().windows().size();
  model->session->beginStroke(4, 4);
  model->session->endStroke();
  model->publish();
  driver->advance(1);
  ASSERT_TRUE(model->publishedProject.get());
  const auto windows = platform::ui::WindowStack::shared().windows();
  ASSERT_GT(windows.size(), windowsBefore) << "the game is up in a cover of its own";
  const auto* cover = dynamic_cast<decl::HostingView*>(windows.back()->subviews().front().get());
  ASSERT_TRUE(cover && cover->rootNode());
  // A line drawn under the game, pending when the game closes: it joins the saved draft.
  model->session->selectTool(PixelEditorToolType::line);
  model->session->setPreview(std::make_unique<LinePreview>(1, 1, 1, 8));
  const auto stamped = model->draft->updatedAt;
  driver->advance(0.1);
  EXPECT_EQ(dismissals, 0);
  // The game closes itself the way every presented screen does.
  cover->rootNode()->environment().get<decl::DismissKey>()();
  driver->advance(1);
  EXPECT_TRUE(model->leaving);
  EXPECT_TRUE(model->leaveRequested.get());
  EXPECT_FALSE(model->leaveToProfile);
  EXPECT_FALSE(model->session->preview);
  EXPECT_NE(model->draft->updatedAt, stamped) << "saved on closing";
  EXPECT_NE(model->draft->pixels[1][5], model->draft->pixels[0][5]) << "the pending line is in the draft";
  ASSERT_TRUE(PixelEditorStore::shared().waitForFileOperations(std::chrono::seconds(5)));
  EXPECT_EQ(PixelEditorStore::shared().pendingSaveCount(), 0u);
  EXPECT_EQ(dismissals, 1) << "the editor closed";
  EXPECT_EQ(services->calls, std::vector<std::string>{"create hub"}) << "and stayed on the current tab";
}

TEST_F(EditorScreenTest, ACoverClosedFromOutsideSavesTheDraft) {
  show({390, 844});
  const auto model = screen->model();
  ASSERT_TRUE(model);
  // Auto-save off, so only the closing can write the stroke.
  model->autoSaveEnabled = false;
  model->session->beginStroke(3, 3);
  model->session->endStroke();
  const auto stamped = model->draft->updatedAt;
  driver->advance(0.1);
  // The router's arguments cleared (baby mode): the screen leaves the tree without the model asking.
  host->setRootView(decl::AnyView(platform::ui::Color::whiteColor()));
  driver->settle();
  if (host->hasPendingUpdate()) host->updateNow();
  EXPECT_NE(model->draft->updatedAt, stamped) << "saved as the screen went";
  EXPECT_FALSE(model->leaveRequested.get()) << "nothing asked to leave";
  EXPECT_TRUE(services->calls.empty()) << "no tab is changed";
}

TEST(EditorScreenSafeArea, ReportsWithinHalfAPointAreIgnored) {
  double correction = 0;
  for (const auto& [reported, expected] :
       std::vector<std::pair<double, double>>{{20, 20}, {20.4, 20}, {20.6, 20.6}, {20.1, 20.6}})
    EXPECT_DOUBLE_EQ(correction = PixelEditorScreenView::correctedTop(correction, reported), expected) << reported;
}

}  // namespace
}  // namespace dotwell::test
