// The drawing offered at start: the one the colouring screen opened last, while its save exists
// and is neither complete nor at full progress (a progress that is not a number is not offered).
#include <Previews/DrawingResumePanel.h>

#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TestLoop.h>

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

}  // namespace
}  // namespace dotwell
