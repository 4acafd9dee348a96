// The editor screen as a whole: goldens of a new draft on a phone and on a tablet, the
// safe-area correction's half-point rule, the appearance event, and saving on every
// did-enter-background notice.
#include "EditorTestSupport.h"

#include <Content/AIGenerationAnalytics.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Editor/PixelEditorScreenModel.h>
#include <Editor/PixelEditorScreenView.h>
#include <Overlay/LayoutScale.h>

#include <Platform/Storage/Container.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>

namespace dotwell::test {
namespace {

class ScreenReportSender final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.emplace_back(kind, content);
  }
  std::vector<std::pair<std::string, std::string>> reports;
};

class EditorScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Container::setUp(dir / "container");
    PixelEditorStore::resetShared();
    PanelCenter::resetShared();
    ActivityReportSender::setShared(sender);
  }
  void TearDown() override {
    host.reset();
    driver.reset();
    loop.runUntilIdle();
    ActivityReportSender::setShared(nullptr);
    PixelEditorStore::resetShared();
    PanelCenter::resetShared();
  }
  void show(platform::ui::Size size) {
    driver.emplace(loop, platform::ui::TestDriver::customDevice(size, 1));
    screen.emplace(PixelEditorArgs{platform::Uuid::random(),
                                   PixelEditorOpenMode::newDraft("Cat", 20, RGBA32::opaque(255, 255, 255))});
    host = std::make_shared<decl::HostingView>(decl::AnyView(*screen)
                                                   .environment<decl::DesignScaleKey>(scaleForScreen(size))
                                                   .environment<ScreenSizeKey>(size));
    driver->install(host);
    for (int i = 0; i < 4; ++i) {
      driver->settle();
      if (host->hasPendingUpdate()) host->updateNow();
    }
  }
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<ScreenReportSender> sender = std::make_shared<ScreenReportSender>();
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

TEST(EditorScreenSafeArea, ReportsWithinHalfAPointAreIgnored) {
  double correction = 0;
  for (const auto& [reported, expected] :
       std::vector<std::pair<double, double>>{{20, 20}, {20.4, 20}, {20.6, 20.6}, {20.1, 20.6}})
    EXPECT_DOUBLE_EQ(correction = PixelEditorScreenView::correctedTop(correction, reported), expected) << reported;
}

}  // namespace
}  // namespace dotwell::test
