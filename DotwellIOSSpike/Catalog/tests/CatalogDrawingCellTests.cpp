// The catalog cell's marks: the "X2" badge of a secret drawing and the rewarded-video mark of a
// drawing a rewarded video unlocks, each decided by the progress stores' rules, none before the
// lists load, none on a bare preview or a finished drawing, and drawn again when the lists load.
// And its live preview: drawn pixel for pixel where the grid puts it, the tile composed from a
// kept drawing while the preview holds still.
#include <Catalog/DrawingCell.h>

#include <Progress/SecretDrawings.h>
#include <Progress/UnlockedDrawings.h>
#include <Progress/tests/ProgressTestFixture.h>

#include <Previews/DrawingPreviewDisplayLinks.h>
#include <Previews/PreviewGPU.h>

#include <Platform/GPU/Device.h>
#include <Platform/Storage/Container.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

namespace dotwell::catalog_test {
namespace {

namespace decl = platform::ui::decl;

class DrawingCellMarksTest : public ::testing::Test {
 protected:
  DrawingCellMarksTest() {
    platform::Container::setUp(dir / "container");
    // "forced" is a forced secret and rewarded-locked; "listed" is on the shortlist: neither.
    content->secrets = std::vector<std::string>{"forced"};
    content->rewardedLocked = std::vector<std::string>{"forced"};
    content->shortlistIds = std::vector<std::string>{"listed"};
    content->gifts = std::vector<std::string>{};
    content->months = std::vector<DailyMonth>{};
    content->events = std::vector<ShortEvent>{};
    ProgressContent::setShared(content);
    ProjectStore::setShared(projects);
  }
  ~DrawingCellMarksTest() override {
    host.reset();
    t.runUntilIdle();
    SecretDrawings::resetShared();
    SecretDrawingsSignal::resetShared();
    UnlockedDrawings::resetShared();
    UnlockedDrawingsSignal::resetShared();
    ProgressContent::setShared(nullptr);
    ProjectStore::setShared(nullptr);
  }

  void loadLists() {
    t.await(SecretDrawings::loadIfNeeded());
    t.await(loadDrawingUnlockLists());
  }
  void show(platform::ui::TestDriver& driver, const std::string& id, bool preview) {
    host = std::make_shared<decl::HostingView>(
        decl::AnyView(DrawingCell(progress_test::progressPost(id), std::nullopt, preview)).frame(172, 168));
    driver.install(host);
    driver.advance(0.1);
  }
  bool shows(const char* mark) const { return host->findNode(mark) != nullptr; }

  platform::test::TestLoop t;
  platform::test::TempDir dir;
  std::shared_ptr<progress_test::ScriptedProgressContent> content =
      std::make_shared<progress_test::ScriptedProgressContent>();
  std::shared_ptr<progress_test::ProgressFakeProjectStore> projects =
      std::make_shared<progress_test::ProgressFakeProjectStore>();
  std::shared_ptr<decl::HostingView> host;
};

TEST_F(DrawingCellMarksTest, MarksFollowTheSecretAndUnlockRules) {
  struct Case {
    const char* id;
    bool preview;
    bool finished;
    bool secret;
    bool rewarded;
  };
  const Case cases[] = {
      {"forced", false, false, true, true},
      {"forced", true, false, false, false},  // a bare preview shows no marks
      {"forced", false, true, false, false},  // a finished drawing is neither secret nor locked
      {"listed", false, false, false, false},
  };
  loadLists();
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  for (const auto& c : cases) {
    projects->published.set({});
    if (c.finished) projects->save(c.id, 1, true);
    show(driver, c.id, c.preview);
    EXPECT_EQ(shows("drawing.secret"), c.secret) << c.id << " preview " << c.preview << " finished " << c.finished;
    EXPECT_EQ(shows("drawing.rewarded"), c.rewarded) << c.id << " preview " << c.preview << " finished " << c.finished;
  }
}

TEST_F(DrawingCellMarksTest, NoMarkBeforeTheListsLoadThenTheCellIsDrawnAgain) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  show(driver, "forced", false);
  EXPECT_FALSE(shows("drawing.secret"));
  EXPECT_FALSE(shows("drawing.rewarded"));
  loadLists();
  driver.advance(0.1);
  EXPECT_TRUE(shows("drawing.secret"));
  EXPECT_TRUE(shows("drawing.rewarded"));
}

using DrawingCellPreviewTest = DrawingCellMarksTest;

// The tile at the grid's first column on a phone at scale 3 (x 19.5, so its preview starts half a
// device pixel into one): the preview's frame lands on whole pixels, copied as it is; the tile is
// then composed from a kept drawing, the picture drawing it afresh gives, until the preview
// presents a frame (here on the registry's resume), after which it is drawn again.
TEST_F(DrawingCellPreviewTest, AStillPreviewIsCopiedOnWholePixelsAndItsTileKeptUntilItPresents) {
  loadLists();
  platform::ui::TestDriver driver(t, platform::ui::TestDriver::customDevice({390, 844}, 3));
  CatalogPost post = progress_test::progressPost("listed", 0);
  post.data.colors = std::map<std::string, std::string>{{"1", "#3A7BD5"}, {"2", "#F5A623"}};
  std::vector<std::vector<std::int64_t>> cells(8, std::vector<std::int64_t>(8));
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) cells[j][i] = 1 + (i + j) % 2;
  post.data.matrix = cells;
  host = std::make_shared<decl::HostingView>(decl::AnyView(DrawingCell(post, std::nullopt, false)));
  host->setFrame({19.5, 100, 172, 168});
  driver.install(host);
  const auto presented = [&] {
    driver.advance(0.1);
    PreviewGPU::shared().device().waitUntilIdle();
    driver.advance(0.1);
  };
  presented();
  std::shared_ptr<platform::ui::GPUContentView> preview;
  for (const auto& v : host->subviews())
    if (auto gpu = std::dynamic_pointer_cast<platform::ui::GPUContentView>(v)) preview = gpu;
  ASSERT_TRUE(preview && preview->source());
  const platform::ui::Bitmap first = driver.render();
  const auto frame = preview->source()->currentFrameBuffer();  // the frame that picture shows
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width(), 504);  // 168 points at 3 pixels a point, drawn at its own size
  // The preview's view starts at x 21.5 (64.5 pixels) and y 102 (306 pixels): its frame starts at
  // pixel 65. Inside the rounded corners and above the badge every opaque pixel of the frame
  // shows as it is.
  int wrong = 0, opaque = 0;
  for (int y = 45; y < frame->height() / 2; ++y) {
    for (int x = 45; x < frame->width() - 45; ++x) {
      const auto want = frame->pixel(x, y);
      if (want.a != 255) continue;
      ++opaque;
      wrong += first.pixel(65 + x, 306 + y) != want;
    }
  }
  EXPECT_GT(opaque, 50000);
  EXPECT_EQ(wrong, 0);

  driver.render();
  const platform::ui::Bitmap kept = driver.render();
  EXPECT_TRUE(host->rootNode()->keepsDrawing());
  host->setReusesDrawing(false);
  const platform::ui::Bitmap afresh = driver.render();
  host->setReusesDrawing(true);
  int worst = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kept.width()) * kept.height() * 4; ++i)
    worst = std::max(worst, std::abs(int{kept.data()[i]} - int{afresh.data()[i]}));
  EXPECT_LE(worst, 2);

  DrawingPreviewDisplayLinks::shared().pauseAll();
  DrawingPreviewDisplayLinks::shared().resumeAll();
  presented();
  driver.render();
  EXPECT_FALSE(host->rootNode()->keepsDrawing());
  driver.render();
  EXPECT_TRUE(host->rootNode()->keepsDrawing());
}

}  // namespace
}  // namespace dotwell::catalog_test
