// The result of a picture can always be left, end to end. The first finished picture unlocks the
// bomb, whose panel comes up as the next picture opens and closes by itself a moment later; a
// picture finished while that panel still shows must not get the bomb's tutorial over its result,
// whose scrim would take every touch: the coins' continue and the catalog button would do nothing.
// The launch runs in a process of its own (`AppLaunch`).
#include "AppLaunch.h"

#include <BoardModel/BoardModel.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dotwell::test {
namespace {

[[noreturn]] void finishAPictureUnderTheUnlockPanel(const fs::path& root) {
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  AppLaunch app(root);
  app.waitFor("the catalog", [&] { return app.catalogShown(); });
  app.settleFor(1);

  std::set<std::string> played;
  played.insert(app.playFromCatalog("the first picture", played));
  app.settleFor(1);
  colourToItsEnd(*BoardModel::current());
  app.leaveResult("the first picture");

  played.insert(app.playFromCatalog("the second picture", played));
  app.waitFor("the bomb's unlock panel", [&] { return app.nodeFrame("bonusReward.panel").has_value(); });
  colourToItsEnd(*BoardModel::current());
  // The panel's own time runs out over the result.
  app.settleFor(4);
  app.require(!app.nodeFrame("tutorial.booster").has_value(), "no booster tutorial over the result");
  app.leaveResult("the second picture");
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(ResultEndToEnd, APictureFinishedUnderTheUnlockPanelLeavesAResultThatCanBeLeft) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  EXPECT_EXIT(finishAPictureUnderTheUnlockPanel(root.path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dotwell::test
