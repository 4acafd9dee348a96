// The drawing offered at start: the one the colouring screen opened last, while its save exists
// and is neither complete nor at full progress (a progress that is not a number is not offered).
#include <Previews/DrawingResumePanel.h>

#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/GPU/Device.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Previews/PreviewGPU.h>

#include "ScriptedProjectStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace dotwell {
namespace {

TEST(DrawingResumePanel, PendingRecordIsTheLastOpenedUnfinishedDrawing) {
  platform::test::TestLoop loop;
  auto store = std::make_shared<dotwell::test::ScriptedProjectStore>();
  ProjectStore::setShared(store);
  store->put("almost", 0.999, false);
  store->put("full", 1.0, false);
  store->put("done", 0.5, true);
  store->put("opened", 0, false);
  store->put("broken", std::numeric_limits<double>::quiet_NaN(), false);
  auto& defaults = platform::UserDefaults::standard();
  const char* key = DrawingResumePanelView::kProjectInProgressKey;

  defaults.remove(key);
  EXPECT_FALSE(DrawingResumePanelView::pendingRecord().has_value()) << "nothing stored";
  struct Case {
    const char* id;
    bool offered;
  };
  for (const auto& c : {Case{"almost", true}, Case{"opened", true}, Case{"full", false}, Case{"done", false},
                        Case{"broken", false}, Case{"unknown", false}}) {
    defaults.setString(key, c.id);
    const auto record = DrawingResumePanelView::pendingRecord();
    EXPECT_EQ(record.has_value(), c.offered) << c.id;
    if (record) {
      EXPECT_EQ(record->drawingId, c.id);
    }
  }
  defaults.remove(key);
  ProjectStore::setShared(nullptr);
}

TEST(DrawingResumePanel, TabletLayoutBelowRatioOnePointSeven) {
  EXPECT_TRUE(DrawingResumePanelView::isTabletLayout({1024, 1366}));
  EXPECT_FALSE(DrawingResumePanelView::isTabletLayout({390, 844}));
  EXPECT_FALSE(DrawingResumePanelView::isTabletLayout({100, 170}));
  EXPECT_TRUE(DrawingResumePanelView::isTabletLayout({0, 1.5}));  // a width below 1 counts as 1
}

TEST(DrawingResumePanel, ContinueHandsOnTheDrawingAndTheBackdropPostpones) {
  platform::test::TestLoop loop;
  GameSaveRecord record;
  record.drawingId = "d1";
  record.drawing = DrawingRaw{
      .id = "d1", .difficulty = std::nullopt, .colors = {{"1", "#FF0000"}}, .matrix = {{1, 0}, {0, 1}}};
  record.progress = 0.4;
  std::vector<std::string> continued;
  int later = 0;
  {
    platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
    auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(DrawingResumePanelView(
        record, [&](const DrawingRaw& drawing) { continued.push_back(drawing.id); }, [&] { ++later; })));
    driver.install(host);
    driver.advance(0.3);
    for (const char* id : {"resume.continue", "resume.later", "resume.backdrop"}) {
      auto* node = host->findNode(id);
      ASSERT_NE(node, nullptr) << id;
      // The backdrop is tapped above the card, where nothing covers it.
      const auto at = std::string(id) == "resume.backdrop" ? platform::ui::Point{20, 40} : node->frame().center();
      driver.tap(at);
      driver.advance(0.3);
    }
    // The previews' last frames finish, and tell the loop, before the loop goes.
    PreviewGPU::shared().device().waitUntilIdle();
    loop.runUntilIdle();
  }
  EXPECT_EQ(continued, std::vector<std::string>{"d1"});
  EXPECT_EQ(later, 2);
}

}  // namespace
}  // namespace dotwell
