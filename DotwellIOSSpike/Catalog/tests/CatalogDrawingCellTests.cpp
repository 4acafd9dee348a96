// The catalog cell's marks: the "X2" badge of a secret drawing and the rewarded-video mark of a
// drawing a rewarded video unlocks, each decided by the progress stores' rules, none before the
// lists load, none on a bare preview or a finished drawing, and drawn again when the lists load.
#include <Catalog/DrawingCell.h>

#include <Progress/SecretDrawings.h>
#include <Progress/UnlockedDrawings.h>
#include <Progress/tests/ProgressTestFixture.h>

#include <Platform/Storage/Container.h>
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
  std::shared_ptr<progress_test::ScriptedProgressContent> content = std::make_shared<progress_test::ScriptedProgressContent>();
  std::shared_ptr<progress_test::ProgressFakeProjectStore> projects = std::make_shared<progress_test::ProgressFakeProjectStore>();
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
      {"forced", true, false, false, false},   // a bare preview shows no marks
      {"forced", false, true, false, false},   // a finished drawing is neither secret nor locked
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

}  // namespace
}  // namespace dotwell::catalog_test
