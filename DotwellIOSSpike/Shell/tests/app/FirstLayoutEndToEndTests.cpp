// The app's content, end to end: the first frame it is shown in lays every view of the catalog
// out for the window's measured size, with nothing still on its way from the placeholder size
// the content starts at (the size's report carries no animation, whatever else animates in the
// same update). The launch runs in a process of its own (`AppLaunch`).
#include "AppLaunch.h"

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <string>

namespace dotwell::test {
namespace {

/// The first node (depth first) under `node` whose shown frame is not its laid-out one.
const decl::Node* movingNode(const decl::Node& node, double now) {
  if (node.presentedFrame(now) != node.frame()) return &node;
  for (const auto& child : node.children()) {
    if (const auto* moving = movingNode(*child, now)) return moving;
  }
  return nullptr;
}

[[noreturn]] void launchAndLookAtTheFirstLayout(const fs::path& root) {
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  AppLaunch app(root);
  app.waitFor("the app's content", [&] { return app.hostShowing("root") != nullptr; });
  const decl::HostingView* host = app.hostShowing("root");
  const decl::Node* content = host->findNode("root");
  if (const auto* moving = movingNode(*content, host->now())) {
    const auto shown = moving->presentedFrame(host->now());
    const auto laidOut = moving->frame();
    // Named by the nearest view that has an identifier.
    const decl::Node* named = moving;
    while (named->accessibilityIdentifier.empty() && named->parent() != nullptr) named = named->parent();
    app.require(false, "no view on its way to its frame, but one in '" + named->accessibilityIdentifier +
                           "' is shown at " + std::to_string(shown.width()) + " x " + std::to_string(shown.height()) +
                           " for " + std::to_string(laidOut.width()) + " x " + std::to_string(laidOut.height()));
  }
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(FirstLayoutEndToEnd, TheContentsFirstFrameShowsEveryViewAtItsFrame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  EXPECT_EXIT(launchAndLookAtTheFirstLayout(root.path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dotwell::test
